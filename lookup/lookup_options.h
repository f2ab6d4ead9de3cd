// The command line of zeduzuv-lookup: what the user asked for, read and
// checked before any index is opened.
#pragma once

#include <string>
#include <vector>

#include "lookup/codepage.h"
#include "lookup/entry_output.h"
#include "lookup/export_html.h"
#include "lookup/node_export.h"

enum class QueryKind { Address, Name, Search };

struct Query {
  QueryKind kind;
  std::string text;
};

struct LookupOptions {
  const char* pszIndex = nullptr;   // -I
  const char* pszConfig = nullptr;  // -C
  const char* pszArgv0 = nullptr;   // where the program is, for the index beside it
  OutputFormat format = OutputFormat::Columns;
  bool fBoss = false, fExists = false;
  Codepage codepage = Codepage::Cp437;
  unsigned cRetries = 5;            // --wait
  std::vector<Query> queries;       // address queries last, in their order
  const char* pszConnect = nullptr; // --connect
  bool fExport = false;             // --export: exportOptions says which
  ExportOptions exportOptions;
  const char* pszOutput = nullptr;  // -o: the file the export replaces
  HtmlPageOptions pageOptions;      // --export html and changes: --title, --since
};

// What the command line asks the run to do.
enum class OptionsVerdict { Run, Help, Version, Wrong };

// Reads the command line into *pOptions. Wrong: *pError says what is wrong
// with it (one line, without the program's name).
OptionsVerdict ReadLookupOptions(int argc, char** argv, LookupOptions* pOptions, std::string* pError);

// The text of --help.
const char* LookupUsage();
