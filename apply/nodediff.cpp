#include "apply/nodediff.h"

#include <new>
#include <string>
#include <vector>

#include "apply/text_lines.h"

namespace {

struct Command {
  char kind = 0;        // 'A', 'C' or 'D'; 0 for a line that is no command
  unsigned long count = 0;
};

// A command line: the letter, 1 to 9 digits, and nothing else but blanks.
Command ParseCommand(std::string_view line) {
  Command command;
  if (line.size() < 2 || (line[0] != 'A' && line[0] != 'C' && line[0] != 'D')) return command;
  size_t pos = 1;
  unsigned long count = 0;
  while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
    if (pos > 9) return command;
    count = count * 10 + static_cast<unsigned long>(line[pos] - '0');
    ++pos;
  }
  if (pos == 1) return command;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos != line.size()) return command;
  command.kind = line[0];
  command.count = count;
  return command;
}

// The text after the first line of data, up to its Ctrl-Z.
std::string_view AfterFirstLine(std::string_view data) {
  std::string_view text = TextBeforeCtrlZ(data);
  size_t lf = text.find('\n');
  return lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
}

// Takes the first line off the front of *rest, without its line end.
std::string_view TakeLine(std::string_view* rest) {
  const size_t lf = rest->find('\n');
  std::string_view line = lf == std::string_view::npos ? *rest : rest->substr(0, lf);
  rest->remove_prefix(lf == std::string_view::npos ? rest->size() : lf + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// True when nothing but empty lines is left (some diffs end with one).
bool OnlyLineEnds(std::string_view rest) { return rest.find_first_not_of("\r\n") == std::string_view::npos; }

// "1 line", "2 lines".
std::string Lines(size_t count) { return std::to_string(count) + (count == 1 ? " line" : " lines"); }

std::string LineRef(size_t line_number) { return "line " + std::to_string(line_number) + " of the diff"; }

}  // namespace

bool MeantAsNodediff(std::string_view text) {
  std::string_view rest = AfterFirstLine(text);
  if (FirstLine(text).empty() || rest.empty()) return false;
  return rest[0] == 'A' || rest[0] == 'C' || rest[0] == 'D';
}

bool CheckNodediffForm(std::string_view diff, std::string* error) {
  if (FirstLine(diff).empty()) {
    *error = "the first line is empty";
    return false;
  }
  std::string_view rest = AfterFirstLine(diff);
  size_t line_number = 1;
  bool any = false;
  while (!rest.empty()) {
    if (OnlyLineEnds(rest) && any) return true;
    std::string_view line = TakeLine(&rest);
    ++line_number;
    Command command = ParseCommand(line);
    if (command.kind == 0) {
      std::string shown(line.substr(0, 40));
      for (char& ch : shown) {
        if (static_cast<unsigned char>(ch) < 0x20) ch = '?';
      }
      *error = LineRef(line_number) + " is not a command (A, C or D and a count): \"" + shown + "\"";
      return false;
    }
    any = true;
    if (command.kind != 'A') continue;
    for (unsigned long i = 0; i < command.count; ++i) {
      if (rest.empty()) {
        *error = LineRef(line_number) + " adds " + Lines(command.count) + ", but the diff ends after " +
                 Lines(i);
        return false;
      }
      TakeLine(&rest);
    }
    line_number += command.count;
  }
  if (!any) {
    *error = "there is no command after the first line";
    return false;
  }
  return true;
}

std::string_view NodediffBaseLine(std::string_view diff) { return FirstLine(diff); }

std::string_view NodediffTargetLine(std::string_view diff) {
  std::string_view rest = AfterFirstLine(diff);
  while (!rest.empty()) {
    Command command = ParseCommand(TakeLine(&rest));
    if (command.kind == 'D') continue;
    if (command.kind == 'A' && command.count > 0 && !rest.empty()) return TakeLine(&rest);
    break;
  }
  return {};
}

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kCtrlZ = "\x1a";

// Carries out a diff on a whole old list. The new list (CR LF line ends and
// a final Ctrl-Z) is made in parts, in order: each lies in the old list, in
// the diff or in constant text, so they are good while both are.
class NodediffApplier {
 public:
  NodediffApplier(std::string_view old_list, std::string_view diff)
      : old_(TextBeforeCtrlZ(old_list)), diff_first_(::FirstLine(diff)), diff_rest_(AfterFirstLine(diff)) {
    // A list of some 35,000 lines comes in a few thousand runs.
    parts_.reserve(diff.size() / 32 + 64);
  }

  // False when the diff does not fit the list (error() says where).
  bool Apply() {
    try {
      if (old_.empty() || ::FirstLine(old_) != diff_first_) {
        return Fail("its first line is not the first line of the list");
      }
      return Run();
    } catch (const std::bad_alloc&) {
      parts_.clear();
      return Fail("not enough memory for the new list");
    }
  }
  const std::string& error() const { return error_; }
  std::vector<std::string_view>& parts() { return parts_; }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // The new list is written from where its text already lies: runs of the
  // old list and of the diff whose lines end in CR LF go over in one piece.
  void Emit(std::string_view bytes) {
    if (bytes.empty()) return;
    if (!parts_.empty() && parts_.back().data() + parts_.back().size() == bytes.data()) {
      parts_.back() = std::string_view(parts_.back().data(), parts_.back().size() + bytes.size());
    } else {
      parts_.push_back(bytes);
    }
  }

  // A line of the new list, taken from text that started at start and goes
  // on at text_after: any line end but CR LF is made CR LF.
  void PutLine(const char* start, std::string_view line, std::string_view text_after) {
    const size_t cbRaw = static_cast<size_t>(text_after.data() - start);
    if (cbRaw == line.size() + 2) {
      Emit(std::string_view(start, cbRaw));
    } else {
      Emit(line);
      Emit(kCrLf);
    }
  }

  bool Run() {
    std::string_view old_rest = old_;
    size_t line_number = 1;  // of the diff, for messages
    for (;;) {
      if (diff_rest_.empty()) return Finish(old_rest);
      std::string_view line = TakeLine(&diff_rest_);
      ++line_number;
      Command command = ParseCommand(line);
      if (command.kind == 0 && line.empty() && OnlyLineEnds(diff_rest_)) return Finish(old_rest);
      if (command.kind == 0) {
        std::string shown(line.substr(0, 40));
        return Fail(LineRef(line_number) + " is not a command (A, C or D and a count): \"" + shown + "\"");
      }
      if (command.kind == 'A') {
        const size_t command_line = line_number;
        for (unsigned long i = 0; i < command.count; ++i) {
          if (diff_rest_.empty()) {
            return Fail(LineRef(command_line) + " adds " + Lines(command.count) + ", but the diff ends after " +
                        std::to_string(i));
          }
          const char* start = diff_rest_.data();
          std::string_view added = TakeLine(&diff_rest_);
          PutLine(start, added, diff_rest_);
          ++line_number;
        }
        continue;
      }
      for (unsigned long taken = 0; taken < command.count; ++taken) {
        if (old_rest.empty()) {
          return Fail(LineRef(line_number) + " " + (command.kind == 'C' ? "copies " : "skips ") +
                      Lines(command.count) + " of the old list, which has only " + std::to_string(taken) + " left");
        }
        const char* start = old_rest.data();
        std::string_view old_line = TakeLine(&old_rest);
        if (command.kind == 'C') PutLine(start, old_line, old_rest);
      }
    }
  }

  // At the end of the diff: every line of the old list must have been used.
  bool Finish(std::string_view old_rest) {
    if (!old_rest.empty()) {
      size_t left = 0;
      while (!old_rest.empty()) {
        TakeLine(&old_rest);
        ++left;
      }
      return Fail("the diff ends with " + Lines(left) + " of the old list neither copied nor skipped");
    }
    if (parts_.empty()) return Fail("the diff makes an empty list");
    Emit(kCtrlZ);
    return true;
  }

  std::string_view old_;         // the old list's text, up to its Ctrl-Z
  std::string_view diff_first_;  // the diff's first line: the old list's
  std::string_view diff_rest_;   // the diff after the commands read so far
  std::string error_;
  std::vector<std::string_view> parts_;
};

}  // namespace

std::string NodediffResult::FirstLine() const {
  std::string text;
  for (std::string_view part : parts) {
    const size_t lf = part.find('\n');
    text.append(part.substr(0, lf == std::string_view::npos ? part.size() : lf + 1));
    if (lf != std::string_view::npos) break;
  }
  return std::string(::FirstLine(text));
}

NodediffResult ApplyNodediff(std::string_view old_list, std::string_view diff) {
  NodediffResult result;
  NodediffApplier applier(old_list, diff);
  result.ok = applier.Apply();
  if (result.ok) {
    result.parts = std::move(applier.parts());
  } else {
    result.error = applier.error();
  }
  return result;
}
