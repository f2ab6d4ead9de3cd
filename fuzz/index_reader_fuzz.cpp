// libFuzzer target: any bytes as an index file, read through the C library
// the way the look-up program reads it. The first descriptor (when the input
// has one) is pointed at a small nodelist written at start-up, with that
// file's date, time and size, so that hostile entries reach the line reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "index/index_format.h"
#include "util/platform/file_stamp.h"
#include "zeduzuv/zeduzuv.h"

namespace {

const char kNodelist[] =
    ";A Fuzz nodelist\r\n"
    "Zone,2,Zone_Two,Somewhere,Zed_Coordinator,-Unpublished-,300,CM\r\n"
    "Host,5020,Net_5020,Town,Host_Sysop,7-095-000-0000,9600,CM,XA\r\n"
    ",52,Some_BBS,Town,Ann_Smith,7-095-111-1111,33600,CM,V34\r\n"
    "Hub,100,Hub_BBS,Town,Bob_Jones,-Unpublished-,300\r\n"
    "Point,1,Home,Town,Ann_Smith\r\n"
    "Pvt,7,Private,Elsewhere,Carl\r\n"
    "\x1A";

struct Fixture {
  std::string nodelist, index;
  uint16_t wDate = 0, wTime = 0;
  uint32_t cbFile = 0;
};

const Fixture& Setup() {
  static Fixture f = [] {
    InitFuzzTarget();
    Fixture x;
    x.nodelist = WriteScratchFile("NODELIST.TXT", reinterpret_cast<const uint8_t*>(kNodelist),
                                  sizeof kNodelist - 1);
    x.index = ScratchPath("FUZZ.NDX");
    uint64_t cb = 0;
    if (!GetFileStamp(x.nodelist.c_str(), &cb, &x.wDate, &x.wTime)) std::abort();
    x.cbFile = static_cast<uint32_t>(cb);
    return x;
  }();
  return f;
}

void Exercise(zdz_index* idx, zdz_matches* m) {
  const size_t n = zdz_count(m);
  for (size_t i = 0; i < n && i < 64; ++i) {
    zdz_fields f;
    if (zdz_read_fields(idx, m, i, &f) == ZDZ_OK && std::strlen(f.line) > (1u << 20)) std::abort();
  }
  zdz_free_matches(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Fixture& fx = Setup();
  std::vector<uint8_t> bytes(data, data + size);
  // The first descriptor, when the header places one inside the input.
  if (size >= INDEX_HEADER_SIZE) {
    const uint64_t off = GetU16(bytes.data());
    if (off + NODELIST_DESC_SIZE <= size) {
      uint8_t* d = bytes.data() + off;
      std::memset(d, 0, DESC_PATH_SIZE);
      std::memcpy(d, fx.nodelist.c_str(), fx.nodelist.size());
      PutU16(d + desc_off::wFileDate, fx.wDate);
      PutU16(d + desc_off::wFileTime, fx.wTime);
      PutU32(d + desc_off::cbFile, fx.cbFile);
    }
  }
  WriteScratchFile("FUZZ.NDX", bytes.data(), bytes.size());

  zdz_index* idx = nullptr;
  if (zdz_open(fx.index.c_str(), 0, &idx) == ZDZ_OK) {
    // Single addresses first: they search the file itself until a range
    // query has the sections read whole.
    const char* queries[] = {"2:5020/52", "2:5020/100.1", "2:5020/7", "*", "5020/52", "2:5020/*", "2:*"};
    for (const char* q : queries) {
      zdz_matches* m = nullptr;
      if (zdz_find_address(idx, q, ZDZ_FIND_BOSS, &m) == ZDZ_OK) Exercise(idx, m);
    }
    const char* names[] = {"Ann Smith", "ann_smith", "", "Carl"};
    for (const char* name : names) {
      zdz_matches* m = nullptr;
      if (zdz_find_name(idx, name, &m) == ZDZ_OK) Exercise(idx, m);
    }
    zdz_matches* m = nullptr;
    if (zdz_search_name(idx, "sm", &m) == ZDZ_OK) Exercise(idx, m);
    for (unsigned k = 0; k < zdz_file_count(idx); ++k) {
      if (zdz_file_path(idx, k) == nullptr) std::abort();
    }
  }
  (void)zdz_error(idx);
  zdz_close(idx);
  return 0;
}
