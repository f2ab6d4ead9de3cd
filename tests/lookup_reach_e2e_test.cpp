// How to reach a node, as zeduzuv-lookup and the C library show it: the
// decoded fields of --json, --connect, and the exports for binkd, DNS
// servers and tables, on a small list; the DNS zone through
// named-checkzone when it is installed; the real 2025 list when present.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "zeduzuv/zeduzuv.h"

namespace {

namespace fs = std::filesystem;

// Each fixture test compiles this ten-entry list into an index in its own folder, runs the look-up
// program, the C example or the library on it, and compares what comes back, often as whole text.
// The entries are chosen one per case and the expectations count on their order as well as their
// fields, so a changed or moved line here breaks several tests. Tests that need other shapes
// compile a second list beside it and name that index with a further -I. The test on the real list
// stands outside the fixture and works out its expectation by parsing the list itself.
const std::string kList =
    "Zone,2,Europe,Brussels,Zone_Coordinator,-Unpublished-,300,CM,IBN,INA:zc.example.org,IRD:binkp.net\r\n"
    "Region,50,Russia,Moscow,Region_Coordinator,-Unpublished-,300,CM,IBN:rc.example.org:24555\r\n"
    "Host,5020,Moscow,Moscow,Net_Coordinator,-Unpublished-,300,CM,IBN,INA:nc.example.org\r\n"
    ",545,Gremlin,Moscow,Alexey_Vissarionov,-Unpublished-,300,CM,IBN,INA:fido.gremlin.ru,BEER:dark_lager,U,ENC\r\n"
    "Hub,100,Hub_Station,Moscow,Hub_Sysop,-Unpublished-,300,CM,IBN,ITN:60177,INA:hub.example.org\r\n"
    ",101,Literal,Moscow,Sysop_A,-Unpublished-,300,IBN:[2001:db8::5],IBN:192.0.2.5:24556\r\n"
    ",102,Nameless,Moscow,Sysop_B,-Unpublished-,300,MO,IBN\r\n"
    "Down,103,Gone,Moscow,Sysop_C,-Unpublished-,300,IBN,INA:down.example.org\r\n"
    "Hold,104,Away,Moscow,Sysop_D,-Unpublished-,300,IBN,INA:hold.example.org\r\n"
    ",105,Dialup,Moscow,Sysop_E,7-495-555-0105,33600,XA,V34,Tbc,#02\r\n"
    "\x1A";

// GoogleTest builds a new fixture object for each test, so a test may set the index's time or add
// lists to dir_ without touching what the others see.
class LookupReach : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("NODELIST.001", kList);
    // The number after the list's name is the zone for entries above any Zone line. Here the list
    // opens with its own Zone line; NOROOT.LST and HOSTILE.LST below have none and get zone 3 this
    // way.
    dir_.Write("ZEDUZUV.CFG", "NODEINDEX OUT.NDX\nNODELIST NODELIST.001 2\n");
    const RunResult r = RunZeduzuv(dir_, {"/F"});
    // A fatal failure in SetUp keeps the test body from running, so no test reads an index that
    // was not built.
    ASSERT_EQ(r.exitCode, 0) << r.out;
  }
  RunResult Run(std::vector<std::string> args, const std::string& program = ZEDUZUV_LOOKUP_BINARY) {
    // Just the look-up program gets the index option put in front. Other programs, such as
    // named-checkzone or the C example, receive args exactly as given. A test that passes its own
    // -I ends up with two, and counts on the later one being used.
    if (program == ZEDUZUV_LOOKUP_BINARY) args.insert(args.begin(), {"-I", "OUT.NDX"});
    RunOptions options;
    options.program = program;
    options.args = args;
    return RunProgramIn(dir_, options);
  }
  TempDir dir_;
};

TEST_F(LookupReach, JsonShowsTheDecodedFlags) {
  const RunResult r = Run({"--json", "2:5020/545", "2:5020/101", "2:5020/105"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string gremlin =
      "\"speed\":\"300\",\"flags\":[{\"name\":\"CM\",\"value\":\"\"},{\"name\":\"IBN\",\"value\":\"\"},"
      "{\"name\":\"INA\",\"value\":\"fido.gremlin.ru\"},{\"name\":\"BEER\",\"value\":\"dark_lager\"}],"
      "\"user_flags\":[{\"name\":\"ENC\",\"value\":\"\"}],\"region\":50,\"hub\":null,"
      "\"online\":{\"cm\":true,\"icm\":false,\"windows\":[],\"mail_hour\":null},\"mail_only\":false,"
      "\"listed_only\":false,\"file_requests\":null,\"email\":[],"
      "\"internet\":[{\"protocol\":\"binkp\",\"host\":\"fido.gremlin.ru\",\"port\":24554}],\"file\":";
  // Entry 545 stands above the Hub line in the list, so its hub is null although net 5020 has a
  // hub. Flags after the U go to user_flags, which is why ENC is not among the flags.
  EXPECT_NE(r.out.find(gremlin), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"line\":\",545,Gremlin,Moscow,Alexey_Vissarionov,-Unpublished-,300,CM,IBN,"
                       "INA:fido.gremlin.ru,BEER:dark_lager,U,ENC\""),
            std::string::npos);
  // This is 2:5020/101, which follows the Hub line and so belongs to hub 100.
  EXPECT_NE(r.out.find("\"region\":50,\"hub\":\"2:5020/100\""), std::string::npos) << r.out;
  // Two IBN fields give two endpoints in the order of the line. The first has no port and gets
  // binkp's default, 24554; the brackets around the IPv6 address are taken off in host.
  EXPECT_NE(r.out.find("\"internet\":[{\"protocol\":\"binkp\",\"host\":\"2001:db8::5\",\"port\":24554},"
                       "{\"protocol\":\"binkp\",\"host\":\"192.0.2.5\",\"port\":24556}]"),
            std::string::npos);
  // Entry 105 has no CM, so its hours come from its flags: Tbc is half past one to half past two,
  // as a lower-case letter adds thirty minutes to its hour, and #02 is the mail hour.
  EXPECT_NE(r.out.find("\"online\":{\"cm\":false,\"icm\":false,\"windows\":[\"01:30-02:30\"],\"mail_hour\":2},"
                       "\"mail_only\":false,\"listed_only\":false,\"file_requests\":\"XA\",\"email\":[],"
                       "\"internet\":[]"),
            std::string::npos);
  // The zone's own line: no region above it.
  EXPECT_NE(Run({"--json", "2:2/0"}).out.find("\"region\":null,\"hub\":null"), std::string::npos);
}

TEST_F(LookupReach, Connect) {
  struct Row {
    std::string address;
    int exitCode;
    std::string out, err;
  };
  // The hub's ITN:60177 holds a port and no host, so telnet borrows the INA host. The last two
  // rows both exit 1, but the message tells a listed node without an internet address from an
  // address that is not listed.
  const Row rows[] = {
      {"2:5020/100", 0, "binkp hub.example.org 24554\ntelnet hub.example.org 60177\n", ""},
      {"2:5020/101", 0, "binkp 2001:db8::5 24554\nbinkp 192.0.2.5 24556\n", ""},
      // No host on the line: its name under the root that the Zone line gives.
      {"2:5020/102", 0, "binkp f102.n5020.z2.binkp.net 24554\n", ""},
      // A point that is not listed is reached at its boss.
      {"2:5020/545.7", 0, "binkp fido.gremlin.ru 24554\n", ""},
      {"2:5020/105", 1, "", "zeduzuv-lookup: no internet address for '2:5020/105'\n"},
      {"2:5020/999", 1, "", "zeduzuv-lookup: nothing found for '2:5020/999'\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    const RunResult r = Run({"--connect", row.address});
    EXPECT_EQ(r.exitCode, row.exitCode);
    EXPECT_EQ(r.out, row.out);
    EXPECT_EQ(r.err, row.err);
  }
  // Each row breaks one rule of the command line: a pattern or two addresses for --connect, a
  // second output mode, an unknown format, a missing or malformed root, and options used without
  // the export they belong to or with a bad name.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--connect", "2:5020/*"}, std::vector<std::string>{"--connect", "2:5020/1", "2:5020/2"},
        std::vector<std::string>{"--connect", "2:5020/1", "--json"}, std::vector<std::string>{"--export", "xml"},
        std::vector<std::string>{"--export", "dns"}, std::vector<std::string>{"--export", "dns", "bad_root!"},
        std::vector<std::string>{"--domain", "fidonet", "2:5020/1"},
        std::vector<std::string>{"--name-server", "ns1.example.org", "--export", "binkd"},
        std::vector<std::string>{"--name-server", "bad_ns!", "--export", "dns", "binkp.net"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const RunResult r = Run(args);
    // 2:5020/1 is not in the list, so a look-up would have exited 1 with "nothing found". Exit 2
    // shows that the arguments are refused before that.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Try 'zeduzuv-lookup --help'"), std::string::npos) << r.err;
  }
}

TEST_F(LookupReach, ExportBinkd) {
  // The lines come sorted by address, not in list order: 545 is last though listed before 100.
  // Down, Hold and the dial-up node have no line. Port 24554 is left unsaid while 24555 is
  // written, an IPv6 address keeps its brackets so that its colons are not read as a port, and
  // several hosts are joined by semicolons.
  const std::string all =
      "node 2:2/0@fidonet zc.example.org -\n"
      "node 2:50/0@fidonet rc.example.org:24555 -\n"
      "node 2:5020/0@fidonet nc.example.org -\n"
      "node 2:5020/100@fidonet hub.example.org -\n"
      "node 2:5020/101@fidonet [2001:db8::5];192.0.2.5:24556 -\n"
      "node 2:5020/102@fidonet f102.n5020.z2.binkp.net -\n"
      "node 2:5020/545@fidonet fido.gremlin.ru -\n";
  RunResult r = Run({"--export", "binkd"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, all);
  // Windows writes the console in text mode, as every other output.
  if (kOnWindows) {
    EXPECT_EQ(CountOf(r.rawOut, "\r\n"), 7u);
  }
  // Addresses named on the command line keep the order given, unlike the full export, and 2:50
  // without a node number means 2:50/0.
  r = Run({"--export", "binkd", "--domain", "fidonet.org", "2:5020/545", "2:50"});
  EXPECT_EQ(r.out, "node 2:5020/545@fidonet.org fido.gremlin.ru -\nnode 2:50/0@fidonet.org rc.example.org:24555 -\n");
  // An IBN node that no line gives a host: binkd's own root domain finds it.
  dir_.Write("NOROOT.LST", "Host,7,Net,Here,NC,-Unpublished-,300,IBN\r\n");
  dir_.Write("NOROOT.CFG", "NODEINDEX NOROOT.NDX\nNODELIST NOROOT.LST 3\n");
  ASSERT_EQ(RunZeduzuv(dir_, {"/F", "/CNOROOT.CFG"}).exitCode, 0);
  // This -I follows the one that Run puts in front. If OUT.NDX were read instead, zone 2 would
  // show up in the output.
  r = Run({"-I", "NOROOT.NDX", "--export", "binkd"});
  EXPECT_EQ(r.out, "node 3:7/0@fidonet * -\n");
}

TEST_F(LookupReach, ExportDns) {
  // The whole zone text is compared below, serial included, so the index's time has to be fixed
  // first.
  dir_.SetMtime("OUT.NDX", 1767225600);
  const RunResult r = Run({"--export", "dns", "binkp.net."});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The root was given with a final dot and the origin still has just one. A literal address can't
  // be the target of a CNAME, so node 101 gets AAAA and A records and its SRV records point at its
  // own name, relative to the origin. SRV appears where a binkp port differs from 24554: 2:50/0
  // has one, while the hub, whose odd port is telnet's, has none. Host names outside the tree end
  // in a dot, or the origin would be added to them.
  EXPECT_EQ(r.out,
            "; FidoNet nodes under binkp.net (FTS-5004 names), from the nodelist index\n"
            "$ORIGIN binkp.net.\n"
            "$TTL 3600\n"
            "@ IN SOA localhost. hostmaster.localhost. ( 1767225600 3600 900 604800 3600 )\n"
            "@ IN NS localhost.\n"
            "f0.n2.z2 IN CNAME zc.example.org.\n"
            "f0.n50.z2 IN CNAME rc.example.org.\n"
            "_binkp._tcp.f0.n50.z2 IN SRV 0 0 24555 rc.example.org.\n"
            "f0.n5020.z2 IN CNAME nc.example.org.\n"
            "f100.n5020.z2 IN CNAME hub.example.org.\n"
            "f101.n5020.z2 IN AAAA 2001:db8::5\n"
            "f101.n5020.z2 IN A 192.0.2.5\n"
            "_binkp._tcp.f101.n5020.z2 IN SRV 0 0 24554 f101.n5020.z2\n"
            "_binkp._tcp.f101.n5020.z2 IN SRV 0 0 24556 f101.n5020.z2\n"
            "f545.n5020.z2 IN CNAME fido.gremlin.ru.\n");
  // 2:5020/102's only host is its own name in this tree: nothing to say of it.

  // The zone's own name servers, the first one primary.
  const RunResult named = Run({"--name-server", "ns1.example.org.", "--name-server", "ns2.example.net", "--export",
                               "dns", "binkp.net", "2:2"});
  ASSERT_EQ(named.exitCode, 0) << named.err;
  // With name servers given, the contact moves from localhost to the zone's own root.
  // ns2.example.net was passed without its final dot and gets one here.
  EXPECT_EQ(named.out,
            "; FidoNet nodes under binkp.net (FTS-5004 names), from the nodelist index\n"
            "$ORIGIN binkp.net.\n"
            "$TTL 3600\n"
            "@ IN SOA ns1.example.org. hostmaster.binkp.net. ( 1767225600 3600 900 604800 3600 )\n"
            "@ IN NS ns1.example.org.\n"
            "@ IN NS ns2.example.net.\n"
            "f0.n2.z2 IN CNAME zc.example.org.\n");
}

TEST_F(LookupReach, TheDnsZoneLoadsInNamedCheckzone) {
  ONLY_ON_POSIX("named-checkzone is a Debian program (bind9-utils)");
  const std::string checker = InstalledTool("named-checkzone");
  if (checker.empty()) GTEST_SKIP() << "named-checkzone is not installed (Debian package bind9-utils)";
  const RunResult zone = Run({"--export", "dns", "binkp.net"});
  ASSERT_EQ(zone.exitCode, 0);
  dir_.Write("binkp.net.zone", zone.out);
  const RunResult check = Run({"-q", "binkp.net", dir_ / "binkp.net.zone"}, checker);
  // With -q the checker reports by exit code alone. GoogleTest evaluates the streamed part just
  // when the check fails, so the second, talkative run happens only then, to put the reason in the
  // message.
  EXPECT_EQ(check.exitCode, 0) << Run({"binkp.net", dir_ / "binkp.net.zone"}, checker).out;
  // The name server lies outside binkp.net, so the zone needs no address record for it.
  const RunResult served = Run({"--export", "dns", "--name-server", "ns1.example.org", "binkp.net"});
  ASSERT_EQ(served.exitCode, 0);
  dir_.Write("served.zone", served.out);
  const RunResult checkServed = Run({"-q", "binkp.net", dir_ / "served.zone"}, checker);
  EXPECT_EQ(checkServed.exitCode, 0) << Run({"binkp.net", dir_ / "served.zone"}, checker).out;
}

TEST_F(LookupReach, ExportTables) {
  const RunResult json = Run({"--export", "json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  // JSON output has one object per line, so counting line ends counts entries.
  EXPECT_EQ(CountOf(json.out, "\n"), 10u);  // every entry, Down and Hold too
  EXPECT_EQ(json.out, Run({"--json", "*"}).out);
  const RunResult csv = Run({"--export", "csv", "2:5020/545", "2:5020/101"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  // rawOut is compared because CR LF belongs to the CSV format. Underscores in names turn into
  // spaces, several endpoints share one column with a space between them, and a field is quoted
  // when it holds a comma, as the flags do and the lone ENC does not.
  EXPECT_EQ(csv.rawOut,
            "address,kind,system,location,sysop,phone,speed,region,hub,cm,icm,mail_hour,windows,internet,email,"
            "flags,user_flags\r\n"
            "2:5020/545,node,Gremlin,Moscow,Alexey Vissarionov,-Unpublished-,300,50,,1,0,,,"
            "binkp://fido.gremlin.ru:24554,,\"CM,IBN,INA:fido.gremlin.ru,BEER:dark_lager\",ENC\r\n"
            "2:5020/101,node,Literal,Moscow,Sysop A,-Unpublished-,300,50,2:5020/100,0,0,,,"
            "binkp://[2001:db8::5]:24554 binkp://192.0.2.5:24556,,\"IBN:[2001:db8::5],IBN:192.0.2.5:24556\",\r\n");
}

// Fields that are no host name, IPv4 literal or IPv6 literal reach no
// export: an address with leading zeros (resolvers read 010.001.002.003 as
// 8.1.2.3), a name with a separator of binkd's or BIND's, a DNS name made
// longer than 253 characters by a root of long labels.
TEST_F(LookupReach, FieldsThatAreNoHostReachNoExport) {
  // Four labels of 62 and three dots make 251, and the nine characters of "f0.n7.z3." bring a
  // node's name to 260. Each label stays under DNS's limit of 63, so it is the total length alone
  // that rules the name out.
  const std::string label(62, 'a');  // a root of 251 characters, "f0.n7.z3." before it
  const std::string longRoot = label + "." + label + "." + label + "." + label;
  // Each entry puts its bad host in a different place: the IBN value, the phone field, the system
  // name, INA, and ITN. The overlong root on the Host line matters to them all, since with a
  // usable one they would get a name under it instead of "*". Entry 6 shows that a good host still
  // gets through.
  dir_.Write("HOSTILE.LST", "Host,7,Net,Here,NC,-Unpublished-,300,IBN,IRD:" + longRoot + "\r\n"
                            ",1,Zeros,Here,S,-Unpublished-,300,IBN:010.001.002.003\r\n"
                            ",2,Phone,Here,S,000-010-001-002-003,300,IBN\r\n"
                            ",3,010.1.2.3,Here,S,-Unpublished-,300,IBN\r\n"
                            ",4,Semicolon,Here,S,-Unpublished-,300,IBN,INA:a;b.example.org\r\n"
                            ",5,Quote,Here,S,-Unpublished-,300,IBN:\"q.example.org\",ITN:#t.example.org\r\n"
                            ",6,Good,Here,S,-Unpublished-,300,IBN:good.example.org\r\n");
  dir_.Write("HOSTILE.CFG", "NODEINDEX HOSTILE.NDX\nNODELIST HOSTILE.LST 3\n");
  ASSERT_EQ(RunZeduzuv(dir_, {"/F", "/CHOSTILE.CFG"}).exitCode, 0);
  RunResult r = Run({"-I", "HOSTILE.NDX", "--export", "binkd"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "node 3:7/0@fidonet * -\n"
            "node 3:7/1@fidonet * -\n"
            "node 3:7/2@fidonet * -\n"
            "node 3:7/3@fidonet * -\n"
            "node 3:7/4@fidonet * -\n"
            "node 3:7/5@fidonet * -\n"
            "node 3:7/6@fidonet good.example.org -\n");
  r = Run({"-I", "HOSTILE.NDX", "--export", "dns", "binkp.net"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The comparison starts at the NS line because the SOA line above it holds a serial that this
  // test does not fix.
  EXPECT_EQ(r.out.substr(r.out.find("@ IN NS localhost.\n")),
            "@ IN NS localhost.\nf6.n7.z3 IN CNAME good.example.org.\n");
  r = Run({"-I", "HOSTILE.NDX", "--export", "json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Seven entries, of which just 3:7/6 has a usable host.
  EXPECT_EQ(CountOf(r.out, "\"internet\":[]"), 6u) << r.out;
}

// With ZDZ_REACH_BINKP_ONLY a line without IBN comes back as one without
// flags; the strings of a reach stay good after the call has let the index
// go.
TEST_F(LookupReach, TheCLibraryReadsAReachOfViewsIntoItsOwnStrings) {
  zdz_index* idx = nullptr;
  ASSERT_EQ(zdz_open((dir_ / "OUT.NDX").c_str(), 0, &idx), ZDZ_OK) << zdz_error(idx);
  zdz_matches* m = nullptr;
  ASSERT_EQ(zdz_find_address(idx, "2:5020/*", 0, &m), ZDZ_OK) << zdz_error(idx);
  std::string seen;
  for (size_t i = 0; i < zdz_count(m); ++i) {
    const zdz_entry* e = zdz_entry_at(m, i);
    zdz_reach r;
    // r is filled anew for each entry, and its strings are copied into seen before the next round.
    ASSERT_EQ(zdz_read_reach(idx, e, ZDZ_REACH_BINKP_ONLY | ZDZ_REACH_NO_HIERARCHY, &r), ZDZ_OK) << zdz_error(idx);
    seen += std::to_string(e->node) + ":" + std::to_string(r.flag_count) + "," + std::to_string(r.endpoint_count);
    for (size_t k = 0; k < r.endpoint_count; ++k) seen += std::string(" ") + r.endpoints[k].host;
    seen += "/";
  }
  // e points into the matches, so they are freed after the loop has finished with them, and before
  // the index is closed. seen owns its text and can be compared afterwards.
  zdz_free_matches(m);
  zdz_close(idx);
  // Each part reads node:flags,endpoints and then the hosts. The hub shows its host twice, for
  // binkp and telnet: the binkp flag drops lines without IBN, not the other protocols of a line
  // that has it. Node 105 has flags in the list but shows 0,0 for that reason. Node 545 counts 4,
  // as ENC is a user flag.
  EXPECT_EQ(seen, "0:3,1 nc.example.org/100:4,2 hub.example.org hub.example.org/101:2,2 2001:db8::5 192.0.2.5/"
                  "102:2,1 f102.n5020.z2.binkp.net/103:2,1 down.example.org/104:2,1 hold.example.org/105:0,0/"
                  "545:4,1 fido.gremlin.ru/");
}

TEST_F(LookupReach, TheCExample) {
  // The example takes the index as its first argument, which Run passes on untouched. A Hub entry
  // is reported as its own hub.
  RunResult r = Run({"OUT.NDX", "2:5020/100"}, ZEDUZUV_REACH_EXAMPLE);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "region 50, hub 2:5020/100, always online\nbinkp hub.example.org 24554\n"
                   "telnet hub.example.org 60177\n");
  r = Run({"OUT.NDX", "2:5020/105"}, ZEDUZUV_REACH_EXAMPLE);
  EXPECT_EQ(r.exitCode, 1);
}

// The real list of 2025: every entry decodes, and the binkd export has a
// line for every entry with IBN that is neither Down nor Hold.
TEST(LookupReachReal, TheRealListOf2025) {
  const fs::path list = SharedDataPath("real/fidonet-2025-z2daily/nodelist.006");
  if (!fs::exists(list)) GTEST_SKIP() << "needs the shared data folder, absent here: " << list;
  TempDir dir;
  dir.Write("NODELIST.006", ReadWholeFile(list.string()));
  dir.Write("ZEDUZUV.CFG", "NODEINDEX R.NDX\nNODELIST NODELIST.006 2\n");
  ASSERT_EQ(RunZeduzuv(dir, {"/F"}).exitCode, 0);
  const RunResult json = RunLookup(dir, {"-I", "R.NDX", "--export", "json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(CountOf(json.out, "\n"), 1197u);
  const RunResult binkd = RunLookup(dir, {"-I", "R.NDX", "--export", "binkd"});
  ASSERT_EQ(binkd.exitCode, 0) << binkd.err;

  // The entries with IBN, by a plain reading of the file.
  std::set<std::string> expected;
  const std::string text = ReadWholeFile(list.string());
  // These carry over from line to line, since an entry gives its own number and takes its zone and
  // net from the lines above it.
  std::string zone = "0", net = "0";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comment lines, blank lines and the end-of-file mark that closes a nodelist are not entries.
    if (line.empty() || line[0] == ';' || line[0] == '\x1A') continue;
    std::vector<std::string> f;
    // The loop ends after storing the piece behind the last comma, so empty fields are kept and
    // the positions used below stay right: "a,,b" gives three fields and "a," gives two.
    for (size_t s = 0;;) {
      const size_t comma = line.find(',', s);
      f.push_back(line.substr(s, comma == std::string::npos ? std::string::npos : comma - s));
      if (comma == std::string::npos) break;
      s = comma + 1;
    }
    if (f.size() < 2) continue;
    std::string node = f[1];
    // A Zone line sets the net as well, because a zone's own address repeats its number: "Zone,2"
    // is 2:2/0. A Region or Host line changes the net alone, so "Host,5020" under it is 2:5020/0.
    // Hub, Down, Hold and plain entries keep the number from their second field.
    if (f[0] == "Zone") zone = net = f[1], node = "0";
    if (f[0] == "Region" || f[0] == "Host") net = f[1], node = "0";
    bool fIbn = false;
    // Seven fixed fields, the keyword through the speed, come before the flags. Matching "IBN"
    // whole or with its colon keeps out a longer flag that merely starts with those letters.
    for (size_t i = 7; i < f.size(); ++i) fIbn = fIbn || f[i] == "IBN" || f[i].rfind("IBN:", 0) == 0;
    if (fIbn && f[0] != "Down" && f[0] != "Hold") expected.insert(zone + ":" + net + "/" + node);
  }
  std::set<std::string> listed;
  for (size_t s = 0; s < binkd.out.size();) {
    const size_t end = binkd.out.find('\n', s);
    const std::string line = binkd.out.substr(s, end - s);
    s = end + 1;
    // Takes the address between "node " (five characters) and the "@" of the domain, so "node
    // 2:5020/545@fidonet" gives 2:5020/545, the same form as in expected.
    listed.insert(line.substr(5, line.find('@') - 5));
  }
  // Comparing sets catches a missing node as well as an extra one, whatever the order of the
  // lines.
  EXPECT_EQ(listed, expected);
  // The fixed count guards the test's own parser: if it found too few entries and the export left
  // out the same ones, the sets would still be equal.
  EXPECT_EQ(expected.size(), 953u);
}

}  // namespace
