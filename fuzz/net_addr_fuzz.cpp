// The address parser over any text: it never reads past the text, and what
// it stops at lies inside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "util/net_addr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  NetAddr addr{};
  const char* end = ParseNetAddr(&addr, text.c_str());
  if (end != nullptr && (end < text.c_str() || end > text.c_str() + std::strlen(text.c_str()))) std::abort();
  // The order is a total one: an address equals itself and the two
  // comparisons of a pair agree.
  NetAddr other{};
  const size_t cch = std::strlen(text.c_str());
  ParseNetAddr(&other, text.c_str() + cch / 2);
  if (CompareNetAddr(&addr, &addr) != 0) std::abort();
  const int ab = CompareNetAddr(&addr, &other);
  const int ba = CompareNetAddr(&other, &addr);
  if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0)) std::abort();
  if ((ab < 0) != (NetAddrKey(addr) < NetAddrKey(other))) std::abort();
  return 0;
}
