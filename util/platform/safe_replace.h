// Replacing a file so that it is never seen half-written: the new content
// goes to a temporary file in the same folder, is flushed to the disk and
// checked, and only then renamed over the old file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Checks what the temporary file holds, read back from it a part at a time.
class ReplaceCheck {
 public:
  virtual ~ReplaceCheck() = default;
  // The next part of the file, in order.
  virtual void Read(std::string_view part) = 0;
  // After the last part: false, with a message, stops the replacement.
  virtual bool Passes(std::string* pError) = 0;
};

// Writes the parts, one after another, to a temporary name in the folder of
// pszPath ("." + name and a unique ending), checks its size, hands what the file holds to pCheck (when
// not null) and syncs it (POSIX checks while the disk writes), and only then
// renames it to pszPath and syncs the folder. On any failure the temporary
// file is removed, the old file stays as it was, and *pError names the step
// and the cause.
//
// POSIX: a new file gets the mode an existing file at pszPath has, or 0666
// less the umask. While the temporary file exists, SIGINT, SIGTERM and SIGHUP
// remove it before the program ends; SIGXFSZ is ignored from the first call
// on, so that a size limit shows as a write error.
bool ReplaceFileSafely(const char* pszPath, const std::vector<std::string_view>& parts, ReplaceCheck* pCheck,
                       std::string* pError);
