// Where zeduzuv-lookup writes what it found: standard output, or (-o) a
// file that is replaced safely, and only when its content changes. Every
// write and the final flush are checked: output that another program takes
// is never cut short without the exit status saying so.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "util/owned_file.h"
#include "util/platform/safe_replace.h"

class RunOutput {
 public:
  // Standard output until OpenFile.
  RunOutput() = default;
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;

  // The output becomes a temporary file beside pszPath, which Finish renames
  // over it. False with *pError when the temporary file cannot be made.
  bool OpenFile(const char* pszPath, std::string* pError);
  // The text sets its own line ends (CSV): standard output writes them as
  // they are, on Windows too. A file always does.
  void KeepLineEnds();
  // Appends text; after a failed write nothing more is written. False once
  // a write has failed.
  bool Write(std::string_view text);
  bool Ok() const { return error_.empty(); }

  enum class Result { Written, Unchanged, Failed };
  // Standard output: flushed, Written or Failed. A file: Unchanged (and the
  // file left as it was, its time too) when the content is byte for byte
  // what it already holds, else synced and renamed over it. Failed: *pError
  // says what failed and why; a file then stays as it was.
  Result Finish(std::string* pError);
  // A run that failed: a file stays as it was.
  void Abandon() { replacement_.Abandon(); }

 private:
  // Compares text with the next bytes of the file being replaced.
  void CompareWithOld(std::string_view text);

  bool fFile_ = false;
  std::string path_;
  SafeReplacement replacement_;
  OwnedFile oldFile_;       // the file being replaced, while its bytes still match
  bool fSameSoFar_ = false;
  std::string error_;       // the first failure
};
