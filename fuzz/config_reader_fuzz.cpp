// The configuration reader over any file: every keyword, path and number,
// with the files the configuration names missing or present. Give the
// fuzzer absolute paths: it works in a scratch directory.
#include <cstdint>
#include <string>

#include "config/config_reader.h"
#include "driver/run_state.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitFuzzTarget(true);
  static const std::string list = [] {
    const char text[] = "Zone,1,Zone_One,Somewhere,Sysop_Name,-Unpublished-,300\n";
    return WriteScratchFile("NODELIST.001", reinterpret_cast<const uint8_t*>(text), sizeof text - 1);
  }();
  const std::string cfg = WriteScratchFile("FUZZ.CFG", data, size);
  {
    Console con;
    IndexConfig index;
    index.header = MakeDefaultIndexHeader();
    ConfigState config(con, index);
    try {
      ReadConfigFile(config, cfg.c_str());
    } catch (const FatalEnd&) {
    }
  }
  return 0;
}
