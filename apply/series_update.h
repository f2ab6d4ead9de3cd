// Bringing a nodelist series up to date: nodelists unpacked from archives,
// then nodediffs applied in a chain, each result checked against its CRC
// and written safely. Old lists and used files are removed afterwards, on
// request, once the caller knows what the index is built from.
#pragma once

#include <string>
#include <vector>

#include "apply/nodelist_series.h"
#include "apply/report.h"

// In each series' folder: held by the run that works on it.
constexpr const char* kLockFileName = "zeduzuv-apply.lock";

struct UpdateOptions {
  std::string list;                  // the series: "/fido/nodelist/NODELIST"
  std::vector<std::string> sources;  // folders (searched for the series' files) or files; default: the series' folder
  int keep = 0;                      // lists to keep after a new one is made; 0 keeps all
  bool remove_applied = false;       // delete diffs and archives whose content is in place
};

struct SourceFile;
struct DiffItem;
struct ArchivedList;

class SeriesUpdate {
 public:
  SeriesUpdate(const UpdateOptions& options, Report* report);
  ~SeriesUpdate();
  SeriesUpdate(const SeriesUpdate&) = delete;
  SeriesUpdate& operator=(const SeriesUpdate&) = delete;

  // Makes what the sources allow; files that cannot be read or applied are
  // reported and set aside (renamed NAME.bad). False after any error.
  bool Update();
  bool MadeNew() const { return made_new_; }
  // Deletes the lists beyond the newest keep, but none that the index is
  // built from (full paths as the index holds them).
  void KeepNewest(const std::vector<std::string>& index_lists);
  // Deletes the diffs and archives whose every list or diff is in place.
  void RemoveApplied();
  // "NODELIST.354 is current (...)", for the last line of a run.
  void ReportCurrent();
  // The current list once the series could be read; null otherwise.
  const SeriesList* Current() const { return usable_ ? series_.Current() : nullptr; }
  const NodelistSeries& Series() const { return series_; }
  // True for the name of a file this series reads from a folder: a list of
  // it, its diffs and their archives.
  bool Takes(const std::string& name) const;

 private:
  bool GatherSources();
  void AddSource(const std::string& path);
  bool BelongsToSeries(const std::string& name) const;
  void ReadSource(size_t index);
  void TakeText(size_t index, const std::string& label, const std::string& name, std::string_view content,
                size_t ordinal, bool named);
  bool LoadText(size_t index, size_t ordinal, const std::string& label, std::string_view first_line,
                std::string* text);
  void Bad(size_t index, const std::string& message);
  void ReportUnreported(size_t index);
  void TakeArchivedLists();
  void ApplyChain();
  bool ApplyDiff(const SeriesList& current, const DiffItem& diff);
  bool NewListAllowed(const NodelistHeader& header, const std::string& path, std::string* why) const;
  void ReportUnusedDiffs();
  void SetAsideBadFiles();
  void RemoveStaleTemporaries();
  bool WriteList(const std::string& path, const std::vector<std::string_view>& parts, std::string_view first_line,
                 const std::string& what);
  bool Rescan();
  bool StampAsNewest(const std::string& path);

  const UpdateOptions& options_;
  Report& report_;
  NodelistSeries series_;
  std::vector<SourceFile> sources_;
  std::vector<DiffItem> diffs_;
  std::vector<ArchivedList> lists_;
  bool made_new_ = false;
  bool usable_ = false;  // the series could be read
};
