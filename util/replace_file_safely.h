// A file replaced with new content in one call, never seen half-written:
// the platform's SafeReplacement (util/platform/safe_replace.h) begun,
// written and committed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/platform/safe_replace.h"

// Begin, Write of every part, Commit. On any failure the temporary file is
// removed, the old file stays as it was, and *pError names the step and the
// cause.
bool ReplaceFileSafely(const char* pszPath, const std::vector<std::string_view>& parts, ReplaceCheck* pCheck,
                       std::string* pError);
