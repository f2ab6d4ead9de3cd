#include "apply/series_update.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "apply/archive_reader.h"
#include "apply/file_content.h"
#include "apply/file_time.h"
#include "apply/nodediff.h"
#include "apply/nodelist_header.h"
#include "apply/nodelist_series.h"
#include "apply/text_lines.h"
#include "util/page_buffer.h"
#include "util/platform/safe_replace.h"

namespace {

// The text of a failed file operation; a file that was gone before it could
// be removed leaves no error code.
std::string ErrorText(const std::error_code& ec) {
  return (ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)).message();
}

// Larger than any list or diff the network has shipped (about 3 MB) by far;
// a file or archive entry beyond it is refused rather than read.
constexpr uint64_t kMaxBytes = 64 * 1024 * 1024;

struct SourceFile {
  std::string path;
  std::string name;
  long long mtime = 0;
  int items = 0;      // diffs and lists found in it
  int in_place = 0;   // of them, those whose content is in the series
  bool failed = false;
};

// A nodediff, from a file of its own or from an archive.
struct DiffItem {
  size_t source = 0;
  std::string label;  // "NODEDIFF.003", or "NODEDIFF.Z03 (NODEDIFF.003)"
  std::string content;
  bool used = false;
};

// A full nodelist from an archive.
struct ArchivedList {
  size_t source = 0;
  std::string label;
  std::string content;
  std::string first_line;
  NodelistHeader header;
};

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool IsAlnum(char ch) { return IsDigit(ch) || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// NAME.?nn: the archiver's letter (or the day's first digit) and the last two
// digits of the day number, as weekly lists, diffs and their archives are named.
bool IsWeeklyFileName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.size() - dot != 4) return false;
  return IsAlnum(name[dot + 1]) && IsDigit(name[dot + 2]) && IsDigit(name[dot + 3]);
}

bool StemEqualsNoCase(const std::string& name, const std::string& base) {
  size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  if (stem.size() != base.size()) return false;
  for (size_t i = 0; i < stem.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(stem[i])) != std::toupper(static_cast<unsigned char>(base[i]))) {
      return false;
    }
  }
  return true;
}

std::string Describe(const NodelistHeader& header) {
  std::string text = header.DateText();
  if (header.day_number > 0) text += ", day " + DayNumberText(header.day_number);
  if (header.crc >= 0) text += ", CRC " + CrcText(header.crc);
  return text;
}

// The CRC of what a written list holds, against its first line's.
class ListCrcCheck : public ReplaceCheck {
 public:
  explicit ListCrcCheck(int crc) : crc_(crc) {}
  void Read(std::string_view part) override { reader_.Read(part); }
  bool Passes(std::string* pError) override {
    if (reader_.Crc() == crc_) return true;
    *pError = "CRC mismatch: the new first line says " + CrcText(crc_) + ", the list gives " + CrcText(reader_.Crc());
    return false;
  }

 private:
  int crc_;
  NodelistBodyCrcReader reader_;
};

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class SeriesUpdate {
 public:
  SeriesUpdate(const UpdateOptions& options, Report* report) : options_(options), report_(*report) {}
  int Run();

 private:
  bool GatherSources();
  void AddSource(const std::string& path);
  void ReadSource(size_t index);
  void TakeArchivedLists();
  void ApplyChain();
  bool ApplyDiff(const SeriesList& current, const DiffItem& diff);
  void ReportUnusedDiffs();
  void KeepNewest();
  void RemoveApplied();
  bool WriteList(const std::string& path, const std::vector<std::string_view>& parts, std::string_view first_line,
                 const std::string& what);
  bool Rescan();

  const UpdateOptions& options_;
  Report& report_;
  NodelistSeries series_;
  std::vector<SourceFile> sources_;
  std::vector<DiffItem> diffs_;
  std::vector<ArchivedList> lists_;
  bool made_new_ = false;
};

bool SeriesUpdate::Rescan() {
  std::string error;
  if (series_.Scan(&error)) return true;
  report_.Error(error);
  return false;
}

void SeriesUpdate::AddSource(const std::string& path) {
  for (const SourceFile& source : sources_) {
    if (source.path == path) return;
  }
  SourceFile source;
  source.path = path;
  source.name = NameOf(path);
  if (!FileModifiedSeconds(path, &source.mtime)) source.mtime = 0;
  sources_.push_back(std::move(source));
}

bool SeriesUpdate::GatherSources() {
  std::vector<std::string> args = options_.sources;
  if (args.empty()) args.push_back(series_.Folder());
  std::error_code ec;
  for (const std::string& arg : args) {
    const std::filesystem::file_status status = std::filesystem::status(arg, ec);
    if (ec || !std::filesystem::exists(status)) {
      report_.Error("can't find " + arg + ": " + ErrorText(ec));
      return false;
    }
    if (std::filesystem::is_regular_file(status)) {
      AddSource(arg);
      continue;
    }
    if (!std::filesystem::is_directory(status)) {
      report_.Error(arg + " is neither a file nor a folder");
      return false;
    }
    bool series_folder = std::filesystem::equivalent(arg, series_.Folder(), ec);
    std::vector<std::string> names;
    std::filesystem::directory_iterator it(arg, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (!IsWeeklyFileName(name) || (series_folder && series_.IsListName(name))) continue;
      names.push_back(name);
    }
    if (ec) {
      report_.Error("can't read the folder " + arg + ": " + ec.message());
      return false;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::string path = arg.back() == '/' ? arg + name : arg + "/" + name;
      std::error_code ecFile;  // a file that went away is passed over
      if (std::filesystem::is_regular_file(path, ecFile)) AddSource(path);
    }
  }
  return true;
}

void SeriesUpdate::ReadSource(size_t index) {
  SourceFile& source = sources_[index];
  std::string content, error;
  if (!ReadFileContent(source.path, kMaxBytes, &content, &error)) {
    report_.Error(error);
    source.failed = true;
    return;
  }
  if (LooksLikeNodediff(content)) {
    diffs_.push_back({index, source.name, std::move(content), false});
    ++source.items;
    return;
  }
  if (ParseNodelistHeader(FirstLine(content)).day_number > 0) return;  // a list, not ours to move
  if (const char* format = UnreadableArchiveFormat(content)) {
    report_.Warning(source.name + " is an " + std::string(format) +
                    " archive, a format this program cannot unpack; unpack it by hand (skipped)");
    return;
  }
  ArchiveContent archive = ReadArchive(content, kMaxBytes);
  if (archive.status == ArchiveStatus::kNotArchive) {
    report_.Info(source.name + ": neither a nodediff nor an archive; skipped");
    return;
  }
  if (archive.status == ArchiveStatus::kNoLibrary) {
    report_.Error(source.name + " is neither a nodediff nor a nodelist, and archives can't be unpacked: " +
                  archive.error);
    source.failed = true;
    return;
  }
  if (archive.status == ArchiveStatus::kDamaged) {
    std::string format = archive.format.empty() ? "" : " (" + archive.format + ")";
    report_.Error(source.name + " is a damaged archive" + format + ": " + archive.error + "; nothing taken from it");
    source.failed = true;
    return;
  }
  for (ArchiveEntry& entry : archive.entries) {
    std::string label = source.name + " (" + entry.name + ")";
    if (LooksLikeNodediff(entry.content)) {
      diffs_.push_back({index, label, std::move(entry.content), false});
      ++source.items;
      continue;
    }
    std::string first_line(FirstLine(entry.content));
    NodelistHeader header = ParseNodelistHeader(first_line);
    if (header.day_number > 0 && StemEqualsNoCase(entry.name, series_.BaseName())) {
      lists_.push_back({index, label, std::move(entry.content), first_line, header});
      ++source.items;
    }
  }
}

// Writes a list whose CRC is checked on what the file holds, before the
// rename.
bool SeriesUpdate::WriteList(const std::string& path, const std::vector<std::string_view>& parts,
                             std::string_view first_line, const std::string& what) {
  ListCrcCheck check(ParseNodelistHeader(first_line).crc);
  std::string error;
  if (!ReplaceFileSafely(path.c_str(), parts, &check, &error)) {
    report_.Error(what + ": " + error + "; nothing written");
    return false;
  }
  made_new_ = true;
  return true;
}

void SeriesUpdate::TakeArchivedLists() {
  std::stable_sort(lists_.begin(), lists_.end(), [this](const ArchivedList& a, const ArchivedList& b) {
    return OrderDay(a.header, sources_[a.source].mtime) < OrderDay(b.header, sources_[b.source].mtime);
  });
  for (ArchivedList& list : lists_) {
    SourceFile& source = sources_[list.source];
    if (const SeriesList* present = series_.FindByFirstLine(list.first_line)) {
      report_.Info(list.label + ": " + present->name + " is in place already");
      ++source.in_place;
      continue;
    }
    if (list.header.crc < 0) {
      report_.Error(list.label + ": its first line carries no CRC, so the list cannot be checked; not taken");
      source.failed = true;
      continue;
    }
    const SeriesList* current = series_.Current();
    if (current != nullptr && OrderDay(list.header, source.mtime) <= current->order_day) {
      report_.Info(list.label + " (" + Describe(list.header) + ") is not newer than the current list " +
                   current->name + "; not taken");
      continue;
    }
    std::string path = series_.PathFor(list.header.day_number);
    if (!WriteList(path, {list.content}, FirstLine(list.content), list.label)) {
      source.failed = true;
      continue;
    }
    report_.Info(NameOf(path) + " unpacked from " + list.label + " (" + Describe(list.header) + ")");
    ++source.in_place;
    if (!Rescan()) return;
  }
}

void SeriesUpdate::ApplyChain() {
  for (;;) {
    const SeriesList* current = series_.Current();
    if (current == nullptr) return;
    auto next = std::find_if(diffs_.begin(), diffs_.end(), [current](const DiffItem& diff) {
      return !diff.used && NodediffBaseLine(diff.content) == current->first_line;
    });
    if (next == diffs_.end()) return;
    next->used = true;
    if (!ApplyDiff(*current, *next)) return;
    if (!Rescan()) return;
  }
}

// The old list is read a part at a time and the new list written as the
// diff makes it, so that the disk starts on the new list while the old one
// is still being read; the CRC is checked on the written file before the
// rename, as for any list.
bool SeriesUpdate::ApplyDiff(const SeriesList& current, const DiffItem& diff) {
  constexpr size_t kReadPart = 256 * 1024;
  constexpr size_t kWritePart = 256 * 1024;  // bytes made before they are handed on
  SourceFile& source = sources_[diff.source];
  const std::string what = diff.label + " applied to " + current.name;
  // A diff or a list that fails marks its source; the temporary file, if
  // begun, goes with the replacement.
  auto fail = [this, &source](const std::string& message) {
    report_.Error(message + "; nothing written");
    source.failed = true;
    return false;
  };
  std::string error;
  FileContentReader reader;
  PageBuffer old_list;
  if (!reader.Open(current.path, kMaxBytes, &error)) {
    report_.Error(error);
    return false;
  }
  if (!old_list.Reserve(reader.Size())) {
    report_.Error("not enough memory to read " + current.path);
    return false;
  }
  NodediffStream stream(diff.content);
  SafeReplacement replacement;
  std::string path;
  NodelistHeader header;  // of the new list, once its first line is made
  size_t written = 0;     // parts handed to the replacement
  size_t counted = 0;     // parts counted into cbReady
  size_t cbReady = 0;     // bytes of the ready parts not handed on yet
  while (!stream.Done()) {
    if (!reader.ReadMore(old_list.Data(), kReadPart, &error)) {
      report_.Error(error);
      return false;
    }
    if (!stream.Feed(std::string_view(old_list.Data(), reader.Done()), reader.Complete())) {
      return fail(diff.label + " does not fit " + current.name + ": " + stream.Error());
    }
    if (reader.Complete() && !stream.Done()) {  // a complete list always ends the diff one way or the other
      return fail(diff.label + " does not fit " + current.name);
    }
    if (path.empty()) {
      // The target's name comes from the new list's first line.
      std::string first_line;
      if (!stream.FirstLine(&first_line)) continue;
      header = ParseNodelistHeader(first_line);
      if (header.day_number <= 0 || header.crc < 0) {
        return fail(what + " gives a first line without a day number or a CRC");
      }
      path = series_.PathFor(header.day_number);
      if (!replacement.Begin(path.c_str(), &error)) return fail(what + ": " + error);
    }
    const std::vector<std::string_view>& parts = stream.Parts();
    for (; counted < parts.size(); ++counted) cbReady += parts[counted].size();
    if (cbReady >= kWritePart || stream.Done()) {
      if (!replacement.Write(parts.data() + written, counted - written, &error)) return fail(what + ": " + error);
      written = counted;
      cbReady = 0;
    }
  }
  ListCrcCheck check(header.crc);
  if (!replacement.Commit(&check, &error)) return fail(what + ": " + error);
  made_new_ = true;
  report_.Info(NameOf(path) + " made from " + current.name + " and " + diff.label + " (" + Describe(header) + ")");
  ++source.in_place;
  return true;
}

void SeriesUpdate::ReportUnusedDiffs() {
  const SeriesList* current = series_.Current();
  if (current == nullptr) return;
  for (DiffItem& diff : diffs_) {
    if (diff.used) continue;
    std::string_view target = NodediffTargetLine(diff.content);
    if (!target.empty()) {
      if (const SeriesList* present = series_.FindByFirstLine(target)) {
        report_.Info(diff.label + ": applied already (" + present->name + " is there)");
        ++sources_[diff.source].in_place;
        continue;
      }
    }
    NodelistHeader base = ParseNodelistHeader(NodediffBaseLine(diff.content));
    std::string base_day = base.day_number > 0 ? "day " + DayNumberText(base.day_number) : "an unknown day";
    std::string text = diff.label + " skipped: it applies to the list of " + base_day + " (" + base.DateText() +
                       "), but the current list is " + current->DayText() + " (" + current->header.DateText() +
                       ")";
    if (base.has_date && OrderDay(base, 0) > current->order_day) {
      report_.Warning(text + "; a list or diff in between is missing");
    } else {
      report_.Info(text);
    }
  }
}

void SeriesUpdate::KeepNewest() {
  if (!made_new_ || options_.keep <= 0) return;
  std::vector<SeriesList> lists = series_.Lists();
  size_t keep = static_cast<size_t>(options_.keep);
  for (size_t i = 0; i + keep < lists.size(); ++i) {
    std::error_code ec;
    if (!std::filesystem::remove(lists[i].path, ec) || ec) {
      report_.Error("can't remove " + lists[i].path + ": " + ErrorText(ec));
      continue;
    }
    report_.Info("removed " + lists[i].name + " (keeping the newest " + std::to_string(keep) + ")");
  }
  Rescan();
}

void SeriesUpdate::RemoveApplied() {
  if (!options_.remove_applied) return;
  for (const SourceFile& source : sources_) {
    if (source.items == 0 || source.in_place < source.items || source.failed) continue;
    std::error_code ec;
    if (!std::filesystem::remove(source.path, ec) || ec) {
      report_.Error("can't remove " + source.path + ": " + ErrorText(ec));
      continue;
    }
    report_.Info("removed " + source.name + " (what it holds is in place)");
  }
}

int SeriesUpdate::Run() {
  std::string error;
  if (!series_.Init(options_.list, &error)) {
    report_.Error(error);
    return 1;
  }
  if (!Rescan() || !GatherSources()) return 1;
  for (size_t i = 0; i < sources_.size(); ++i) ReadSource(i);
  TakeArchivedLists();
  const SeriesList* current = series_.Current();
  if (current == nullptr) {
    report_.Error("no list of the series " + options_.list + " (" + series_.BaseName() + ".nnn in " +
                  series_.Folder() + ")");
    return 1;
  }
  ApplyChain();
  ReportUnusedDiffs();
  KeepNewest();
  RemoveApplied();
  current = series_.Current();
  if (report_.HadError() || current == nullptr) return 1;
  if (made_new_) {
    report_.Info(current->name + " is the current list now (" + Describe(current->header) + ")");
  } else {
    report_.Info(current->name + " is current (" + Describe(current->header) + "); nothing to do");
  }
  return 0;
}

}  // namespace

int UpdateSeries(const UpdateOptions& options, Report* report) { return SeriesUpdate(options, report).Run(); }
