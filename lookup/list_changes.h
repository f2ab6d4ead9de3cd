// What changed between an earlier issue of a nodelist and the entries of the
// index: entries added, removed, and changed (which fields), in address
// order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lookup/listed_entries.h"
#include "zeduzuv/zeduzuv.h"

struct ListChange {
  enum class Kind { Added, Removed, Changed };
  Kind kind = Kind::Added;
  uint16_t zone = 0, net = 0, node = 0, point = 0;
  std::string oldLine, newLine;  // as stored; the one that is not there is empty
  // Changed: the names of the fields that differ ("kind", "system",
  // "location", "sysop", "phone", "speed", "flags") with the old and new
  // text of each ('_' as blanks).
  struct Field {
    std::string name, before, after;
  };
  std::vector<Field> fields;
};

struct ListComparison {
  std::string oldTitle;  // from the earlier list's first line
  std::vector<ListChange> changes;
};

// Reads the earlier list at oldPath and compares it with the entries of
// the index that come from the file of the same series (the same name
// without its extension, letter case aside; or the index's only nodelist)
// and that the address queries take. False with *pError set when the
// earlier list cannot be read or no file of the index is of its series.
bool CompareWithEarlierList(zdz_index* idx, const std::vector<ListedEntry>& entries,
                            const std::vector<std::string>& queries, const std::string& oldPath,
                            ListComparison* pOut, std::string* pError);

// A change as one line of text (without its line end): "added 2:5020/545
// Gremlin, Moscow, Alexey Vissarionov", "removed ...", "changed 2:5020/545
// phone: 7-495-555-0105 -> -Unpublished-; flags: CM -> CM,IBN". Control
// characters of a line are shown as '?'.
std::string ChangeText(const ListChange& change);
