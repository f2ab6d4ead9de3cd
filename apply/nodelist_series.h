// A nodelist series: the lists NAME.nnn in one folder, and which of them is
// the current one.
#pragma once

#include <string>
#include <vector>

#include "apply/nodelist_header.h"

struct SeriesList {
  std::string name;        // as on disk: "nodelist.362"
  std::string path;        // folder and name
  std::string first_line;  // without its line end
  NodelistHeader header;
  long long mtime = 0;     // seconds since the epoch
  long order_day = 0;      // the header date, or the local date of the file for a list without one

  // "day 362" or, without a day number, the file name.
  std::string DayText() const;
};

class NodelistSeries {
 public:
  // list_path names the series as the configuration does:
  // "/fido/nodelist/NODELIST" means NODELIST.nnn in /fido/nodelist. False
  // with *error for a name that already has an extension or names a folder.
  bool Init(const std::string& list_path, std::string* error);

  // Reads the folder and the first line of every list, oldest first. False
  // with *error when the folder or a list in it cannot be read.
  bool Scan(std::string* error);

  const std::string& Folder() const { return folder_; }
  const std::string& BaseName() const { return base_; }
  // Oldest first: by header date (or file date), then file time, then name.
  const std::vector<SeriesList>& Lists() const { return lists_; }
  // The newest list, or null when the series has none.
  const SeriesList* Current() const { return lists_.empty() ? nullptr : &lists_.back(); }
  // The list whose first line is this one, or null.
  const SeriesList* FindByFirstLine(std::string_view first_line) const;

  // The path of the list for a day number: that of a list of the series with
  // the number when there is one, else the base spelled as the current list
  // spells it ("nodelist.003" after "nodelist.362").
  std::string PathFor(int day_number) const;
  // True when name is NAME.nnn of this series (letter case ignored).
  bool IsListName(const std::string& name) const;

 private:
  std::string folder_;  // without a final "/"; "." for the working folder
  std::string base_;    // as the user spelled it
  std::vector<SeriesList> lists_;
};

// The order of a header date against a list: the header's date in days, or
// (without a date) the local date of mtime.
long OrderDay(const NodelistHeader& header, long long mtime);
