// zeduzuv-lookup's output as other programs take it: a hostile nodelist
// exported for binkd, a DNS server and tables never yields a line binkd
// splits, a zone that does not load or a row that is not one; every output
// mode fails loudly when its writes fail; -o replaces a file only when the
// export changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_harness.h"

namespace {

namespace fs = std::filesystem;

// 63 INA hosts: a binkd line of them all would be far over 1,024 bytes.
std::string ManyHosts() {
  std::string flags;
  for (int i = 0; i < 63; ++i) {
    flags += ",INA:host" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".example.org";
  }
  return flags;
}

const std::string kLabel60(60, 'a');
const std::string kHostileList =
    "Zone,2,Europe,Brussels,ZC,-Unpublished-,300,CM,IBN,INA:zc.example.org\r\n"
    "Host,5020,Moscow,Moscow,NC,-Unpublished-,300,CM,IBN,INA:nc.example.org\r\n"
    ",1,Many_Hosts,Moscow,Sysop_A,-Unpublished-,300,CM,IBN" + ManyHosts() + "\r\n"
    ",2,Zeros,Moscow,Sysop_B,-Unpublished-,300,CM,IBN:010.001.002.003\r\n"
    ",3,Long_Root,Moscow,Sysop_C,-Unpublished-,300,CM,IBN,IRD:" + kLabel60 + "." + kLabel60 + "." + kLabel60 +
    "." + kLabel60 + "\r\n"
    ",4,Evil\x1B[31mBBS,Moscow,Sys\"op,-Unpublished-,300,CM,IBN,INA:evil.example.org,U,X\x7FY\r\n"
    "Zone,1,America,Here,ZC1,-Unpublished-,300,CM\r\n"
    "Host,124,Texas,Here,NC1,-Unpublished-,300,CM\r\n"
    ",5013,Port_Only,Here,Sysop_D,-Unpublished-,300,CM,ITN:2324,IBN:24555,IVM\r\n"
    "\x1A";

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool HasControl(const std::string& text, const std::string& allowed = "\n") {
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b < 0x20 || b == 0x7F) && allowed.find(ch) == std::string::npos) return true;
  }
  return false;
}

// The hostile list compiled into OUT.NDX; the configuration names the index
// in lower case, as a POSIX user writes it.
class LookupExport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("NODELIST.001", kHostileList);
    dir_.Write("ZEDUZUV.CFG", "NODEINDEX out.ndx\nNODELIST NODELIST.001 2\n");
    const RunResult r = RunZeduzuv(dir_, {"/F"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
  }
  RunResult Run(std::vector<std::string> args, const std::string& program = ZEDUZUV_LOOKUP_BINARY) {
    if (program == ZEDUZUV_LOOKUP_BINARY) args.insert(args.begin(), {"-C", "ZEDUZUV.CFG"});
    RunOptions options;
    options.program = program;
    options.args = args;
    return RunProgramIn(dir_, options);
  }
  // The look-up program run by the shell: script sees it as "$@".
  RunResult RunInShell(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> shellArgs = {"-c", script, "sh", ZEDUZUV_LOOKUP_BINARY, "-C", "ZEDUZUV.CFG"};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    return Run(shellArgs, "/bin/sh");
  }
  TempDir dir_;
};

TEST_F(LookupExport, BinkdLinesStayUnderBinkdsLimit) {
  const RunResult r = Run({"--export", "binkd"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = LinesOf(r.out);
  for (const std::string& line : lines) {
    SCOPED_TRACE(line.substr(0, 60));
    EXPECT_LT(line.size() + 1, 1024u);
    EXPECT_EQ(line.rfind("node ", 0), 0u);
    EXPECT_EQ(line.substr(line.size() - 2), " -");
    EXPECT_EQ(CountOf(line, " "), 3u);
    EXPECT_FALSE(HasControl(line));
  }
  EXPECT_FALSE(HasControl(r.out));
  // The many hosts: whole names as many as fit, the rest left out and said so.
  std::string many;
  for (const std::string& line : lines) {
    if (line.rfind("node 2:5020/1@fidonet ", 0) == 0) many = line;
  }
  ASSERT_FALSE(many.empty()) << r.out;
  const std::string hosts = many.substr(22, many.size() - 24);
  size_t cHosts = 0;
  for (size_t start = 0; start <= hosts.size(); ++cHosts) {
    size_t end = hosts.find(';', start);
    if (end == std::string::npos) end = hosts.size();
    const std::string host = hosts.substr(start, end - start);
    EXPECT_EQ(host.size(), 18u) << host;
    EXPECT_EQ(host.substr(6), ".example.org") << host;
    start = end + 1;
  }
  EXPECT_GT(cHosts, 40u);
  EXPECT_LT(cHosts, 63u);
  EXPECT_NE(r.err.find("zeduzuv-lookup: warning: 2:5020/1: " + std::to_string(63 - cHosts) +
                       " binkp hosts left out of the binkd node line: a line must stay under 1024 bytes\n"),
            std::string::npos)
      << r.err;
  // No address with leading zeros, no name longer than a DNS name may be:
  // neither is a host of its line, and binkd looks those nodes up under its
  // own root domain.
  EXPECT_NE(r.out.find("node 2:5020/2@fidonet * -\n"), std::string::npos);
  EXPECT_NE(r.out.find("node 2:5020/3@fidonet * -\n"), std::string::npos);
  EXPECT_EQ(r.out.find("010.001.002.003"), std::string::npos);
  // A port without a host keeps its port.
  EXPECT_NE(r.out.find("node 1:124/5013@fidonet *:24555 -\n"), std::string::npos) << r.out;
}

TEST_F(LookupExport, BinkdReadsOnlyNodeLines) {
  ONLY_ON_POSIX("binkd is a Debian program");
  const std::string binkd = InstalledTool("binkd");
  if (binkd.empty()) GTEST_SKIP() << "binkd is not installed (Debian package binkd)";
  const RunResult r = Run({"--export", "binkd"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  dir_.Write("nodes.inc", r.out);
  MakeDirs(dir_ / "in");
  MakeDirs(dir_ / "tmp");
  dir_.Write("binkd.cfg", "domain fidonet " + (dir_ / "out") + " 2\naddress 2:5020/9999@fidonet\n"
                          "sysname \"probe\"\nsysop \"probe\"\nlocation \"probe\"\nnodeinfo 115200,TCP,BINKP\n"
                          "inbound " + (dir_ / "in") + "\ntemp-inbound " + (dir_ / "tmp") + "\n"
                          "include " + (dir_ / "nodes.inc") + "\n");
  // -d: the configuration as binkd parsed it.
  const RunResult dump = Run({"-d", dir_ / "binkd.cfg"}, binkd);
  ASSERT_EQ(dump.exitCode, 0) << dump.out << dump.err;
  EXPECT_NE(dump.out.find("sysname                  \"probe\""), std::string::npos) << dump.out;
  // The node section: one entry per exported line, nothing else.
  std::vector<std::string> nodes;
  bool fInNodes = false;
  for (const std::string& line : LinesOf(dump.out)) {
    if (line.rfind("node ", 0) == 0) {
      fInNodes = true;
      continue;
    }
    if (fInNodes && line.rfind("    ", 0) != 0) break;
    if (fInNodes) nodes.push_back(line.substr(4, line.find(' ', 4) - 4));
  }
  EXPECT_EQ(nodes, (std::vector<std::string>{"1:124/5013@fidonet", "2:2/0@fidonet", "2:5020/0@fidonet",
                                             "2:5020/1@fidonet", "2:5020/2@fidonet", "2:5020/3@fidonet",
                                             "2:5020/4@fidonet"}))
      << dump.out;
  EXPECT_NE(dump.out.find("1:124/5013@fidonet   *:24555 -"), std::string::npos) << dump.out;
}

TEST_F(LookupExport, DnsZoneLeavesOutWhatWouldBreakIt) {
  const RunResult r = Run({"--export", "dns", "binkp.net"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(HasControl(r.out));
  EXPECT_NE(r.out.find("f1.n5020.z2 IN CNAME host00.example.org.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("f4.n5020.z2 IN CNAME evil.example.org.\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("010.001.002.003"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(kLabel60), std::string::npos) << r.out;
  // Neither is a host of its line: the nodes have no record but their own
  // name in this tree.
  EXPECT_EQ(r.out.find("f2.n5020.z2 "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("f3.n5020.z2 "), std::string::npos) << r.out;
  // A root so long that a node's name would pass 253 bytes.
  const std::string root = kLabel60 + "." + kLabel60 + "." + kLabel60 + "." + std::string(55, 'b') + ".net";
  const RunResult longRoot = Run({"--export", "dns", root, "2:5020/4", "2:2"});
  ASSERT_EQ(longRoot.exitCode, 0) << longRoot.err;
  EXPECT_NE(longRoot.out.find("; 2:5020/4: left out of the zone: its name would be longer than 253 bytes\n"),
            std::string::npos)
      << longRoot.out;
  EXPECT_NE(longRoot.out.find("f0.n2.z2 IN CNAME zc.example.org.\n"), std::string::npos) << longRoot.out;
  EXPECT_NE(longRoot.err.find("2:5020/4: left out of the zone"), std::string::npos);

  ONLY_ON_POSIX("named-checkzone is a Debian program (bind9-utils)");
  const std::string checker = InstalledTool("named-checkzone");
  if (checker.empty()) GTEST_SKIP() << "named-checkzone is not installed (Debian package bind9-utils)";
  dir_.Write("binkp.net.zone", r.out);
  const RunResult check = Run({"binkp.net", dir_ / "binkp.net.zone"}, checker);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  dir_.Write("long.zone", longRoot.out);
  const RunResult checkLong = Run({root, dir_ / "long.zone"}, checker);
  EXPECT_EQ(checkLong.exitCode, 0) << checkLong.out;
}

// The zone's serial is the index's time as on the disk: a newer index gives
// a greater serial, which secondary servers take.
TEST_F(LookupExport, DnsSerialIsTheIndexTime) {
  dir_.SetMtime("out.ndx", 1767225600);
  RunResult r = Run({"--export", "dns", "binkp.net"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("@ IN SOA localhost. hostmaster.localhost. ( 1767225600 "), std::string::npos) << r.out;
  ASSERT_EQ(RunZeduzuv(dir_, {"/F"}).exitCode, 0);
  dir_.SetMtime("out.ndx", 1767830400);
  r = Run({"--export", "dns", "binkp.net"});
  EXPECT_NE(r.out.find("( 1767830400 "), std::string::npos) << r.out;

  ONLY_ON_POSIX("named-checkzone is a Debian program (bind9-utils)");
  const std::string checker = InstalledTool("named-checkzone");
  if (checker.empty()) GTEST_SKIP() << "named-checkzone is not installed (Debian package bind9-utils)";
  dir_.Write("binkp.net.zone", r.out);
  const RunResult check = Run({"binkp.net", dir_ / "binkp.net.zone"}, checker);
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("serial 1767830400"), std::string::npos) << check.out;
}

TEST_F(LookupExport, CsvRowsAndFlags) {
  const RunResult r = Run({"--export", "csv", "2:5020/4", "2:5020/2"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // RFC 4180: every row ends in CR LF; no other control character, the
  // escape and DEL of the line shown as their pictures.
  EXPECT_EQ(CountOf(r.rawOut, "\r\n"), 3u);
  EXPECT_EQ(CountOf(r.rawOut, "\n"), 3u);
  EXPECT_FALSE(HasControl(r.rawOut, "\r\n"));
  EXPECT_NE(r.rawOut.find("2:5020/4,node,Evil\xE2\x90\x9B[31mBBS,Moscow,\"Sys\"\"op\","), std::string::npos)
      << r.rawOut;
  // flags: what JSON's "flags" lists; user_flags: what its "user_flags" lists.
  EXPECT_NE(r.rawOut.find(",\"CM,IBN,INA:evil.example.org\",X\xE2\x90\xA1Y\r\n"), std::string::npos) << r.rawOut;
  EXPECT_NE(r.rawOut.find(",\"CM,IBN:010.001.002.003\",\r\n"), std::string::npos) << r.rawOut;
  const RunResult json = Run({"--export", "json", "2:5020/4"});
  EXPECT_NE(json.out.find("\"flags\":[{\"name\":\"CM\",\"value\":\"\"},{\"name\":\"IBN\",\"value\":\"\"},"
                          "{\"name\":\"INA\",\"value\":\"evil.example.org\"}],"
                          "\"user_flags\":[{\"name\":\"X\\u007fY\",\"value\":\"\"}]"),
            std::string::npos)
      << json.out;
}

TEST_F(LookupExport, TableShowsControlCharactersEscaped) {
  RunResult r = Run({"2:5020/4"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(HasControl(r.out));
  EXPECT_NE(r.out.find("Evil\\x1B[31mBBS"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("U,X\\x7FY"), std::string::npos) << r.out;
  r = Run({"--raw", "2:5020/4"});
  EXPECT_NE(r.out.find("Evil\x1B[31mBBS"), std::string::npos) << r.out;
}

// Every output mode: a write that fails (a full disk, a reader gone) exits
// 1 with the reason, also when SIGPIPE does not end the program.
TEST_F(LookupExport, FailedWritesExitOne) {
  ONLY_ON_POSIX("needs /dev/full and a POSIX shell");
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
  const std::vector<std::vector<std::string>> modes = {
      {"2:5020/4"},          {"--raw", "*"},          {"--json", "*"},     {"--connect", "2:5020/4"},
      {"--export", "binkd"}, {"--export", "dns", "binkp.net"}, {"--export", "json"}, {"--export", "csv"},
      {"--help"},            {"--version"},
  };
  for (const auto& args : modes) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const RunResult full = RunInShell("trap '' PIPE; exec \"$@\" 2>&1 >/dev/full", args);
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_NE(full.out.find("zeduzuv-lookup: can't write standard output: No space left on device\n"),
              std::string::npos)
        << full.out;
    // A reader that is gone before the program writes.
    const RunResult gone = RunInShell("trap '' PIPE; exec 3>&1; { sleep 1; \"$@\" 2>&3; echo \"exit $?\" >&3; } | :",
                                      args);
    EXPECT_NE(gone.out.find("zeduzuv-lookup: can't write standard output: Broken pipe\nexit 1\n"),
              std::string::npos)
        << gone.out;
  }
}

// -o FILE: the export replaces FILE only when it changed, and never with a
// failed one.
TEST_F(LookupExport, OutputFileIsReplacedOnlyWhenChanged) {
  RunResult r = Run({"--export", "binkd", "-o", "nodes.inc"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string first = dir_.Read("nodes.inc");
  // The file's lines end in LF on every system; standard output is text.
  std::string printed = Run({"--export", "binkd"}).rawOut;
  if (kOnWindows) std::erase(printed, '\r');
  EXPECT_EQ(first, printed);

  // The same export again: nothing new, the file untouched.
  dir_.SetMtime("nodes.inc", 1767225600);
  const bool fLinked = !kOnWindows && [&] {
    std::error_code ec;
    fs::create_hard_link(dir_ / "nodes.inc", dir_ / "same.inc", ec);
    return !ec;
  }();
  r = Run({"--export", "binkd", "--output", "nodes.inc"});
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(MtimeOf(dir_ / "nodes.inc"), 1767225600);
  if (fLinked) {
    EXPECT_TRUE(fs::equivalent(dir_ / "nodes.inc", dir_ / "same.inc"));
  }

  // A file that holds more, or less, than the export is replaced.
  for (const std::string& old :
       {first + "node 9:9/9@fidonet * -\n", first.substr(0, first.size() - 1), std::string()}) {
    dir_.Write("nodes.inc", old);
    r = Run({"--export", "binkd", "-o", "nodes.inc"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dir_.Read("nodes.inc"), first);
  }
  if (fLinked) {
    EXPECT_FALSE(fs::equivalent(dir_ / "nodes.inc", dir_ / "same.inc"));
  }
  // Another export into the same file.
  r = Run({"--export", "dns", "binkp.net", "-o", "nodes.inc"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir_.Read("nodes.inc").rfind("; FidoNet nodes under binkp.net", 0), 0u);

  // A failed export: an index that cannot be read leaves the file as it was.
  dir_.Write("nodes.inc", first);
  dir_.Write("out.ndx", "");
  r = Run({"--export", "binkd", "-o", "nodes.inc"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("index is incomplete"), std::string::npos) << r.err;
  EXPECT_EQ(dir_.Read("nodes.inc"), first);
  // No temporary file is left behind.
  for (const std::string& name : dir_.List()) EXPECT_EQ(name.find(".nodes.inc"), std::string::npos) << name;

  // A folder that does not exist: the reason, exit 1.
  r = Run({"--export", "binkd", "-o", "none/nodes.inc"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("zeduzuv-lookup: can't create a temporary file "), std::string::npos) << r.err;
  // A folder this user may not write (root may write any: not tried then).
  MakeDirs(dir_ / "locked");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  std::error_code ec;
  const bool fLocked = !kOnWindows && !fs::create_directory(dir_ / "locked/probe", ec);
  if (fLocked) {
    r = Run({"--export", "binkd", "-o", "locked/nodes.inc"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Permission denied (permission: this user may not write the folder of locked/nodes.inc"),
              std::string::npos)
        << r.err;
  }
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
  // -o goes with --export only.
  r = Run({"-o", "nodes.inc", "2:5020/4"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--output goes with --export"), std::string::npos) << r.err;
}

}  // namespace
