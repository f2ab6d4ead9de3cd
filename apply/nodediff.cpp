#include "apply/nodediff.h"

#include <utility>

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

NodediffResult ApplyNodediff(std::string_view old_list, std::string_view diff) {
  NodediffResult result;
  // The old list is walked line by line as the commands use it.
  std::string_view old_rest = TextBeforeCtrlZ(old_list);
  if (old_rest.empty() || FirstLine(old_list) != FirstLine(diff)) {
    result.error = "its first line is not the first line of the list";
    return result;
  }
  // The new list is at most the old list and the diff together when their
  // lines end in CR LF, as distributed lists do; the buffer grows in the rare
  // case of LF line ends.
  PageBuffer& out = result.list;
  bool out_of_memory = !out.Reserve(old_rest.size() + diff.size() + 64 * 1024);
  std::string_view rest = AfterFirstLine(diff);
  size_t line_number = 1;  // of the diff, for messages
  auto put = [&out, &out_of_memory](std::string_view bytes) {
    if (bytes.size() > out.Capacity() - out.Size()) {
      PageBuffer larger;
      if (!larger.Reserve(2 * out.Capacity() + bytes.size())) {
        out_of_memory = true;
        return;
      }
      larger.Append(out.View());
      out = std::move(larger);
    }
    out.Append(bytes);
  };
  auto append = [&put](std::string_view line) {
    put(line);
    put("\r\n");
  };
  while (!rest.empty()) {
    std::string_view line = TakeLine(&rest);
    ++line_number;
    Command command = ParseCommand(line);
    if (command.kind == 0 && line.empty() && OnlyLineEnds(rest)) break;
    if (command.kind == 0) {
      std::string shown(line.substr(0, 40));
      result.error = LineRef(line_number) + " is not a command (A, C or D and a count): \"" + shown + "\"";
      return result;
    }
    if (command.kind == 'A') {
      size_t command_line = line_number;
      for (unsigned long i = 0; i < command.count; ++i) {
        if (rest.empty()) {
          result.error = LineRef(command_line) + " adds " + Lines(command.count) +
                         ", but the diff ends after " + std::to_string(i);
          return result;
        }
        append(TakeLine(&rest));
        ++line_number;
      }
      continue;
    }
    // Copied lines that already end in CR LF go over as one run of the old
    // list; any other line is copied with its line end made CR LF.
    std::string_view run;
    for (unsigned long i = 0; i < command.count; ++i) {
      if (old_rest.empty()) {
        result.error = LineRef(line_number) + " " + (command.kind == 'C' ? "copies " : "skips ") +
                       Lines(command.count) + " of the old list, which has only " + std::to_string(i) + " left";
        return result;
      }
      const char* start = old_rest.data();
      std::string_view old_line = TakeLine(&old_rest);
      if (command.kind != 'C') continue;
      const size_t cbRaw = static_cast<size_t>(old_rest.data() - start);
      if (cbRaw == old_line.size() + 2) {
        run = run.empty() ? std::string_view(start, cbRaw) : std::string_view(run.data(), run.size() + cbRaw);
        continue;
      }
      put(run);
      run = std::string_view();
      append(old_line);
    }
    put(run);
  }
  if (!old_rest.empty()) {
    size_t left = 0;
    while (!old_rest.empty()) {
      TakeLine(&old_rest);
      ++left;
    }
    result.error = "the diff ends with " + Lines(left) + " of the old list neither copied nor skipped";
    return result;
  }
  if (out_of_memory) {
    result.error = "not enough memory for the new list";
    return result;
  }
  if (out.Size() == 0) {
    result.error = "the diff makes an empty list";
    return result;
  }
  if (!out.Append("\x1a")) {
    PageBuffer larger;
    if (!larger.Reserve(out.Size() + 1) || !larger.Append(out.View()) || !larger.Append("\x1a")) {
      result.error = "not enough memory for the new list";
      return result;
    }
    out = std::move(larger);
  }
  result.ok = true;
  return result;
}
