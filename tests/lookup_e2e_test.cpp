// zeduzuv-lookup and the C library under it, run on the example network:
// every query form and output format, the exit statuses, where the index is
// found, and each way an index can be unusable.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_harness.h"
#include "index/index_format.h"
#include "util/platform/shared_open.h"
#include "zeduzuv/zeduzuv.h"

namespace {

namespace fs = std::filesystem;

// Nodelist dates are local times: the tests read them in the zone that the
// programs they run are given (TZ=UTC), whatever this machine's zone is.
const bool kUtc = [] {
  SetEnvVar("TZ", "UTC");
  tzset();
  return true;
}();

const std::string kExamples = ZEDUZUV_EXAMPLES_DIR;
const std::string kKanalhaus =
    ",7,Kanalhaus_BBS,Brackwater,Bernd_Osterkamp,49-555-241-0707,33600,CM,XA,V34,IBN";

size_t LineCount(const std::string& text) { return CountOf(text, "\n"); }

// A file of the directory as the programs name it: its full path.
std::string FullName(const TempDir& dir, const std::string& name) { return JoinPath(CanonicalDir(dir), name); }

// s as the inside of a JSON string (Windows paths hold backslashes).
std::string JsonText(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\\' || ch == '"') out += '\\';
    out += ch;
  }
  return out;
}

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

// The example nodelist and pointlist compiled into OUT.NDX in a fresh directory.
class Lookup : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("NODELIST.347", ReadWholeFile(kExamples + "/nodelist.347"));
    dir_.Write("POINTS.LST", ReadWholeFile(kExamples + "/points.lst"));
    dir_.Write("ZEDUZUV.CFG", "NODEINDEX OUT.NDX\nNODELIST NODELIST.347 2\nPOINTLIST POINTS.LST 2\n");
    const RunResult r = RunZeduzuv(dir_, {"/F"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
  }

  RunResult Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                const std::string& cwd = "", const std::string& program = ZEDUZUV_LOOKUP_BINARY) {
    RunOptions options;
    options.program = program;
    options.args = args;
    options.env = env;
    options.cwd = cwd;
    return RunProgramIn(dir_, options);
  }
  RunResult RunI(std::vector<std::string> args) {
    args.insert(args.begin(), {"-I", "OUT.NDX"});
    return Run(args);
  }

  TempDir dir_;
};

TEST_F(Lookup, QueryForms) {
  struct Row {
    std::vector<std::string> args;
    int exitCode;
    size_t lines;
    std::string inOut;  // a text the output holds
    std::string inErr;
  };
  const Row rows[] = {
      {{"2:2410/7"}, 0, 1, "Kanalhaus BBS", ""},
      {{"2:2410/7.5"}, 0, 1, "2:2410/7.5  point  Night Shift Terminal", ""},
      {{"2410/7"}, 0, 1, "Bernd Osterkamp", ""},
      {{"2:2410/7.*"}, 0, 4, "Osterkamp Home", ""},
      {{"2:2410/*"}, 0, 16, "Brackwater Net", ""},
      {{"2:2410"}, 0, 16, "Brackwater Net", ""},
      {{"2:*"}, 0, 64, "Europe Central Coordination", ""},
      {{"*"}, 0, 119, "Northern Reach Coordination", ""},
      {{"5047/13.*"}, 0, 4, "Lapteva Home", ""},
      {{"2:2410/7", "2:2410/100"}, 0, 2, "Kanalhaus BBS", ""},
      {{"2:2410/7", "2:9999/1"}, 1, 1, "Kanalhaus BBS", "nothing found for '2:9999/1'"},
      {{"2:2410/7.9"}, 1, 0, "", "nothing found for '2:2410/7.9'"},
      {{"--boss", "2:2410/7.9"}, 0, 1, "[boss of 2:2410/7.9]", ""},
      {{"--boss", "2:2410/7.5"}, 0, 1, "Night Shift Terminal", ""},
      {{"--name", "Ann Smith"}, 0, 10, "Driftwood Cafe BBS", ""},
      {{"--name", "ANN_SMITH"}, 0, 10, "Kuchnia Station", ""},
      {{"--name", "Ann Smit"}, 1, 0, "", "nothing found for 'Ann Smit'"},
      {{"--search", "osterk"}, 0, 3, "Lena Osterkamp", ""},
      {{"--search", "smith"}, 0, 10, "Tidewater BBS", ""},
      {{"--search", "mith"}, 1, 0, "", "nothing found for 'mith'"},
      {{"--exists", "2:2410/7"}, 0, 0, "", ""},
      {{"--exists", "2:2410/7", "2:9999/1"}, 1, 0, "", ""},
      {{"--raw", "2:2410/7"}, 0, 1, kKanalhaus + "\n", ""},
      {{"--json", "2:2410/7"}, 0, 1, "\"zone\":2,\"net\":2410,\"node\":7,\"point\":0", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    const RunResult r = RunI(row.args);
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    EXPECT_EQ(LineCount(r.out), row.lines) << r.out;
    EXPECT_NE(r.out.find(row.inOut), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(row.inErr), std::string::npos) << r.err;
    if (row.inErr.empty()) {
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(Lookup, UsageErrors) {
  const std::vector<std::vector<std::string>> rows = {
      {},
      {"2:24x"},
      {"5020"},
      {"2:5020/52.1.2"},
      {"2:70000/1"},
      {"2:5020/*/1"},
      {""},
      {"--raw", "--json", "2:2410/7"},
      {"--codepage", "koi8", "--json", "*"},
      {"--wait", "x", "*"},
      {"--bogus", "*"},
      {"-I"},
      {"--name", ""},
  };
  for (const auto& args : rows) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const RunResult r = RunI(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("zeduzuv-lookup: ", 0), 0u) << r.err;
    if (args.size() == 1 && args[0].rfind("-", 0) != 0) {
      EXPECT_NE(r.err.find("malformed address: '" + args[0] + "'"), std::string::npos);
    }
  }
  const RunResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Exit status: 0 when every query matched"), std::string::npos);
  const RunResult version = Run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "zeduzuv-lookup 0.43\n");
}

TEST_F(Lookup, OutputFormats) {
  EXPECT_EQ(RunI({"--raw", "2:2410/7"}).out, kKanalhaus + "\n");
  const std::string path = JsonText(FullName(dir_, "POINTS.LST"));
  EXPECT_EQ(RunI({"--json", "--boss", "2:2410/7.5", "2:2410/7.9"}).out,
            "{\"zone\":2,\"net\":2410,\"node\":7,\"point\":5,\"address\":\"2:2410/7.5\",\"kind\":\"point\","
            "\"system\":\"Night Shift Terminal\",\"location\":\"Brackwater\",\"sysop\":\"Ann Smith\","
            "\"phone\":\"-Unpublished-\",\"speed\":\"300\",\"flags\":[{\"name\":\"MO\",\"value\":\"\"}],"
            "\"user_flags\":[],\"region\":24,\"hub\":null,"
            "\"online\":{\"cm\":false,\"icm\":false,\"windows\":[],\"mail_hour\":null},\"mail_only\":true,"
            "\"listed_only\":false,\"file_requests\":null,\"email\":[],\"internet\":[],\"file\":\"" + path + "\","
            "\"line\":\",5,Night_Shift_Terminal,Brackwater,Ann_Smith,-Unpublished-,300,MO\"}\n"
            "{\"zone\":2,\"net\":2410,\"node\":7,\"point\":0,\"address\":\"2:2410/7\",\"kind\":\"node\","
            "\"system\":\"Kanalhaus BBS\",\"location\":\"Brackwater\",\"sysop\":\"Bernd Osterkamp\","
            "\"phone\":\"49-555-241-0707\",\"speed\":\"33600\",\"flags\":[{\"name\":\"CM\",\"value\":\"\"},"
            "{\"name\":\"XA\",\"value\":\"\"},{\"name\":\"V34\",\"value\":\"\"},{\"name\":\"IBN\",\"value\":\"\"}],"
            "\"user_flags\":[],\"region\":24,\"hub\":null,"
            "\"online\":{\"cm\":true,\"icm\":false,\"windows\":[],\"mail_hour\":null},\"mail_only\":false,"
            "\"listed_only\":false,\"file_requests\":\"XA\",\"email\":[],\"internet\":[],\"file\":\"" +
                JsonText(FullName(dir_, "NODELIST.347")) + "\",\"line\":\"" + kKanalhaus + "\","
            "\"boss_of\":\"2:2410/7.9\"}\n");
  // Columns as wide as their widest entry.
  EXPECT_EQ(RunI({"2:2410/7.*"}).out.substr(0, 120),
            std::string("2:2410/7    node   Kanalhaus BBS         Brackwater  Bernd Osterkamp  "
                        "49-555-241-0707  33600  CM,XA,V34,IBN\n2:2410/7.1  point  Osterkamp Home")
                .substr(0, 120));
}

// As the compiler's, the console is written in text mode: CR LF on Windows.
TEST_F(Lookup, ConsoleLinesEndAsTheCompilersDo) {
  ONLY_ON_WINDOWS("POSIX writes LF");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"2:2410/*"},
                                               std::vector<std::string>{"--raw", "2:2410/*"},
                                               std::vector<std::string>{"--json", "2:2410/*"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const RunResult r = RunI(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountOf(r.rawOut, "\n"), 16u);
    EXPECT_EQ(CountOf(r.rawOut, "\r\n"), 16u) << r.rawOut;
  }
}

TEST_F(Lookup, JsonDecodesTheCodePage) {
  // Ivan Petrov in code page 866, a quote and a control character.
  dir_.Write("RU.LST", "Zone,7,Zona,Moskva,\x88\xA2\xA0\xAD_\x8F\xA5\xE2\xE0\xAE\xA2,-,300,\"Q\"\x01\r\n");
  dir_.Write("RU.CFG", "NODEINDEX RU.NDX\nNODELIST RU.LST 7\n");
  ASSERT_EQ(RunZeduzuv(dir_, {"/F", "/CRU.CFG"}).exitCode, 0);
  const RunResult cp866 = Run({"-I", "RU.NDX", "--json", "--codepage", "cp866", "7:7/0"});
  EXPECT_EQ(cp866.exitCode, 0);
  EXPECT_NE(cp866.out.find("\"sysop\":\"Иван Петров\""), std::string::npos) << cp866.out;
  EXPECT_NE(cp866.out.find("\"flags\":[{\"name\":\"\\\"Q\\\"\\u0001\",\"value\":\"\"}]"), std::string::npos)
      << cp866.out;
  const RunResult cp437 = Run({"-I", "RU.NDX", "--json", "7:7/0"});
  EXPECT_NE(cp437.out.find("\"sysop\":\"êóá¡ ÅÑΓα«ó"), std::string::npos) << cp437.out;
  EXPECT_TRUE(IsValidUtf8(cp866.out));
  EXPECT_TRUE(IsValidUtf8(cp437.out));
}

TEST_F(Lookup, IndexFoundAsTheCompilerFindsIt) {
  // The configuration in the current directory names OUT.NDX.
  EXPECT_EQ(Run({"2:2410/7"}).exitCode, 0);
  // -C and ZYLCFG name another configuration, whose index lacks the node.
  dir_.Write("EMPTY.CFG", "NODEINDEX EMPTY.NDX\n");
  ASSERT_EQ(RunZeduzuv(dir_, {"/F", "/CEMPTY.CFG"}).exitCode, 0);
  EXPECT_EQ(Run({"-C", "empty", "2:2410/7"}).exitCode, 1);
  EXPECT_EQ(Run({"2:2410/7"}, {{"ZYLCFG", "EMPTY.CFG"}}).exitCode, 1);
  EXPECT_EQ(Run({"-C", "EMPTY.CFG", "-I", "out", "2:2410/7"}).exitCode, 0);
  const RunResult missing = Run({"-C", "NONE.CFG", "2:2410/7"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("can't locate configuration file: "), std::string::npos) << missing.err;

  // Beside the program: its configuration, else its ZEDUZUV.NDX.
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "elsewhere");
  const std::string program = dir_ / (kOnWindows ? "bin/zeduzuv-lookup.exe" : "bin/zeduzuv-lookup");
  fs::copy_file(ZEDUZUV_LOOKUP_BINARY, program);
  dir_.Write("bin/ZEDUZUV.CFG", "NODEINDEX " + (dir_ / "OUT.NDX") + "\n");
  EXPECT_EQ(Run({"2:2410/7"}, {}, dir_ / "elsewhere", program).exitCode, 0);
  fs::remove(dir_ / "bin/ZEDUZUV.CFG");
  const RunResult none = Run({"2:2410/7"}, {}, dir_ / "elsewhere", program);
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find(NativeSeparators("/BIN/ZEDUZUV.NDX")), std::string::npos) << none.err;
  fs::copy_file(dir_ / "OUT.NDX", dir_ / "bin/ZEDUZUV.NDX");
  EXPECT_EQ(Run({"2:2410/7"}, {}, dir_ / "elsewhere", program).exitCode, 0);
}

TEST_F(Lookup, BusyWhileABuildHoldsTheIndex) {
  // A build holds the index exclusively.
  FILE* held = OpenShared((dir_ / "OUT.NDX").c_str(), "r+b", SH_DENYRW);
  ASSERT_NE(held, nullptr);
  const auto start = std::chrono::steady_clock::now();
  const RunResult busy = RunI({"--wait", "1", "2:2410/7"});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(busy.exitCode, 2);
  EXPECT_EQ(busy.err, "zeduzuv-lookup: index is busy\n");
  EXPECT_GE(seconds, 0.9);  // one retry, a second later

  // Released while the program retries: it reads the index.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::fclose(held);
  });
  const RunResult waited = RunI({"--wait", "5", "2:2410/7"});
  release.join();
  EXPECT_EQ(waited.exitCode, 0) << waited.err;
  EXPECT_NE(waited.out.find("Kanalhaus BBS"), std::string::npos);
}

TEST_F(Lookup, InterruptedBuildIsIncomplete) {
  std::string index = dir_.Read("OUT.NDX");
  index.replace(0, INDEX_HEADER_SIZE, INDEX_HEADER_SIZE, '\0');
  dir_.Write("OUT.NDX", index);
  const RunResult r = RunI({"2:2410/7"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "zeduzuv-lookup: index is incomplete: run zeduzuv\n");
  dir_.Write("OUT.NDX", "");  // cut before the header was written
  EXPECT_EQ(RunI({"2:2410/7"}).err, "zeduzuv-lookup: index is incomplete: run zeduzuv\n");
}

TEST_F(Lookup, NodelistChangedAfterTheBuild) {
  const std::string stale =
      "zeduzuv-lookup: index is out of date for " + FullName(dir_, "POINTS.LST") + ": run zeduzuv\n";
  const long long mtime = MtimeOf(dir_ / "POINTS.LST");
  ASSERT_GE(mtime, 0);
  // Another write time, same size.
  dir_.SetMtime("POINTS.LST", mtime + 60);
  RunResult r = RunI({"2:2410/7.5"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, stale);
  EXPECT_EQ(RunI({"--exists", "2:2410/7.5"}).exitCode, 2);
  // The same time, another size.
  dir_.Write("POINTS.LST", dir_.Read("POINTS.LST") + ";\r\n");
  dir_.SetMtime("POINTS.LST", mtime);
  r = RunI({"--name", "Ann Smith"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, stale);
  // The nodelist itself is still good.
  EXPECT_EQ(RunI({"2:2410/7"}).exitCode, 0);
  fs::remove(dir_ / "NODELIST.347");
  r = RunI({"2:2410/7"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("can't open "), std::string::npos) << r.err;
}

TEST_F(Lookup, DamagedIndexesAreNamed) {
  const std::string sound = dir_.Read("OUT.NDX");
  const size_t desc0 = INDEX_HEADER_SIZE;
  const size_t desc1 = desc0 + NODELIST_DESC_SIZE;
  const size_t sections = desc1 + NODELIST_DESC_SIZE;
  const size_t nodeIndex0 = sections + HASH_SIZE;
  const size_t cNodes0 = GetU32(reinterpret_cast<const uint8_t*>(&sound[desc0 + desc_off::cNodes]));
  const size_t addrIndex0 = nodeIndex0 + NODE_ENTRY_SIZE * cNodes0;
  struct Row {
    std::string what;
    std::string (*damage)(std::string, size_t);
    size_t at;
    std::string expected;
    std::string query = "*";  // a single address is searched in the file itself
  };
  auto cut = [](std::string f, size_t n) { return f.substr(0, n); };
  auto set16 = [](std::string f, size_t at) { f[at] = '\x77'; f[at + 1] = '\x07'; return f; };
  auto flip = [](std::string f, size_t at) { f[at] = static_cast<char>(f[at] ^ 0x40); return f; };
  const Row rows[] = {
      {"shorter than a header", cut, 40, "shorter than the index header"},
      {"cut in the descriptors", cut, desc1 + 10, "descriptor 1 lies beyond the end of the file"},
      {"cut in the sections", cut, addrIndex0 + 6, "run past the end of the file"},
      {"one byte short", cut, sound.size() - 1, "run past the end of the file"},
      {"a byte too many", [](std::string f, size_t) { return f + '\0'; }, 0, "the index ends at"},
      {"another magic", flip, hdr_off::achMagic, "no ZYLN magic"},
      {"another version", flip, hdr_off::wVersion + 1, "format version 0.107"},
      {"another header size", set16, hdr_off::cbHeader, "header size 1911"},
      {"a path without an end", [](std::string f, size_t at) {
         f.replace(at, DESC_PATH_SIZE, DESC_PATH_SIZE, 'A');
         return f;
       }, desc0, "descriptor 0: path without an end"},
      {"another hash size", set16, desc0 + desc_off::cHashSize, "hash size 1911"},
      {"a section moved", flip, desc1 + desc_off::offHashCount + 1, "descriptor 1: hash-count table at"},
      {"a node count too large", set16, desc0 + desc_off::cNodes + 2, "descriptor 0: address index at"},
      {"a bucket count changed", flip, sections + 5, "the hash counts add up to"},
      {"an address value between entries", flip, addrIndex0 + 4, "not an entry of the node index"},
      {"a line offset past the nodelist", [](std::string f, size_t at) {
         for (size_t i = 0; i < 4; ++i) f[at + i] = '\x7F';
         return f;
       }, nodeIndex0 + entry_off::offLine, "past the end of"},
      {"every address value between entries", [](std::string f, size_t at) {
         for (size_t i = at; i + 4 <= f.size(); i += 4) f[i] = '\x0F';
         return f;
       }, addrIndex0, "not an entry of the node index", "2:2410/7"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    dir_.Write("BAD.NDX", row.damage(sound, row.at));
    const RunResult r = Run({"-I", "BAD.NDX", row.query});
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_NE(r.err.find(row.expected), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  }
}

// Every length and many random faults through the library: a status, never a crash.
TEST_F(Lookup, TruncatedAndCorruptedIndexesNeverCrashTheLibrary) {
  const std::string sound = dir_.Read("OUT.NDX");
  const std::string path = dir_ / "BAD.NDX";
  auto exercise = [&](const std::string& bytes) {
    dir_.Write("BAD.NDX", bytes);
    zdz_index* idx = nullptr;
    const int rc = zdz_open(path.c_str(), 0, &idx);
    EXPECT_TRUE(rc == ZDZ_OK || rc == ZDZ_E_DAMAGED || rc == ZDZ_E_INCOMPLETE) << rc;
    EXPECT_NE(zdz_error(idx), nullptr);
    if (rc == ZDZ_OK) {
      // Single addresses first: they search the file itself until the
      // sections are read whole.
      for (const char* q : {"2:2410/7", "2:2410/7.9", "*", "2410/7.9"}) {
        zdz_matches* m = nullptr;
        if (zdz_find_address(idx, q, ZDZ_FIND_BOSS, &m) != ZDZ_OK) continue;
        for (size_t i = 0; i < zdz_count(m); ++i) {
          zdz_fields f;
          (void)zdz_read_fields(idx, m, i, &f);
        }
        zdz_free_matches(m);
      }
      zdz_matches* m = nullptr;
      if (zdz_find_name(idx, "Ann Smith", &m) == ZDZ_OK) zdz_free_matches(m);
    }
    zdz_close(idx);
  };
  for (size_t n = 0; n < sound.size(); n += 7) exercise(sound.substr(0, n));
  std::mt19937 random(12);
  for (int i = 0; i < 400; ++i) {
    std::string bytes = sound;
    const int cFaults = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < cFaults; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
    exercise(bytes);
  }
}

TEST_F(Lookup, CExampleProgram) {
  RunResult r = Run({"OUT.NDX", "2:2410/7.9"}, {}, "", ZEDUZUV_C_EXAMPLE);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "2:2410/7.0 Kanalhaus BBS, Brackwater, Bernd Osterkamp\n");
  r = Run({"OUT.NDX", "2:9999/1"}, {}, "", ZEDUZUV_C_EXAMPLE);
  EXPECT_EQ(r.exitCode, 1);
  r = Run({"NONE.NDX", "2:2410/7"}, {}, "", ZEDUZUV_C_EXAMPLE);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("can't open"), std::string::npos);
}

}  // namespace
