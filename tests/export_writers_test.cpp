// The export writers on their own: whatever hosts they are handed (the
// decoder gives only sound ones; the writers do not count on it), binkd
// lines stay whole and short, and a zone keeps only records that load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lookup/export_writers.h"

namespace {

const zdz_entry kNode = {2, 5020, 545, 0, ZDZ_TYPE_NODE, 0, 0, 0};

NodeEndpoints BinkpHosts(const std::vector<std::string>& hosts, std::vector<std::string>* pKeep) {
  *pKeep = hosts;  // the views point into these
  NodeEndpoints r;
  for (const std::string& h : *pKeep) r.endpoints.endpoints.push_back({InternetProtocol::Binkp, h, 24554});
  return r;
}

TEST(ExportWriters, HostsThatAreNoHostsNeverReachAnExport) {
  const std::vector<std::string> hostile = {"010.001.002.003", "evil.example.org\nsysname -", "a b", "#x",
                                            std::string(254, 'a') + ".org", "::ffff:010.1.2.3", "ok.example.org"};
  std::vector<std::string> keep;
  const NodeEndpoints r = BinkpHosts(hostile, &keep);
  std::string binkd;
  std::vector<std::string> warnings;
  AppendBinkdNode(kNode, r, "fidonet", &binkd, &warnings);
  EXPECT_EQ(binkd, "node 2:5020/545@fidonet ok.example.org -\n");
  EXPECT_EQ(warnings, std::vector<std::string>{
                          "2:5020/545: 6 binkp hosts left out of the binkd node line: not a host name or address"});

  DnsZoneWriter zone("binkp.net", 1, {});
  std::string records;
  warnings.clear();
  zone.AppendNode(kNode, r, &records, &warnings);
  EXPECT_EQ(records,
            "; 2:5020/545: 6 binkp hosts left out of the zone: not a host name or address\n"
            "f545.n5020.z2 IN CNAME ok.example.org.\n");
  EXPECT_EQ(warnings.size(), 1u);

  for (const char* host : {"192.0.2.1", "0.0.0.0", "10.0.0.100", "2001:db8::1", "::ffff:192.0.2.1", "a-b.c0"}) {
    EXPECT_TRUE(IsExportHost(host)) << host;
  }
  for (const char* host : {"", "192.0.2.01", "00.1.2.3", "1.2.3", "a..b", "-a.b", "a.b.", "[::1]", "1.2.3.4.5"}) {
    EXPECT_FALSE(IsExportHost(host)) << host;
  }
  // A dotted tail of an IPv6 address is held to the same dotted decimal.
  for (const char* host : {"::ffff:192.0.2.01", "::ffff:1.2.3", "::1.2.3.4:1", "a.b:1"}) {
    EXPECT_FALSE(IsExportHost(host)) << host;
  }
}

TEST(ExportWriters, ABinkdLineOfManyHostsStaysUnder1024Bytes) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 3000; ++i) hosts.push_back("host" + std::to_string(i) + ".example.org");
  std::vector<std::string> keep;
  const NodeEndpoints r = BinkpHosts(hosts, &keep);
  const zdz_entry point = {65535, 65535, 65535, 65535, ZDZ_TYPE_POINT, 0, 0, 0};
  std::string line;
  std::vector<std::string> warnings;
  AppendBinkdNode(point, r, std::string(64, 'd'), &line, &warnings);
  EXPECT_LT(line.size(), 1024u);
  EXPECT_GT(line.size(), 990u);  // as many as fit
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(line.substr(line.size() - 3), " -\n");
  EXPECT_EQ(line.find("host0.example.org;host1.example.org;"), 94u) << line;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("binkp hosts left out of the binkd node line: a line must stay under 1024 bytes"),
            std::string::npos);
}

}  // namespace
