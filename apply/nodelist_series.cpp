#include "apply/nodelist_series.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "apply/file_time.h"
#include "apply/path_separators.h"
#include "apply/text_lines.h"
#include "support/char_tables.h"
#include "util/platform/local_time.h"

namespace {

// The first line of a file, read from its first 4 KiB; false when it cannot be read.
bool ReadFirstLine(const std::string& path, std::string* line) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[4096];
  size_t got = std::fread(buffer, 1, sizeof buffer, file);
  bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) errno = EIO;
  *line = std::string(FirstLine(std::string_view(buffer, got)));
  return ok;
}

}  // namespace

long OrderDay(const NodelistHeader& header, long long mtime) {
  if (header.has_date) return header.DaysSinceEpoch();
  time_t t = static_cast<time_t>(mtime);
  struct tm local {};
  if (!ToLocalTime(t, &local)) return static_cast<long>(mtime / 86400);
  return DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string SeriesList::DayText() const {
  return header.day_number > 0 ? "day " + DayNumberText(header.day_number) : name;
}

bool NodelistSeries::Init(const std::string& list_path, std::string* error) {
  size_t slash = list_path.find_last_of(kPathSeparators);
  folder_ = slash == std::string::npos ? "." : (slash == 0 ? "/" : list_path.substr(0, slash));
  base_ = slash == std::string::npos ? list_path : list_path.substr(slash + 1);
  if (base_.empty() || base_ == "." || base_ == "..") {
    *error = "LIST names a series of lists, such as /fido/nodelist/NODELIST, not a folder: " + list_path;
    return false;
  }
  if (base_.find('.') != std::string::npos) {
    *error = "LIST names a series without its number or extension (NODELIST, not NODELIST.362): " + list_path;
    return false;
  }
  return true;
}

bool NodelistSeries::IsListName(const std::string& name) const {
  if (name.size() != base_.size() + 4 || name[base_.size()] != '.') return false;
  for (size_t i = base_.size() + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return EqualAsciiNoCase(std::string_view(name).substr(0, base_.size()), base_);
}

bool NodelistSeries::Scan(std::string* error) {
  lists_.clear();
  std::error_code ec;
  std::filesystem::directory_iterator it(folder_, ec);
  if (ec) {
    *error = "can't read the folder " + folder_ + ": " + ec.message();
    return false;
  }
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!IsListName(name)) continue;
    SeriesList list;
    list.name = name;
    list.path = folder_ == "/" ? "/" + name : folder_ + "/" + name;
    std::error_code ecFile;  // a file that went away is passed over
    if (!std::filesystem::is_regular_file(list.path, ecFile) || !FileModifiedSeconds(list.path, &list.mtime)) {
      continue;
    }
    // A list that cannot be read is an error, not a list that is not there:
    // the series is left as it is until it can be read.
    if (!ReadFirstLine(list.path, &list.first_line)) {
      *error = "can't read " + list.path + ": " + std::strerror(errno);
      lists_.clear();
      return false;
    }
    list.header = ParseNodelistHeader(list.first_line);
    list.order_day = OrderDay(list.header, list.mtime);
    lists_.push_back(std::move(list));
  }
  if (ec) {
    *error = "can't read the folder " + folder_ + ": " + ec.message();
    return false;
  }
  std::sort(lists_.begin(), lists_.end(), [](const SeriesList& a, const SeriesList& b) {
    if (a.order_day != b.order_day) return a.order_day < b.order_day;
    if (a.mtime != b.mtime) return a.mtime < b.mtime;
    return a.name < b.name;
  });
  return true;
}

const SeriesList* NodelistSeries::FindByFirstLine(std::string_view first_line) const {
  for (const SeriesList& list : lists_) {
    if (list.first_line == first_line) return &list;
  }
  return nullptr;
}

std::string NodelistSeries::PathFor(int day_number) const {
  // An older list with that number (a year before) is replaced under its own spelling.
  std::string extension(1, '.');
  extension += DayNumberText(day_number);
  for (const SeriesList& list : lists_) {
    if (list.name.size() > extension.size() && list.name.compare(list.name.size() - 4, 4, extension) == 0) {
      return list.path;
    }
  }
  std::string base = Current() != nullptr ? Current()->name.substr(0, base_.size()) : base_;
  std::string name = base + "." + DayNumberText(day_number);
  return folder_ == "/" ? "/" + name : folder_ + "/" + name;
}
