// A nodediff: line 1 is the complete first line of the list it applies to;
// then commands on lines of their own until the end of the diff (a Ctrl-Z
// ends it):
//   Dn  skip n lines of the old list
//   Cn  copy n lines of the old list
//   An  the next n lines of the diff are new lines
// Every line of the old list, its first line included, is used exactly once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// True when the text is laid out as a nodediff: a first line, then a command.
bool LooksLikeNodediff(std::string_view diff);

// True when the text is meant as a nodediff, well formed or not: a first
// line, then a line that starts with a command letter.
bool MeantAsNodediff(std::string_view text);

// Checks the layout of a whole diff: a first line, then commands, each a
// letter and 1 to 9 digits, the lines of every addition present, and nothing
// after the last command but empty lines. False with *error naming the line.
bool CheckNodediffForm(std::string_view diff, std::string* error);

// The first line of the list the diff applies to (line ends dropped).
std::string_view NodediffBaseLine(std::string_view diff);

// The first line of the list the diff makes, when its commands start with
// deletions and then an addition (as every distributed diff does); empty
// otherwise.
std::string_view NodediffTargetLine(std::string_view diff);

// Applies a diff to an old list that arrives a piece at a time, so that the
// new list can be written while the old one is still being read. The new
// list (CR LF line ends and a final Ctrl-Z) is made in parts, in order: each
// lies in the old list, in the diff or in constant text, so they are good
// while the old list's buffer and the diff are.
class NodediffStream {
 public:
  // diff must outlive the stream.
  explicit NodediffStream(std::string_view diff);

  // The old list as far as it has been read: always the same buffer, longer
  // with every call; complete when it is all of it. Carries out every
  // command the text so far allows. False when the diff does not fit the
  // list (Error() says where); it stays false.
  bool Feed(std::string_view old_so_far, bool complete);

  // The diff has been carried out and the list's end reached (Feed only
  // finishes once the old list is complete).
  bool Done() const { return done_; }
  const std::string& Error() const { return error_; }

  // The parts made so far. Those made before a Feed returns are final: the
  // next Feed starts a new part.
  const std::vector<std::string_view>& Parts() const { return parts_; }

  // The new list's first line (without its line end) once the parts hold
  // all of it; false before.
  bool FirstLine(std::string* line) const;

 private:
  bool Fail(std::string message);
  // Takes the next line of the old list when all of it has been read.
  bool TakeOldLine(std::string_view* line, const char** start, std::string_view* after);
  void Emit(std::string_view bytes);
  void PutLine(const char* start, std::string_view line, std::string_view text_after);
  bool Run();
  bool Finish();

  std::string_view diff_;
  std::string_view diff_rest_;   // the diff after the commands read so far
  size_t line_number_ = 1;       // of the diff, for messages
  char kind_ = 0;                // 'C' or 'D' while one is being carried out
  unsigned long count_ = 0;      // its count
  unsigned long taken_ = 0;      // old lines it has used
  const char* old_ = nullptr;    // the old list's buffer
  size_t old_pos_ = 0;           // its next line
  size_t old_end_ = 0;           // the end of its text read so far (before a Ctrl-Z)
  size_t old_scanned_ = 0;       // bytes searched for a Ctrl-Z
  bool old_complete_ = false;    // old_end_ is the end of its text
  bool first_checked_ = false;   // the old list's first line matched the diff's
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  std::vector<std::string_view> parts_;
  size_t parts_final_ = 0;  // parts that no later text may extend
};

struct NodediffResult {
  bool ok = false;
  std::string error;  // what does not fit, naming the line of the diff
  // The new list in parts, as NodediffStream makes them.
  std::vector<std::string_view> parts;

  // The new list's first line, without its line end.
  std::string FirstLine() const;
  size_t Size() const;
  // The parts joined.
  std::string List() const;
};

// Applies the diff to the whole old list (CR LF or LF line ends, with or
// without a Ctrl-Z). The caller has matched the first lines already; a diff
// whose first line differs from the list's is refused all the same.
NodediffResult ApplyNodediff(std::string_view old_list, std::string_view diff);
