// Real nodelists and pointlists: each compiles, its index is sound, and every
// entry is the line that a plain reading of the file says it is, found both
// by its address and by its sysop's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "index/index_reader.h"
#include "index/sysop_name.h"
#include "e2e_harness.h"
#include "util/net_addr.h"
#include "zeduzuv/zeduzuv.h"
#include "index_file_check.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRealDir = SharedDataPath("real");

struct RealFile {
  const char* path;     // below the folder of real files
  const char* keyword;  // NODELIST or POINTLIST
  uint16_t defZone;
  uint32_t cNodes;  // as counted by the folder's notes
};

void PrintTo(const RealFile& f, std::ostream* os) { *os << f.path << " as " << f.keyword; }

const RealFile kRealFiles[] = {
    {"fidonet-1996-1997/nodelist.362", "NODELIST", 0, 33699},
    {"fidonet-1996-1997/nodelist.003", "NODELIST", 0, 33583},
    {"fidonet-2025-z2daily/nodelist.006", "NODELIST", 0, 1197},
    {"fidonet-1986/nodelist.276", "NODELIST", 0, 1209},
    {"r50-net5020/net5020.ndl", "NODELIST", 2, 836},
    {"r50-net5020/pnt5020.ndl", "POINTLIST", 2, 765},
    {"r48-pointlist/R48PNT", "POINTLIST", 0, 0},
    {"r48-pointlist/R48PNT", "NODELIST", 0, 1},
};

// What the compiler should file for one line, worked out independently.
struct ModelEntry {
  NetAddr addr;
  uint8_t bType;
  uint32_t offLine;
  std::string line;  // without its line end
  std::string name;  // underscores read as blanks
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

// The entries of a nodelist without zone filters, for lines shorter than 255
// characters and keywords of the nodelist format.
std::vector<ModelEntry> ModelOf(const std::string& data, uint16_t defZone, bool fPointlist) {
  const std::string text = data.substr(0, data.find('\x1a'));
  std::vector<ModelEntry> entries;
  NetAddr cur = {defZone, 0, 0, 0};
  bool fBoss = false;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    const uint32_t offLine = static_cast<uint32_t>(start);
    start = end + 1;
    if (end < text.size() && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line[0] == ' ') continue;

    std::vector<std::string> f = Fields(line);
    f.resize(std::max<size_t>(f.size(), 5));
    std::string key = f[0];
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const uint16_t n = static_cast<uint16_t>(std::atoi(f[1].c_str()));
    uint8_t bType = 0;
    bool fIndexed = !fPointlist;
    if (key == "ZONE") {
      cur = {n, n, 0, 0};
      fBoss = false;
      bType = 0x01;
    } else if (key == "REGION" || key == "HOST") {
      cur = {cur.zone, n, 0, 0};
      fBoss = false;
      bType = key == "HOST" ? 0x04 : 0x02;
    } else if (key == "BOSS") {
      cur.zone = defZone;
      if (ParseNetAddr(&cur, f[1].c_str()) != nullptr) fBoss = true;
      continue;
    } else if (key == "POINT" || (key.empty() && fBoss)) {
      cur.point = n;
      bType = 0x80;
      fIndexed = true;
    } else {
      cur.node = n;
      cur.point = 0;
      bType = key.empty()     ? 0x00
              : key == "HUB"  ? 0x08
              : key == "HOLD" ? 0x10
              : key == "DOWN" ? 0x20
                              : 0x40;
    }
    if (!fIndexed) continue;
    std::string name = f[4];
    std::replace(name.begin(), name.end(), '_', ' ');
    entries.push_back({cur, bType, offLine, line, name});
  }
  return entries;
}

std::string AddrText(const NetAddr& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) + "." +
         std::to_string(a.point);
}

bool Contains(const std::vector<IndexedNode>& found, uint32_t offEntry) {
  return std::any_of(found.begin(), found.end(),
                     [&](const IndexedNode& n) { return n.offEntry == offEntry; });
}

TEST(RealNodelists, EveryFileOfTheFolderIsCovered) {
  if (!fs::is_directory(kRealDir)) {
    GTEST_SKIP() << "needs the real nodelists of the shared data folder, absent here: " << kRealDir;
  }
  std::set<std::string> covered;
  for (const RealFile& f : kRealFiles) covered.insert(f.path);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(kRealDir)) {
    if (!e.is_regular_file() || e.path().filename() == "SOURCES.md") continue;
    EXPECT_TRUE(covered.count(fs::relative(e.path(), kRealDir).generic_string()))
        << e.path() << " has no row in kRealFiles";
  }
}

class RealNodelists : public ::testing::TestWithParam<RealFile> {};

TEST_P(RealNodelists, EveryEntryIsFoundByAddressAndByName) {
  const RealFile& file = GetParam();
  if (!fs::is_directory(kRealDir)) {
    GTEST_SKIP() << "needs the real nodelists of the shared data folder, absent here: " << kRealDir;
  }
  const fs::path source = fs::canonical(kRealDir / file.path);
  const std::string data = ReadWholeFile(source.string());
  ASSERT_FALSE(data.empty());

  TempDir dir;
  // A name without an extension would mean a series: such a file is
  // compiled from a copy with one (in lower case, as on many disks).
  std::string path = source.string();
  if (!source.has_extension()) {
    path = dir / "copy.lst";
    dir.Write("copy.lst", data);
  }
  dir.Write("ZEDUZUV.CFG", "NODEINDEX OUT.NDX\n" + std::string(file.keyword) + " " + path + " " +
                               std::to_string(file.defZone) + "\n");
  const RunResult r = RunZeduzuv(dir, {"/F"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(CountOf(r.out, "\a!"), 0u);
  EXPECT_EQ(CountOf(r.out, "* "), 0u);

  IndexReader index;
  ASSERT_TRUE(index.Open(dir / "OUT.NDX")) << index.Error();
  EXPECT_EQ(CheckIndexFile(dir / "OUT.NDX"), std::vector<std::string>{});
  ASSERT_EQ(index.Descriptors().size(), 1u);
  ASSERT_EQ(index.Descriptors()[0].cNodes, file.cNodes);

  // The index holds exactly the model's entries, each at its line.
  std::vector<ModelEntry> model =
      ModelOf(data, file.defZone, file.keyword == std::string("POINTLIST"));
  ASSERT_EQ(model.size(), file.cNodes);
  const std::vector<NodeEntry> nodes = IndexNodeIndex(dir / "OUT.NDX", 0);
  ASSERT_EQ(nodes.size(), model.size());
  std::vector<uint32_t> order(nodes.size());
  for (uint32_t j = 0; j < order.size(); ++j) order[j] = j;
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return nodes[a].offLine < nodes[b].offLine; });

  size_t cFaults = 0;
  for (size_t i = 0; i < model.size() && cFaults < 10; ++i) {
    const ModelEntry& want = model[i];
    const uint32_t j = order[i];
    const NodeEntry& got = nodes[j];
    const uint32_t offEntry = static_cast<uint32_t>(NODE_ENTRY_SIZE * j);
    const std::string where = "line at " + std::to_string(want.offLine) + ": " + want.line;
    std::string line;
    const bool fOk = got.offLine == want.offLine && CompareNetAddr(&got.addr, &want.addr) == 0 &&
                     got.bType == want.bType && index.ReadLine(0, got.offLine, &line) &&
                     line == want.line && SysopNameOfLine(line) == want.name &&
                     Contains(index.FindByAddress(0, want.addr), offEntry) &&
                     Contains(index.FindByName(0, want.name, true), offEntry);
    if (!fOk) {
      ++cFaults;
      ADD_FAILURE() << where << "\n  indexed as " << AddrText(got.addr) << " type "
                    << int{got.bType} << " at " << got.offLine << ", expected "
                    << AddrText(want.addr) << " type " << int{want.bType}
                    << "\n  read back: " << line
                    << "\n  by address: " << Contains(index.FindByAddress(0, want.addr), offEntry)
                    << ", by name: " << Contains(index.FindByName(0, want.name, true), offEntry);
    }
  }

  // The same entries through the C library that the look-up program uses:
  // by address with the line read back, and by sysop name.
  zdz_index* idx = nullptr;
  ASSERT_EQ(zdz_open((dir / "OUT.NDX").c_str(), 0, &idx), ZDZ_OK) << zdz_error(idx);
  // Held for the whole batch, as zeduzuv-lookup holds it for its run.
  ASSERT_EQ(zdz_hold(idx), ZDZ_OK) << zdz_error(idx);
  auto holds = [](zdz_matches* m, uint32_t offLine) {
    for (size_t i = 0; i < zdz_count(m); ++i) {
      if (zdz_entry_at(m, i)->line_offset == offLine && zdz_entry_at(m, i)->file == 0) return i;
    }
    return zdz_count(m);
  };
  cFaults = 0;
  for (size_t i = 0; i < model.size() && cFaults < 10; ++i) {
    const ModelEntry& want = model[i];
    const zdz_address a = {want.addr.zone, want.addr.net, want.addr.node, want.addr.point};
    zdz_matches* byAddress = nullptr;
    zdz_matches* byName = nullptr;
    zdz_fields f{};
    const bool fOk = zdz_find(idx, &a, 0, &byAddress) == ZDZ_OK &&
                     holds(byAddress, want.offLine) < zdz_count(byAddress) &&
                     zdz_read_fields(idx, byAddress, holds(byAddress, want.offLine), &f) == ZDZ_OK &&
                     f.line == want.line && f.sysop == want.name &&
                     zdz_find_name(idx, want.name.c_str(), &byName) == ZDZ_OK &&
                     holds(byName, want.offLine) < zdz_count(byName);
    if (!fOk) {
      ++cFaults;
      ADD_FAILURE() << "line at " << want.offLine << ": " << want.line << "\n  " << zdz_error(idx);
    }
    zdz_free_matches(byAddress);
    zdz_free_matches(byName);
  }
  zdz_close(idx);
}

INSTANTIATE_TEST_SUITE_P(Real, RealNodelists, ::testing::ValuesIn(kRealFiles));

}  // namespace
