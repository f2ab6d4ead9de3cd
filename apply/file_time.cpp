#include "apply/file_time.h"

#include <chrono>
#include <filesystem>
#include <system_error>

bool FileModifiedSeconds(const std::string& path, long long* pSeconds) {
  std::error_code ec;
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, ec);
  if (ec) return false;
  const auto since = std::chrono::file_clock::to_sys(written).time_since_epoch();
  *pSeconds = std::chrono::floor<std::chrono::seconds>(since).count();
  return true;
}

bool SetFileModifiedSeconds(const std::string& path, long long seconds, std::string* error) {
  std::error_code ec;
  const std::chrono::sys_seconds when{std::chrono::seconds(seconds)};
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when), ec);
  if (ec) {
    *error = "can't set the time of " + path + ": " + ec.message();
    return false;
  }
  return true;
}
