// The decoder of a nodelist line's flags: the split into flags and user
// flags, the internet endpoints and where their hosts come from, the online
// times and the e-mail flags, and lines no system should write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/internet_host.h"
#include "index/node_hierarchy.h"
#include "index/node_online.h"
#include "index/node_reach.h"

namespace {

const std::string kHead = ",545,Gremlin,Moscow,Alexey_Vissarionov,-Unpublished-,300,";

// The endpoints as "protocol host port" texts.
std::vector<std::string> Ways(const std::vector<EndpointView>& endpoints) {
  std::vector<std::string> out;
  for (const EndpointView& e : endpoints) {
    out.push_back(std::string(ProtocolName(e.protocol)) + " " + std::string(e.host) + " " + std::to_string(e.port));
  }
  return out;
}

// The decoded line: views of line, which must outlive it. (A phone's
// address is a view of the object itself: WaysOf decodes in place.)
NodeEndpoints Decode(const std::string& line) {
  NodeEndpoints r;
  DecodeNodeEndpoints(line, "", &r);
  return r;
}

std::vector<std::string> WaysOf(const std::string& line) {
  NodeEndpoints r;
  DecodeNodeEndpoints(line, "", &r);
  return Ways(r.endpoints.endpoints);
}

TEST(NodeReach, FlagsAndUserFlags) {
  struct Row {
    std::string flags;
    std::vector<FlagView> nodelist, user;
  };
  const Row rows[] = {
      {"CM,IBN,INA:fido.gremlin.ru,BEER:dark_lager,U,ENC",
       {{"CM", ""}, {"IBN", ""}, {"INA", "fido.gremlin.ru"}, {"BEER", "dark_lager"}},
       {{"ENC", ""}}},
      {"XA,UENC,UNEC,V34", {{"XA", ""}, {"V34", ""}}, {{"ENC", ""}, {"NEC", ""}}},
      {"MO,U,ENC,NC,DO4:binkp.net", {{"MO", ""}}, {{"ENC", ""}, {"NC", ""}, {"DO4", "binkp.net"}}},
      {",,CM,,,WHATEVER:a:b,", {{"CM", ""}, {"WHATEVER", "a:b"}}, {}},
      {"", {}, {}},
      {"U", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    const std::string line = kHead + row.flags;
    const NodeEndpoints r = Decode(line);
    EXPECT_EQ(r.flags.flags, row.nodelist);
    EXPECT_EQ(r.flags.userFlags, row.user);
  }
}

// The quick test before decoding may say yes wrongly, never no: every line
// whose flags hold an IBN flag passes it.
TEST(NodeReach, TheQuickFlagTestMissesNoFlag) {
  struct Row {
    std::string flags;
    bool fIbn;  // the decoded flags hold IBN
  };
  const Row rows[] = {
      {"CM,IBN", true},           {"ibn:fido.gremlin.ru", true}, {"XA,UIBN", true}, {"U,iBn:24555", true},
      {"IB,N", false},            {"INA:x.ru,ITN", false},       {"", false},       {"I", false},
      {"XA,IbN,IBN", true},       {"IBM,IB", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    const std::string line = kHead + row.flags;
    const NodeEndpoints r = Decode(line);
    const bool fDecoded = FindFlag(r.flags.flags, "IBN") != nullptr || FindFlag(r.flags.userFlags, "IBN") != nullptr;
    EXPECT_EQ(fDecoded, row.fIbn);
    EXPECT_EQ(MayHoldFlag(line, "IBN"), row.fIbn);
  }
  // Elsewhere on the line the letters only make the full decoding run.
  EXPECT_TRUE(MayHoldFlag(",1,Ibn_Sina_BBS,Cairo,A_B,-Unpublished-,300,CM", "IBN"));
  // The text may end right after the name, or be shorter than it.
  EXPECT_TRUE(MayHoldFlag("IBN", "ibn"));
  EXPECT_FALSE(MayHoldFlag("IB", "IBN"));
  EXPECT_TRUE(MayHoldFlag("anything", ""));
  // With a flag asked for, a line whose flags cannot hold it is decoded as
  // an empty line, whatever its other fields hold.
  const std::string sina = ",1,Ibn_Sina_BBS,Cairo,A_B,000-192-0-2-7,300,CM,ITN";
  NodeEndpoints r;
  DecodeNodeEndpoints(sina, "IBN", &r);
  EXPECT_TRUE(r.flags.flags.empty());
  EXPECT_TRUE(r.endpoints.endpoints.empty());
  DecodeNodeEndpoints(sina, "", &r);
  EXPECT_EQ(r.flags.flags.size(), 2u);
  EXPECT_EQ(Ways(r.endpoints.endpoints), std::vector<std::string>{"telnet 192.0.2.7 23"});
}

TEST(NodeReach, EndpointsAndTheOrderOfTheirHostSources) {
  struct Row {
    const char* what;
    std::string line;
    std::vector<std::string> ways;
  };
  const Row rows[] = {
      {"INA gives the host", kHead + "CM,IBN,INA:fido.gremlin.ru", {"binkp fido.gremlin.ru 24554"}},
      {"every default port", kHead + "IBN,IFC,ITN,IVM,IFT,INA:h.example.org",
       {"binkp h.example.org 24554", "ifcico h.example.org 60179", "telnet h.example.org 23",
        "vmodem h.example.org 3141", "ftp h.example.org 21"}},
      {"binkp first, whatever the order", kHead + "ITN:60177,IBN,INA:h.example.org",
       {"binkp h.example.org 24554", "telnet h.example.org 60177"}},
      {"the flag's own host before INA", kHead + "IBN:own.example.org,INA:ina.example.org",
       {"binkp own.example.org 24554"}},
      {"own host and port", kHead + "IBN:own.example.org:24555", {"binkp own.example.org 24555"}},
      {"a port with every INA host", kHead + "INA:a.example.org,INA:b.example.org,IBN:24555",
       {"binkp a.example.org 24555", "binkp b.example.org 24555"}},
      {"several ports", kHead + "IBN:24555,IBN:24556,INA:a.example.org",
       {"binkp a.example.org 24555", "binkp a.example.org 24556"}},
      {"an INA port when the flag has none", kHead + "INA:hub.example.us:24556,IBN",
       {"binkp hub.example.us 24556"}},
      {"an INA port that is no port", kHead + "INA:bbs.example.com:IBN,IBN", {"binkp bbs.example.com 24554"}},
      {"the phone's IPv4 address", ",1,Node,Here,Sysop,000-192-0-2-7,300,IBN", {"binkp 192.0.2.7 24554"}},
      {"INA before the phone", ",1,Node,Here,Sysop,000-192-0-2-7,300,IBN,INA:n.example.org",
       {"binkp n.example.org 24554"}},
      {"the system name as a DNS name", ",17,nix.synchro.net,Here,Sysop,-Unpublished-,300,CM,IBN,ITN",
       {"binkp nix.synchro.net 24554", "telnet nix.synchro.net 23"}},
      {"the system name as an address", ",17,198.51.100.4,Here,Sysop,-Unpublished-,300,IBN",
       {"binkp 198.51.100.4 24554"}},
      {"the phone before the system name", ",17,nix.synchro.net,Here,Sysop,000-192-0-2-7,300,IBN",
       {"binkp 192.0.2.7 24554"}},
      {"a system name that is no host", ",17,Kanalhaus_BBS,Here,Sysop,-Unpublished-,300,IBN", {}},
      {"IPv6 in brackets, with a port", kHead + "IBN:[2001:db8::1]:24555,ITN:[2001:db8::1]",
       {"binkp 2001:db8::1 24555", "telnet 2001:db8::1 23"}},
      {"bare IPv6", kHead + "INA:2001:db8::7,IBN", {"binkp 2001:db8::7 24554"}},
      {"IPv4 literal", kHead + "IBN:203.0.113.5:2323", {"binkp 203.0.113.5 2323"}},
      {"repeats dropped, letter case aside", kHead + "IBN,INA:A.example.org,INA:a.EXAMPLE.org,IBN:24554",
       {"binkp A.example.org 24554"}},
      {"user flags count too", kHead + "CM,U,IBN:u.example.org", {"binkp u.example.org 24554"}},
      {"INA alone is no protocol", kHead + "INA:a.example.org", {}},
      {"a port of 99999 is left out", kHead + "IBN:99999,INA:a.example.org", {"binkp a.example.org 24554"}},
      {"port 0 is left out", kHead + "IBN:a.example.org:0", {"binkp a.example.org 24554"}},
      {"a bad host falls back to INA", kHead + "IBN:bad_host!,INA:a.example.org", {"binkp a.example.org 24554"}},
      {"a host of a 64-character label is no host", kHead + "IBN:" + std::string(64, 'a') + ".org", {}},
      {"an address with leading zeros is no address", kHead + "IBN:010.001.002.003", {}},
      {"nor in the phone", ",1,Node,Here,Sysop,000-010-001-002-003,300,IBN", {}},
      {"nor as the system name", ",17,010.1.2.3,Here,Sysop,-Unpublished-,300,IBN", {}},
      {"nor inside IPv6", kHead + "IBN:[::ffff:010.1.2.3]", {}},
      {"more protocol flags than the decoder keeps at once",
       kHead + "ITN,IBN:a1.example.org,IBN:a2.example.org,IBN:a3.example.org,IBN:a4.example.org,IBN:a5.example.org,"
               "IBN:a6.example.org,IBN:a7.example.org,IBN:a8.example.org,INA:t.example.org",
       {"binkp a1.example.org 24554", "binkp a2.example.org 24554", "binkp a3.example.org 24554",
        "binkp a4.example.org 24554", "binkp a5.example.org 24554", "binkp a6.example.org 24554",
        "binkp a7.example.org 24554", "binkp a8.example.org 24554", "telnet t.example.org 23"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(WaysOf(row.line), row.ways);
  }
}

TEST(NodeReach, TheDnsNameStandsInForAMissingHost) {
  const std::string line = kHead + "IBN,ITN:60177,IRD:binkp.net";
  NodeEndpoints r = Decode(line);
  EXPECT_TRUE(r.endpoints.endpoints.empty());
  ASSERT_EQ(r.endpoints.hostless.size(), 2u);
  EXPECT_EQ(r.dnsRoot, "binkp.net");
  const std::string dnsName = DnsNodeName(NetAddr{2, 5020, 545, 0}, r.dnsRoot);
  AddDnsEndpoints(r.endpoints.hostless, dnsName, &r.endpoints.endpoints);
  EXPECT_EQ(Ways(r.endpoints.endpoints), (std::vector<std::string>{"binkp f545.n5020.z2.binkp.net 24554",
                                                                   "telnet f545.n5020.z2.binkp.net 60177"}));
  EXPECT_EQ(DnsNodeName(NetAddr{2, 5020, 545, 3}, "example.net"), "p3.f545.n5020.z2.example.net");
  NodeFlagViews flags;
  SplitNodeFlags("CM,U,ENC,DO4:binkp.net.", &flags);
  EXPECT_EQ(DnsRootOfFlags(flags), "binkp.net");
  SplitNodeFlags("CM,U,DO4:not a name", &flags);
  EXPECT_EQ(DnsRootOfFlags(flags), "");
  // A line with a host of its own needs no root.
  EXPECT_EQ(Decode(kHead + "IBN:a.example.org,IRD:binkp.net").dnsRoot, "");
  // A root that is a name, but makes the node's name longer than 253
  // characters, gives no host.
  const std::string label(60, 'a');
  const std::string longRoot = label + "." + label + "." + label + "." + label;
  ASSERT_TRUE(IsHostName(longRoot));
  const std::string longLine = kHead + "IBN,IRD:" + longRoot;
  r = Decode(longLine);
  EXPECT_EQ(r.dnsRoot, longRoot);
  const std::string longName = DnsNodeName(NetAddr{2, 5020, 545, 0}, r.dnsRoot);
  AddDnsEndpoints(r.endpoints.hostless, longName, &r.endpoints.endpoints);
  EXPECT_TRUE(r.endpoints.endpoints.empty()) << longName.size();
}

TEST(NodeReach, OnlineTimesAndEmail) {
  NodeOnline online;
  std::vector<EmailAddress> email;
  const std::string line =
      kHead + "CM,ICM,MO,LO,XW,XA,TAx,Tbc,TZZ,#02,!20,IEM:sysop@example.org,IMI,U,ITX:t@example.org,ise:s@x.org";
  DecodeNodeOnline(Decode(line).flags, &online, &email);
  EXPECT_TRUE(online.always);
  EXPECT_TRUE(online.alwaysInternet);
  EXPECT_TRUE(online.mailOnly);
  EXPECT_TRUE(online.listedOnly);
  EXPECT_EQ(online.fileRequests, "XW");
  // TZZ has no hour letters: it is some other flag.
  EXPECT_EQ(online.windows, (std::vector<OnlineWindow>{{0, 23 * 60 + 30}, {90, 150}}));
  EXPECT_EQ(online.mailHour, 2);
  // The protocol in upper case, whatever the flag's letter case.
  EXPECT_EQ(email, (std::vector<EmailAddress>{
                       {"IEM", "sysop@example.org"}, {"IMI", ""}, {"ITX", "t@example.org"}, {"ISE", "s@x.org"}}));
  DecodeNodeOnline(Decode(kHead + "V34,#25,T1A").flags, &online, &email);
  EXPECT_FALSE(online.always);
  EXPECT_EQ(online.mailHour, -1);
  EXPECT_TRUE(online.windows.empty());
  EXPECT_TRUE(online.fileRequests.empty());
  EXPECT_TRUE(email.empty());
}

TEST(NodeReach, DamagedLinesGiveWhatCanBeDecoded) {
  std::string nul = kHead + "IBN,INA:a.example.org";
  nul.insert(nul.find("INA") + 4, 1, '\0');
  const std::string lines[] = {
      kHead + std::string(1000, ','),
      kHead + "IBN:" + std::string(64 * 1024, 'h'),
      kHead + "INA:" + std::string(64 * 1024, ':') + ",IBN",
      kHead + "IBN:[" + std::string(100, ':') + "]:24555",
      kHead + "IBN:[::1",
      nul,
      std::string("IBN,INA"),
      std::string(),
  };
  for (const std::string& line : lines) {
    const NodeEndpoints r = Decode(line);
    for (const EndpointView& e : r.endpoints.endpoints) {
      EXPECT_TRUE(IsHostName(e.host) || IsIpv4Literal(e.host) || IsIpv6Literal(e.host)) << e.host;
    }
  }
  EXPECT_EQ(WaysOf(kHead + "IBN:[::1"), std::vector<std::string>{});
}

// What a flag's value gives as host: only a host name, an IPv4 literal or
// an IPv6 literal; no part of anything else, whatever it holds.
TEST(InternetHost, OnlySoundHostsAreHosts) {
  struct Row {
    std::string value;
    std::string host;  // empty: none
  };
  const Row rows[] = {
      {"fido.gremlin.ru", "fido.gremlin.ru"},
      {"fido.gremlin.ru.:24555", "fido.gremlin.ru"},
      {"localhost", "localhost"},
      {"192.0.2.1", "192.0.2.1"},
      {"0.0.0.0", "0.0.0.0"},
      {"[2001:db8::1]:24555", "2001:db8::1"},
      {"2001:db8::1", "2001:db8::1"},
      {std::string(63, 'a') + ".org", std::string(63, 'a') + ".org"},
      {"010.001.002.003", ""},  // resolvers read 8.1.2.3
      {"192.0.2.01", ""},
      {"00.0.0.0", ""},
      {"[::ffff:192.0.2.010]", ""},
      {"a b.org", ""},
      {"a\tb.org", ""},
      {"bbs.example.org\r\nsysname", ""},
      {"a\x1b[31m.org", ""},
      {"\"a.org\"", ""},
      {"a.org;", ""},
      {"a;b.org", ""},
      {"a#b.org", ""},
      {"#a.org", ""},
      {"a.org:24554;inbound", "a.org"},  // the port is none
      {"a/b.org", ""},
      {"a\\b.org", ""},
      {"a_b.org", ""},
      {"a\xe9.org", ""},
      {std::string(64, 'a') + ".org", ""},
      {std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(62, 'd'),
       ""},  // 254 characters
      {"[2001:db8::1 ]", ""},
      {"[2001:db8::1%eth0]", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(ParseHostPortView(row.value).host, row.host);
  }
  // The longest name: 253 characters.
  const std::string longest =
      std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(61, 'd');
  ASSERT_EQ(longest.size(), 253u);
  EXPECT_EQ(ParseHostPortView(longest).host, longest);
}

TEST(InternetHost, Literals) {
  for (const char* yes : {"::", "::1", "2001:db8::1", "1:2:3:4:5:6:7:8", "::ffff:192.0.2.1", "fe80::"}) {
    EXPECT_TRUE(IsIpv6Literal(yes)) << yes;
  }
  for (const char* no : {":", ":::", "1:2:3:4:5:6:7:8:9", "1::2::3", "12345::", "g::1", "1:", "1:2:3:4:5:6:7::8:9"}) {
    EXPECT_FALSE(IsIpv6Literal(no)) << no;
  }
  EXPECT_TRUE(IsIpv4Literal("255.255.255.255"));
  EXPECT_FALSE(IsIpv4Literal("256.1.1.1"));
  EXPECT_FALSE(IsIpv4Literal("1.2.3"));
  EXPECT_FALSE(IsHostName("1.2.3.4"));
  EXPECT_TRUE(IsHostName("localhost"));
  EXPECT_FALSE(IsHostName("localhost", true));
  EXPECT_FALSE(IsHostName("-a.example.org"));
  const std::vector<std::string> names = {"a.example.org", "example.org.",    "1a.example.org",
                                          "x-y.example.org", "a.b-c.d1", std::string(63, 'a') + ".org"};
  for (const std::string& yes : names) EXPECT_TRUE(IsHostName(yes, true)) << yes;
  const std::vector<std::string> notNames = {
      "", ".", "a..b", "a.example-.org", "a.-example.org", "a.123", "example.org..", "a_b.org", "a.b c.org",
      std::string(64, 'a') + ".org",  // a label too long
      std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(63, 'd'),
  };
  for (const std::string& no : notNames) EXPECT_FALSE(IsHostName(no)) << no;
  char buffer[16];
  EXPECT_EQ(Ipv4OfPhone("000-10-0-0-1", buffer), "10.0.0.1");
  EXPECT_EQ(Ipv4OfPhone("000-10-0-0-256", buffer), "");
  EXPECT_EQ(Ipv4OfPhone("000-010-0-0-1", buffer), "");
  EXPECT_EQ(Ipv4OfPhone("7-095-555-1234", buffer), "");
}

TEST(NodeHierarchy, TheLinesAboveAnEntry) {
  // Zone 2 at 0, Region 50 at 100, Host 5020 at 200, Hub 5020/100 at 300,
  // Host 5030 at 500, Zone 3 at 700: in the node index in any order.
  std::vector<NodeEntry> entries = {
      {{2, 5030, 0, 0}, 0, 0x04, 500}, {{2, 5020, 100, 0}, 0, 0x08, 300}, {{2, 2, 0, 0}, 0, 0x01, 0},
      {{2, 50, 0, 0}, 0, 0x02, 100},   {{2, 5020, 0, 0}, 0, 0x04, 200},   {{3, 3, 0, 0}, 0, 0x01, 700},
      {{2, 5020, 5, 0}, 0, 0x00, 250},
  };
  const CoordinatorLines lines(entries);
  struct Row {
    uint32_t offLine;
    uint16_t region;
    bool hasHub;
    uint16_t hubNode;
    uint32_t hostLine;
  };
  const Row rows[] = {
      {50, 0, false, 0, kNoLine},   // a node of the zone's own net
      {100, 50, false, 0, kNoLine}, // the Region line itself
      {250, 50, false, 0, 200},     // a node of net 5020 before any hub
      {300, 50, true, 100, 200},    // the hub itself
      {400, 50, true, 100, 200},    // a node under the hub
      {600, 50, false, 0, 500},     // a new Host ends the hub
      {800, 0, false, 0, kNoLine},  // a new Zone ends the region
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.offLine);
    uint64_t from = 0, until = 0;
    const NodeHierarchy h = lines.Above(row.offLine, &from, &until);
    EXPECT_EQ(h.region, row.region);
    EXPECT_EQ(h.hasHub, row.hasHub);
    EXPECT_EQ(h.hub.node, row.hubNode);
    EXPECT_EQ(h.hostLine, row.hostLine);
  }
  // The range of lines that share an answer: up to the next coordinator line.
  uint64_t from = 0, until = 0;
  lines.Above(400, &from, &until);
  EXPECT_EQ(from, 300u);
  EXPECT_EQ(until, 500u);
  lines.Above(800, &from, &until);
  EXPECT_EQ(from, 700u);
  EXPECT_EQ(until, uint64_t{1} << 32);
}

}  // namespace
