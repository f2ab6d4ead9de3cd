#include "lookup/run_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "util/platform/stream_mode.h"

namespace {

std::string Describe(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// What a failure to replace a file means for the user: the system's
// reason, and which of the two causes that read alike it is.
std::string WithCause(const std::string& error, const std::string& path) {
  for (const char* denied : {": Permission denied", ": Operation not permitted", ": Windows error 5"}) {
    if (error.find(denied) != std::string::npos) {
      return error + " (permission: this user may not write the folder of " + path +
             ", where its replacement is made)";
    }
  }
  for (const char* held : {": Windows error 32", ": Windows error 33"}) {
    if (error.find(held) != std::string::npos) return error + " (another program holds " + path + " open)";
  }
  return error;
}

}  // namespace

void RunOutput::KeepLineEnds() {
  if (!fFile_) WriteBytesAsTheyAre(stdout);
}

bool RunOutput::OpenFile(const char* pszPath, std::string* pError) {
  fFile_ = true;
  path_ = pszPath;
  if (!replacement_.Begin(pszPath, pError)) {
    *pError = WithCause(*pError, path_);
    error_ = *pError;
    return false;
  }
  // A file that cannot be read back (none yet, or one we may not read) is
  // simply replaced.
  oldFile_.reset(std::fopen(pszPath, "rb"));
  fSameSoFar_ = oldFile_ != nullptr;
  return true;
}

void RunOutput::CompareWithOld(std::string_view text) {
  char buffer[16 * 1024];
  while (fSameSoFar_ && !text.empty()) {
    const size_t cb = std::min(text.size(), sizeof buffer);
    if (std::fread(buffer, 1, cb, oldFile_.get()) != cb || std::memcmp(buffer, text.data(), cb) != 0) {
      fSameSoFar_ = false;
    }
    text.remove_prefix(cb);
  }
  if (!fSameSoFar_) oldFile_.reset();
}

bool RunOutput::Write(std::string_view text) {
  if (!error_.empty() || text.empty()) return error_.empty();
  if (!fFile_) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      error_ = Describe("can't write standard output", errno);
    }
    return error_.empty();
  }
  CompareWithOld(text);
  if (!replacement_.Write(&text, 1, &error_) && error_.empty()) error_ = "can't write " + path_;
  return error_.empty();
}

RunOutput::Result RunOutput::Finish(std::string* pError) {
  if (!fFile_) {
    if (error_.empty() && (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)) {
      error_ = Describe("can't write standard output", errno != 0 ? errno : EIO);
    }
  } else if (error_.empty()) {
    // The old file holds nothing more: the new content is the same.
    if (fSameSoFar_ && std::fgetc(oldFile_.get()) == EOF && std::ferror(oldFile_.get()) == 0) {
      oldFile_.reset();
      replacement_.Abandon();
      return Result::Unchanged;
    }
    oldFile_.reset();
    if (!replacement_.Commit(nullptr, &error_) && error_.empty()) error_ = "can't replace " + path_;
  }
  if (error_.empty()) return Result::Written;
  *pError = fFile_ ? WithCause(error_, path_) : error_;
  replacement_.Abandon();
  return Result::Failed;
}
