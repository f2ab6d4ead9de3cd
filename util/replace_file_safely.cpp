#include "util/replace_file_safely.h"

bool ReplaceFileSafely(const char* pszPath, const std::vector<std::string_view>& parts, ReplaceCheck* pCheck,
                       std::string* pError) {
  SafeReplacement replacement;
  return replacement.Begin(pszPath, pError) && replacement.Write(parts.data(), parts.size(), pError) &&
         replacement.Commit(pCheck, pError);
}
