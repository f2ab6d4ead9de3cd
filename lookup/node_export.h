// zeduzuv-lookup --export: every entry of the index (or of address
// queries) written for another program: binkd node lines, a DNS zone,
// JSON lines or CSV.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "lookup/codepage.h"
#include "lookup/run_output.h"
#include "zeduzuv/zeduzuv.h"

enum class ExportKind { Binkd, Dns, Json, Csv, Html, Changes };

// "binkd", "dns", "json", "csv", "html", "changes".
bool ExportKindByName(const char* pszName, ExportKind* pKind);

struct ExportOptions {
  ExportKind kind = ExportKind::Binkd;
  std::string domain = "fidonet";  // binkd: the domain after '@'
  std::string dnsRoot;             // dns: the root domain of the zone
  unsigned dnsSerial = 0;          // dns: the SOA serial
  std::vector<std::string> nameServers;  // dns: the zone's NS names, the first in the SOA; none: localhost
  Codepage codepage = Codepage::Cp437;
  std::string indexPath;  // binkd, dns: the index that the handle of WriteExport holds
  unsigned retries = 0;   // binkd, dns: while a build holds the index, retries a second apart
};

// A root domain for --export dns: a DNS name (a trailing dot is dropped).
bool IsZoneRootName(std::string& root);
// A domain for binkd's node lines: letters, digits, '-', '_' and '.'.
bool IsBinkdDomainName(const std::string& domain);
// The SOA serial of a zone made from the index: its modification time as
// on the disk (the path's letter case resolved), in seconds since 1970, so
// that a zone made from a newer index is newer. False when the file's time
// cannot be had.
bool ZoneSerialOf(const std::string& indexPath, unsigned* pSerial);

// Writes the export of the entries that the address queries match ("*"
// when there is none) to out; what a writer had to leave out is added to
// *pWarnings. False when the index cannot be read; *pError then says why.
// A failed write stops the export (out tells it). Binkd and dns, else json
// or csv: the web page and the list of changes have writers of their own.
bool WriteExport(zdz_index* idx, const std::vector<std::string>& queries, const ExportOptions& options,
                 RunOutput* pOut, std::vector<std::string>* pWarnings, std::string* pError);
