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

std::string_view TakeLine(std::string_view* rest) {
  size_t lf = rest->find('\n');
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

bool LooksLikeNodediff(std::string_view diff) {
  std::string_view rest = AfterFirstLine(diff);
  return !FirstLine(diff).empty() && ParseCommand(TakeLine(&rest)).kind != 0;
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

// The work of ApplyNodediff; the vector of parts may run out of memory.
void ApplyInto(std::string_view old_list, std::string_view diff, NodediffResult* pResult) {
  NodediffResult& result = *pResult;
  // The old list is walked line by line as the commands use it.
  std::string_view old_rest = TextBeforeCtrlZ(old_list);
  if (old_rest.empty() || FirstLine(old_list) != FirstLine(diff)) {
    result.error = "its first line is not the first line of the list";
    return;
  }
  std::string_view rest = AfterFirstLine(diff);
  size_t line_number = 1;  // of the diff, for messages
  // The new list is written from where its text already lies: runs of the
  // old list and of the diff whose lines end in CR LF go over in one piece;
  // any other line gets its line end made CR LF.
  std::vector<std::string_view>& parts = result.parts;
  parts.reserve(diff.size() / 32 + 64);
  auto emit = [&parts](std::string_view bytes) {
    if (bytes.empty()) return;
    if (!parts.empty() && parts.back().data() + parts.back().size() == bytes.data()) {
      parts.back() = std::string_view(parts.back().data(), parts.back().size() + bytes.size());
    } else {
      parts.push_back(bytes);
    }
  };
  // A line of the new list, taken from text that started at start and goes
  // on at text_after.
  auto put_line = [&emit](const char* start, std::string_view line, std::string_view text_after) {
    const size_t cbRaw = static_cast<size_t>(text_after.data() - start);
    if (cbRaw == line.size() + 2) {
      emit(std::string_view(start, cbRaw));
    } else {
      emit(line);
      emit(kCrLf);
    }
  };
  while (!rest.empty()) {
    std::string_view line = TakeLine(&rest);
    ++line_number;
    Command command = ParseCommand(line);
    if (command.kind == 0 && line.empty() && OnlyLineEnds(rest)) break;
    if (command.kind == 0) {
      std::string shown(line.substr(0, 40));
      result.error = LineRef(line_number) + " is not a command (A, C or D and a count): \"" + shown + "\"";
      return;
    }
    if (command.kind == 'A') {
      size_t command_line = line_number;
      for (unsigned long i = 0; i < command.count; ++i) {
        if (rest.empty()) {
          result.error = LineRef(command_line) + " adds " + Lines(command.count) +
                         ", but the diff ends after " + std::to_string(i);
          return;
        }
        const char* start = rest.data();
        std::string_view added = TakeLine(&rest);
        put_line(start, added, rest);
        ++line_number;
      }
      continue;
    }
    for (unsigned long i = 0; i < command.count; ++i) {
      if (old_rest.empty()) {
        result.error = LineRef(line_number) + " " + (command.kind == 'C' ? "copies " : "skips ") +
                       Lines(command.count) + " of the old list, which has only " + std::to_string(i) + " left";
        return;
      }
      const char* start = old_rest.data();
      std::string_view old_line = TakeLine(&old_rest);
      if (command.kind == 'C') put_line(start, old_line, old_rest);
    }
  }
  if (!old_rest.empty()) {
    size_t left = 0;
    while (!old_rest.empty()) {
      TakeLine(&old_rest);
      ++left;
    }
    result.error = "the diff ends with " + Lines(left) + " of the old list neither copied nor skipped";
    return;
  }
  if (parts.empty()) {
    result.error = "the diff makes an empty list";
    return;
  }
  emit(kCtrlZ);
  result.ok = true;
}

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

size_t NodediffResult::Size() const {
  size_t cb = 0;
  for (std::string_view part : parts) cb += part.size();
  return cb;
}

std::string NodediffResult::List() const {
  std::string list;
  list.reserve(Size());
  for (std::string_view part : parts) list.append(part);
  return list;
}

NodediffResult ApplyNodediff(std::string_view old_list, std::string_view diff) {
  NodediffResult result;
  try {
    ApplyInto(old_list, diff, &result);
  } catch (const std::bad_alloc&) {
    result.ok = false;
    result.parts.clear();
    result.error = "not enough memory for the new list";
  }
  return result;
}
