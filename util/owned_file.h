// A stream that closes itself: whoever opens a file holds it in one of these,
// so that it is closed on every way out, a fatal end that unwinds included.
#pragma once

#include <cstdio>
#include <memory>

struct FileCloser {
  void operator()(FILE* pfile) const { std::fclose(pfile); }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;
