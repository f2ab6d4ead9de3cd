#include "util/fatal_exit.h"

#include <cstdlib>

void FatalExit() {
#ifdef ZEDUZUV_FATAL_END_THROWS
  throw FatalEnd{};
#else
  std::exit(1);
#endif
}
