// The DOS text reader over any bytes, with a buffer size taken from the
// input: lines follow one another without a gap, and nothing is read past
// the data or a byte limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/dos_text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t cbBuffer = 1 + data[0] % 64;  // small buffers make lines span reads
  const uint64_t cbLimit = data[1] < 128 ? UINT64_MAX : (size - 2) * data[1] / 256;
  data += 2;
  size -= 2;
  FILE* pfile = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (size == 0 || pfile == nullptr) {
    if (pfile != nullptr) std::fclose(pfile);
    return 0;
  }
  DosTextReader reader(pfile, cbBuffer);
  reader.SetByteLimit(cbLimit);
  uint64_t offNext = 0;
  while (reader.ReadLine()) {
    if (reader.LineOffset() != offNext || reader.Tell() < reader.LineOffset()) std::abort();
    if (reader.Tell() > size || reader.Tell() > cbLimit) std::abort();
    if (reader.Body().size() > DosTextReader::KeepLimit()) std::abort();
    if (reader.PhysicalLength() > reader.Tell() - reader.LineOffset()) std::abort();
    // The body is the start of the line's raw bytes (CR LF read as LF).
    const std::string_view body = reader.Body();
    if (body.size() > 0 && std::memcmp(body.data(), data + reader.LineOffset(), body.size()) != 0) std::abort();
    offNext = reader.Tell();
  }
  std::fclose(pfile);
  return 0;
}
