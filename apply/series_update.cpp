#include "apply/series_update.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "apply/archive_reader.h"
#include "apply/file_content.h"
#include "apply/file_time.h"
#include "apply/nodediff.h"
#include "apply/nodelist_header.h"
#include "apply/path_separators.h"
#include "apply/text_lines.h"
#include "support/char_tables.h"
#include "util/page_buffer.h"
#include "util/replace_file_safely.h"

namespace {

// The text of a failed file operation; a file that was gone before it could
// be removed leaves no error code. Whether this user may not change the
// folder or another program holds the file is said in words, since the
// system's own text ("Permission denied") is used for both on some systems.
std::string ErrorText(const std::error_code& ec) {
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
      ec == std::errc::read_only_file_system) {
    return ec.message() + " (this user may not change files in that folder: a permission, not a lock)";
  }
  if (ec == std::errc::device_or_resource_busy || ec == std::errc::text_file_busy) {
    return ec.message() + " (another program holds the file)";
  }
  return (ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory)).message();
}

// Larger than any list or diff the network has shipped (about 3 MB) by far;
// a file, or what an archive unpacks to, beyond it is refused rather than read.
constexpr uint64_t kMaxBytes = 64 * 1024 * 1024;

// Faults of one file reported one by one before the rest are summed up.
constexpr int kFaultsShownPerFile = 3;

// A temporary file of an earlier run that was killed is this old at least
// before it is removed: a run that is writing one now is not disturbed.
constexpr long long kStaleTemporarySeconds = 3600;

}  // namespace

struct SourceFile {
  std::string path;
  std::string name;
  long long mtime = 0;
  int items = 0;      // diffs and lists of a series found in it
  int in_place = 0;   // of them, those whose content is in the series
  bool failed = false;
  std::string bad;    // why the file is set aside; empty when it is not
  std::vector<std::string> foreign;  // lists or diffs in it that this series does not take
  int reported = 0;    // its faults reported one by one
  int unreported = 0;  // those beyond, summed up in one line
};

// Where the text of a diff or a list is: a file of its own, or a file of an
// archive, by its place among the archive's files. Only what the run needs
// to choose is kept; the text is read again when it is used, so that the
// run holds one list and one diff at a time whatever the inbound holds.
constexpr size_t kWholeFile = static_cast<size_t>(-1);

// A nodediff, from a file of its own or from an archive.
struct DiffItem {
  size_t source = 0;
  std::string label;  // "NODEDIFF.003", or "NODEDIFF.Z03 (NODEDIFF.003)"
  size_t ordinal = kWholeFile;
  std::string base_line;    // NodediffBaseLine
  std::string target_line;  // NodediffTargetLine
  bool used = false;
};

// A full nodelist from an archive or a file of its own.
struct ArchivedList {
  size_t source = 0;
  std::string label;
  size_t ordinal = kWholeFile;
  std::string first_line;
  NodelistHeader header;
};

namespace {

bool IsAlnum(char ch) { return (CharClass[static_cast<uint8_t>(ch)] & (CC_DIGIT | CC_UPPER | CC_LOWER)) != 0; }

// NAME.?nn: the archiver's letter (or the day's first digit) and the last two
// digits of the day number, as weekly lists, diffs and their archives are named.
bool IsWeeklyFileName(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.size() - dot != 4) return false;
  return IsAlnum(name[dot + 1]) && IsDigitChar(name[dot + 2]) && IsDigitChar(name[dot + 3]);
}

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::string StemOf(const std::string& name) {
  size_t dot = name.rfind('.');
  return Upper(dot == std::string::npos ? name : name.substr(0, dot));
}

std::string Describe(const NodelistHeader& header) {
  std::string text = header.DateText();
  if (header.day_number > 0) text += ", day " + DayNumberText(header.day_number);
  if (header.crc >= 0) text += ", CRC " + CrcText(header.crc);
  return text;
}

// The day of the year of the header's date.
int DayOfYear(const NodelistHeader& header) {
  return static_cast<int>(DaysFromCivil(header.year, header.month, header.day) - DaysFromCivil(header.year, 1, 1) +
                          1);
}

// The CRC of what a written list holds, against its first line's.
class ListCrcCheck : public ReplaceCheck {
 public:
  explicit ListCrcCheck(int crc) : crc_(crc) {}
  void Read(std::string_view part) override { reader_.Read(part); }
  bool Passes(std::string* pError) override {
    mismatched_ = reader_.Crc() != crc_;
    if (!mismatched_) return true;
    *pError = "CRC mismatch: the new first line says " + CrcText(crc_) + ", the list gives " + CrcText(reader_.Crc());
    return false;
  }

  // The file was written and read back whole, and its CRC is not the one its
  // first line states.
  bool Mismatched() const { return mismatched_; }

 private:
  int crc_;
  NodelistBodyCrcReader reader_;
  bool mismatched_ = false;
};

// The header of a first line; a line far longer than any nodelist's first
// line (a file of one long line) has none, and is not searched for one.
NodelistHeader HeaderOf(std::string_view first_line) {
  constexpr size_t kMaxFirstLine = 4096;
  return ParseNodelistHeader(first_line.size() > kMaxFirstLine ? std::string_view() : first_line);
}

// True for content that is no text: a NUL byte, or the mark of an ar archive
// (whose headers are text).
bool HasBinaryMarks(std::string_view content) {
  return content.find('\0') != std::string_view::npos || content.rfind("!<arch>\n", 0) == 0;
}

}  // namespace

SeriesUpdate::SeriesUpdate(const UpdateOptions& options, Report* report) : options_(options), report_(*report) {}
SeriesUpdate::~SeriesUpdate() = default;

bool SeriesUpdate::Rescan() {
  std::string error;
  if (series_.Scan(&error)) return true;
  report_.Error(error);
  return false;
}

// The series' own files: NAME.nnn and its archives, and the diffs named
// with DIFF for LIST (NODEDIFF.nnn for NODELIST).
bool SeriesUpdate::BelongsToSeries(const std::string& name) const {
  std::string stem = StemOf(name);
  std::string base = Upper(series_.BaseName());
  if (stem == base) return true;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, "LIST") == 0) {
    return stem == base.substr(0, base.size() - 4) + "DIFF";
  }
  return false;
}

bool SeriesUpdate::Takes(const std::string& name) const {
  return (IsWeeklyFileName(name) && BelongsToSeries(name)) || series_.IsListName(name);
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
      // Files of no series of this run are not opened at all.
      if (!IsWeeklyFileName(name) || !BelongsToSeries(name) || (series_folder && series_.IsListName(name))) continue;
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

// The first faults of a file are reported one by one; the rest (an archive
// of many bad files) are counted and summed up once the file is read.
void SeriesUpdate::Bad(size_t index, const std::string& message) {
  SourceFile& source = sources_[index];
  source.failed = true;
  if (source.bad.empty()) source.bad = message;
  if (source.reported >= kFaultsShownPerFile) {
    ++source.unreported;
    return;
  }
  ++source.reported;
  report_.Error(message);
}

void SeriesUpdate::ReportUnreported(size_t index) {
  SourceFile& source = sources_[index];
  if (source.unreported == 0) return;
  report_.Error(source.name + ": ... and " + std::to_string(source.unreported) + " more");
  source.unreported = 0;
}

// A text of the series: a diff (well formed or set aside), a full list, or
// neither (set aside). What the run needs to choose is kept of it; the text
// itself is read again when it is used.
void SeriesUpdate::TakeText(size_t index, const std::string& label, const std::string& name, std::string_view content,
                            size_t ordinal, bool named) {
  SourceFile& source = sources_[index];
  if (MeantAsNodediff(content)) {
    std::string error;
    if (!CheckNodediffForm(content, &error)) {
      Bad(index, label + " is not a usable nodediff: " + error);
      return;
    }
    const std::string_view base = NodediffBaseLine(content);
    if (HeaderOf(base).day_number <= 0 && series_.FindByFirstLine(base) == nullptr) {
      Bad(index, label + " is not a usable nodediff: its first line is no nodelist's first line");
      return;
    }
    diffs_.push_back({index, label, ordinal, std::string(base), std::string(NodediffTargetLine(content)), false});
    ++source.items;
    return;
  }
  NodelistHeader header = HeaderOf(FirstLine(content));
  std::string_view text = TextBeforeCtrlZ(content);
  bool has_body = text.find('\n') != std::string_view::npos && text.find('\n') + 1 < text.size();
  if (header.day_number > 0 && header.has_date && has_body) {
    if (named || StemOf(name) == Upper(series_.BaseName())) {
      lists_.push_back({index, label, ordinal, std::string(FirstLine(content)), header});
      ++source.items;
    } else {
      source.foreign.push_back(label);
    }
    return;
  }
  Bad(index, label + " is neither a nodediff nor a nodelist");
}

void SeriesUpdate::ReadSource(size_t index) {
  SourceFile& source = sources_[index];
  std::string content, error;
  if (!ReadFileContent(source.path, kMaxBytes, &content, &error)) {
    Bad(index, error);
    return;
  }
  if (!HasBinaryMarks(content)) {
    // A text: a diff or a list of its own. Plain lists in the series' folder
    // are the series itself and are not read as sources.
    std::string_view first = FirstLine(content);
    if (MeantAsNodediff(content) || HeaderOf(first).day_number > 0) {
      TakeText(index, source.name, source.name, content, kWholeFile, true);
      return;
    }
  }
  if (const char* format = UnreadableArchiveFormat(content)) {
    report_.Warning(source.name + " is an " + std::string(format) +
                    " archive, a format this program cannot unpack; unpack it by hand (skipped)");
    return;
  }
  // An archive's files of the series are read one after the other; the
  // others are looked at by name only. What a damaged archive gave before
  // its fault showed is not taken.
  const size_t diffs_before = diffs_.size(), lists_before = lists_.size();
  const int items_before = source.items;
  ArchiveContent archive = ReadArchive(
      content, kMaxBytes, [this](const std::string& name, size_t) { return BelongsToSeries(name); },
      [this, index](ArchiveEntry&& entry) {
        TakeText(index, sources_[index].name + " (" + entry.name + ")", entry.name, entry.content, entry.ordinal,
                 false);
        return true;
      });
  content.clear();
  content.shrink_to_fit();
  if (archive.status == ArchiveStatus::kNotArchive) {
    Bad(index, source.name + " is neither a nodediff, a nodelist nor an archive");
    return;
  }
  if (archive.status == ArchiveStatus::kNoLibrary) {
    report_.Error(source.name + " is neither a nodediff nor a nodelist, and " + archive.error);
    source.failed = true;
    return;
  }
  if (archive.status == ArchiveStatus::kDamaged) {
    diffs_.resize(diffs_before);
    lists_.resize(lists_before);
    source.items = items_before;
    ReportUnreported(index);
    std::string format = archive.format.empty() ? "" : " (" + archive.format + ")";
    source.reported = 0;  // the archive's own fault is always told
    Bad(index, source.name + " is a damaged archive" + format + ": " + archive.error + "; nothing taken from it");
    return;
  }
  ReportUnreported(index);
  for (const std::string& name : archive.skipped) {
    if (IsWeeklyFileName(name)) source.foreign.push_back(name);
  }
}

// The text of a diff or a list found before, read again. False, reported,
// when it cannot be read or is no longer what it was (its first line, or
// the diff's base line, differs).
bool SeriesUpdate::LoadText(size_t index, size_t ordinal, const std::string& label, std::string_view first_line,
                            std::string* text) {
  SourceFile& source = sources_[index];
  std::string content, error;
  text->clear();
  bool found = false;
  if (!ReadFileContent(source.path, kMaxBytes, &content, &error)) {
    report_.Error(error);
  } else if (ordinal == kWholeFile) {
    *text = std::move(content);
    found = true;
  } else {
    ArchiveContent archive = ReadArchive(
        content, kMaxBytes, [ordinal](const std::string&, size_t place) { return place == ordinal; },
        [text, &found](ArchiveEntry&& entry) {
          *text = std::move(entry.content);
          found = true;
          return false;
        });
    if (!found) report_.Error(label + " can't be read again: " + (archive.error.empty() ? "it is gone" : archive.error));
  }
  if (found && FirstLine(*text) != first_line) {
    report_.Error(label + " changed while this run read it");
    found = false;
  }
  if (!found) {
    source.failed = true;
    text->clear();
    text->shrink_to_fit();
  }
  return found;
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
  StampAsNewest(path);  // a time that cannot be set is reported; the list is good
  return true;
}

// The compiler takes the newest file of a series by its last-write time, in
// steps of two seconds, and keeps the first of equal times; lists made in
// one run fall into one step. So a list made gets the step after the newest
// other list of the series, or the present one when that is later: the
// lists of a catch-up run then follow one another on the disk as they do in
// the series, and the compiler takes the current one. (The list's own date
// would not do: a list made today from a diff dated last Friday would be
// older than one copied in by hand yesterday.) The time may run ahead of
// the clock by two seconds for each list made at once.
bool SeriesUpdate::StampAsNewest(const std::string& path) {
  constexpr long long kStep = 2;
  const long long now = static_cast<long long>(std::time(nullptr));
  long long stamp = now - ((now % kStep) + kStep) % kStep;
  for (const SeriesList& list : series_.Lists()) {
    if (list.path == path) continue;
    const long long step = list.mtime - ((list.mtime % kStep) + kStep) % kStep;
    stamp = std::max(stamp, step + kStep);
  }
  std::string error;
  if (SetFileModifiedSeconds(path, stamp, &error)) return true;
  report_.Error(error);
  return false;
}

// A new list is newer than the current one by its header date, its date and
// day number agree, and it never takes the place of a list that is not older
// than the current one (a list of the same number from a year before may go).
bool SeriesUpdate::NewListAllowed(const NodelistHeader& header, const std::string& path, std::string* why) const {
  if (!header.has_date || header.day_number <= 0 || header.crc < 0) {
    *why = "its first line has no date, day number or CRC";
    return false;
  }
  if (DayOfYear(header) != header.day_number) {
    *why = "its first line's date (" + header.DateText() + ") is day " + DayNumberText(DayOfYear(header)) +
           ", not day " + DayNumberText(header.day_number);
    return false;
  }
  const SeriesList* current = series_.Current();
  if (current != nullptr && header.DaysSinceEpoch() <= current->order_day) {
    *why = "it is not newer than the current list " + current->name + " (" + current->header.DateText() + ")";
    return false;
  }
  for (const SeriesList& list : series_.Lists()) {
    if (list.path == path && current != nullptr && list.order_day >= current->order_day) {
      *why = "it would replace " + list.name + ", which is not older than the current list";
      return false;
    }
  }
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
    const SeriesList* current = series_.Current();
    if (current != nullptr && list.header.has_date && list.header.DaysSinceEpoch() <= current->order_day) {
      report_.Info(list.label + " (" + Describe(list.header) + ") is not newer than the current list " +
                   current->name + "; not taken");
      continue;
    }
    std::string path = series_.PathFor(list.header.day_number);
    std::string why;
    if (!NewListAllowed(list.header, path, &why)) {
      Bad(list.source, list.label + " is not taken: " + why);
      continue;
    }
    std::string content;
    if (!LoadText(list.source, list.ordinal, list.label, list.first_line, &content)) continue;
    if (!WriteList(path, {content}, list.first_line, list.label)) {
      source.failed = true;
      if (source.bad.empty()) source.bad = "its list does not check";
      continue;
    }
    report_.Event(NameOf(path) + " unpacked from " + list.label + " (" + Describe(list.header) + ")");
    ++source.in_place;
    if (!Rescan()) return;
  }
}

void SeriesUpdate::ApplyChain() {
  for (;;) {
    const SeriesList* current = series_.Current();
    if (current == nullptr) return;
    auto next = std::find_if(diffs_.begin(), diffs_.end(), [current](const DiffItem& diff) {
      return !diff.used && diff.base_line == current->first_line;
    });
    if (next == diffs_.end()) return;
    next->used = true;
    if (!ApplyDiff(*current, *next)) {
      // A diff that does not give a list is set aside, and the next one
      // for the same list, if any, is tried.
      if (sources_[next->source].bad.empty()) return;
      continue;
    }
    if (!Rescan()) return;
  }
}

// The old list is read whole, the diff applied to it in memory (the new
// list in parts that lie in the old list and in the diff) and the new list
// written once; its CRC is checked on the written file before the rename,
// as for any list.
bool SeriesUpdate::ApplyDiff(const SeriesList& current, const DiffItem& diff) {
  const std::string what = diff.label + " applied to " + current.name;
  // A diff that does not give a good list is set aside.
  auto bad = [this, &diff](const std::string& message) {
    Bad(diff.source, message + "; nothing written");
    return false;
  };
  std::string diff_text;
  if (!LoadText(diff.source, diff.ordinal, diff.label, diff.base_line, &diff_text)) return false;
  // The old list's room is taken in one step and not zero-filled first.
  PageBuffer old_list;
  std::string error;
  if (!ReadFileContent(current.path, kMaxBytes, &old_list, &error)) {
    report_.Error(error);
    return false;
  }
  const NodediffResult result = ApplyNodediff(std::string_view(old_list.Data(), old_list.Size()), diff_text);
  if (!result.ok) return bad(diff.label + " does not fit " + current.name + ": " + result.error);
  const std::string first_line = result.FirstLine();
  const NodelistHeader header = ParseNodelistHeader(first_line);
  if (header.day_number <= 0 || header.crc < 0) return bad(what + " gives a first line without a day number or a CRC");
  const std::string path = series_.PathFor(header.day_number);
  std::string why;
  if (!NewListAllowed(header, path, &why)) return bad(what + " gives a list that is not taken: " + why);
  ListCrcCheck check(header.crc);
  if (!ReplaceFileSafely(path.c_str(), result.parts, &check, &error)) {
    // What was written is read back: a CRC that does not match is the diff's.
    if (check.Mismatched()) return bad(what + ": " + error);
    report_.Error(what + ": " + error + "; nothing written");
    sources_[diff.source].failed = true;
    return false;
  }
  made_new_ = true;
  if (!StampAsNewest(path)) sources_[diff.source].failed = true;
  report_.Event(NameOf(path) + " made from " + current.name + " and " + diff.label + " (" + Describe(header) + ")");
  ++sources_[diff.source].in_place;
  return true;
}

void SeriesUpdate::ReportUnusedDiffs() {
  const SeriesList* current = series_.Current();
  if (current == nullptr) return;
  for (DiffItem& diff : diffs_) {
    if (diff.used) continue;
    std::string_view target = diff.target_line;
    if (!target.empty()) {
      if (const SeriesList* present = series_.FindByFirstLine(target)) {
        report_.Info(diff.label + ": applied already (" + present->name + " is there)");
        ++sources_[diff.source].in_place;
        continue;
      }
    }
    NodelistHeader base = ParseNodelistHeader(diff.base_line);
    std::string base_day = base.day_number > 0 ? "day " + DayNumberText(base.day_number) : "an unknown day";
    std::string text = diff.label + " skipped: it applies to the list of " + base_day + " (" + base.DateText() +
                       "), but the current list is " + current->DayText() + " (" + current->header.DateText() +
                       ")";
    if (base.has_date && OrderDay(base, 0) > current->order_day) {
      // The chain cannot go on: the run fails until the missing day is there.
      report_.FailingWarning(text + "; a list or diff in between is missing: the list of " + base_day + " (" +
                             base.DateText() + ") or the diff that makes it");
    } else {
      report_.Info(text);
    }
  }
}

// Renamed NAME.bad (NAME.bad2, ... when taken) in its folder: out of the
// way of the next run, never deleted, and never over an earlier bad file.
// Why it is bad has been reported already.
void SeriesUpdate::SetAsideBadFiles() {
  constexpr int kMaxBadNames = 999;
  for (const SourceFile& source : sources_) {
    if (source.bad.empty()) continue;
    std::string target;
    std::error_code ec;
    for (int n = 1; n <= kMaxBadNames && target.empty(); ++n) {
      std::string name = source.path + ".bad" + (n == 1 ? "" : std::to_string(n));
      std::error_code ecName;
      if (std::filesystem::symlink_status(name, ecName).type() == std::filesystem::file_type::not_found) {
        target = name;
      }
    }
    if (target.empty()) {
      report_.Error("can't set " + source.path + " aside: " + NameOf(source.path) + ".bad to " +
                    NameOf(source.path) + ".bad" + std::to_string(kMaxBadNames) +
                    " are all taken (remove the old ones); it is left where it is");
      continue;
    }
    std::filesystem::rename(source.path, target, ec);
    if (ec) {
      report_.Error("can't set " + source.path + " aside: " + ErrorText(ec));
      continue;
    }
    report_.Warning("set aside " + source.name + " as " + NameOf(target));
  }
}

// ".NODELIST.003.XXXXXX": what a run that was killed while it wrote a list
// left behind.
void SeriesUpdate::RemoveStaleTemporaries() {
  std::error_code ec;
  std::filesystem::directory_iterator it(series_.Folder(), ec);
  const long long now = static_cast<long long>(std::time(nullptr));
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() < 2 || name[0] != '.') continue;
    size_t dot = name.rfind('.');
    if (dot == 0 || name.size() - dot != 7 || !series_.IsListName(name.substr(1, dot - 1))) continue;
    std::string path = it->path().string();
    long long mtime = 0;
    std::error_code ecFile;
    if (!std::filesystem::is_regular_file(path, ecFile) || !FileModifiedSeconds(path, &mtime) ||
        now - mtime < kStaleTemporarySeconds) {
      continue;
    }
    if (std::filesystem::remove(path, ecFile)) report_.Event("removed " + name + ", left by a run that was stopped");
  }
}

bool SeriesUpdate::Update() {
  std::string error;
  if (!series_.Init(options_.list, &error)) {
    report_.Error(error);
    return false;
  }
  if (!Rescan()) return false;
  RemoveStaleTemporaries();
  if (!GatherSources()) return false;
  for (size_t i = 0; i < sources_.size(); ++i) ReadSource(i);
  usable_ = true;
  TakeArchivedLists();
  if (series_.Current() == nullptr) {
    report_.Error("no list of the series " + options_.list + " (" + series_.BaseName() + ".nnn in " +
                  series_.Folder() + ")");
    SetAsideBadFiles();
    usable_ = false;
    return false;
  }
  ApplyChain();
  ReportUnusedDiffs();
  SetAsideBadFiles();
  return !report_.HadError();
}

void SeriesUpdate::KeepNewest(const std::vector<std::string>& index_lists) {
  if (!usable_ || !made_new_ || options_.keep <= 0) return;
  std::vector<SeriesList> lists = series_.Lists();
  size_t keep = static_cast<size_t>(options_.keep);
  for (size_t i = 0; i + keep < lists.size(); ++i) {
    std::error_code ec;
    bool in_index = false;
    for (const std::string& used : index_lists) {
      std::error_code ecSame;
      if (std::filesystem::equivalent(used, lists[i].path, ecSame)) in_index = true;
    }
    if (in_index) {
      report_.Info("kept " + lists[i].name + ": the index is built from it");
      continue;
    }
    if (!std::filesystem::remove(lists[i].path, ec) || ec) {
      report_.Error("can't remove " + lists[i].path + ": " + ErrorText(ec));
      continue;
    }
    report_.Event("removed " + lists[i].name + " (keeping the newest " + std::to_string(keep) + ")");
  }
  Rescan();
}

void SeriesUpdate::RemoveApplied() {
  if (!options_.remove_applied) return;
  for (const SourceFile& source : sources_) {
    if (source.items == 0 || source.in_place < source.items || source.failed || !source.bad.empty()) continue;
    if (!source.foreign.empty()) {
      report_.Info("kept " + source.name + ": it also holds " + source.foreign.front() +
                   ", which this series does not take");
      continue;
    }
    std::error_code ec;
    if (!std::filesystem::remove(source.path, ec) || ec) {
      report_.Error("can't remove " + source.path + ": " + ErrorText(ec));
      continue;
    }
    report_.Event("removed " + source.name + " (what it holds is in place)");
  }
}

void SeriesUpdate::ReportCurrent() {
  const SeriesList* current = usable_ ? series_.Current() : nullptr;
  if (current == nullptr) return;
  if (made_new_) {
    report_.Info(current->name + " is the current list now (" + Describe(current->header) + ")");
  } else {
    report_.Info(current->name + " is current (" + Describe(current->header) + "); nothing to do");
  }
}
