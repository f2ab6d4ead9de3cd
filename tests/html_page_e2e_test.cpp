// The nodelist as a web page (zeduzuv-lookup --export html), checked in a
// real browser: headless Chromium loads the page and the tests read what
// the page's own script wrote into its DOM (the count line, search results
// by address, sysop and flag, an entry opened by its #address link), that
// lines holding markup and script show as text and run nothing, and that
// the page lists its entries with script off. --export changes and the page's
// changes section against an earlier issue of the list. Screenshots of the
// page at desktop and phone width go into the build folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e_harness.h"
#include "index/index_format.h"

namespace {

namespace fs = std::filesystem;

const std::string kList =
    ";A Testnet Nodelist for Friday, January 3, 2025 -- Day number 003 : 12345\r\n"
    ";A\r\n"
    "Zone,2,Europe,Brussels,Zone_Coordinator,-Unpublished-,300,CM,IBN,INA:zc.example.org\r\n"
    "Region,50,Russia,Moscow,Region_Coordinator,-Unpublished-,300,CM,IBN:rc.example.org:24555\r\n"
    "Host,5020,Moscow,Moscow,Net_Coordinator,-Unpublished-,300,CM,IBN,INA:nc.example.org\r\n"
    "Hub,100,Hub_Station,Moscow,Hub_Sysop,-Unpublished-,300,CM,IBN,ITN:60177,INA:hub.example.org\r\n"
    ",545,Gremlin,Moscow,Alexey_Vissarionov,-Unpublished-,300,CM,IBN,INA:fido.gremlin.ru,Tbc,U,ENC\r\n"
    "Point,1,Gremlin_Point,Moscow,Point_Sysop,-Unpublished-,300,\r\n"
    "Hold,104,Away,Moscow,Sysop_Hold,-Unpublished-,300,IBN,INA:hold.example.org\r\n"
    "Down,105,Gone,Moscow,Sysop_Down,-Unpublished-,300,IBN,INA:down.example.org\r\n"
    ",106,Dialup,Tver,Sysop_Dial,7-495-555-0105,33600,XA,V34,#02\r\n"
    // Lines a hostile sysop could write: markup, script, entities, quotes.
    ",107,</script><script>document.documentElement.setAttribute('data-pwned'&#44;'1')</script>,"
    "<img src=x onerror=\"document.title='pwned'\">,Evil_&amp;_\"Quote\",-Unpublished-,300,"
    "INA:\"><svg/onload=alert(1)>,IBN\r\n"
    ",108,<!--,Tver,Control\x01" "Char,-Unpublished-,300,CM\r\n"
    "\x1A";

// The earlier issue: 2:5020/106 changed its phone and flags, 2:5020/109 is
// gone, 107 and 108 are new.
const std::string kOldList =
    ";A Testnet Nodelist for Friday, December 27, 2024 -- Day number 362 : 54321\r\n"
    "Zone,2,Europe,Brussels,Zone_Coordinator,-Unpublished-,300,CM,IBN,INA:zc.example.org\r\n"
    "Region,50,Russia,Moscow,Region_Coordinator,-Unpublished-,300,CM,IBN:rc.example.org:24555\r\n"
    "Host,5020,Moscow,Moscow,Net_Coordinator,-Unpublished-,300,CM,IBN,INA:nc.example.org\r\n"
    "Hub,100,Hub_Station,Moscow,Hub_Sysop,-Unpublished-,300,CM,IBN,ITN:60177,INA:hub.example.org\r\n"
    ",545,Gremlin,Moscow,Alexey_Vissarionov,-Unpublished-,300,CM,IBN,INA:fido.gremlin.ru,Tbc,U,ENC\r\n"
    "Point,1,Gremlin_Point,Moscow,Point_Sysop,-Unpublished-,300,\r\n"
    "Hold,104,Away,Moscow,Sysop_Hold,-Unpublished-,300,IBN,INA:hold.example.org\r\n"
    "Down,105,Gone,Moscow,Sysop_Down,-Unpublished-,300,IBN,INA:down.example.org\r\n"
    ",106,Dialup,Tver,Sysop_Dial,7-495-555-0199,33600,XA,V32B\r\n"
    ",109,Closed,Tver,Sysop_Gone,-Unpublished-,300,CM\r\n"
    "\x1A";

std::string ChromiumPath() {
  if (const char* psz = std::getenv("ZEDUZUV_CHROMIUM"); psz != nullptr && *psz != '\0') return psz;
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (fs::exists(path)) return path;
  }
  return "";
}

#define NEEDS_CHROMIUM()                                                                     \
  ONLY_ON_POSIX("the page is checked in Chromium on the build machine");                     \
  if (ChromiumPath().empty()) GTEST_SKIP() << "Chromium is not installed (Debian package chromium)"

// Runs headless Chromium with a profile of its own in dir.
RunResult RunChromium(const TempDir& dir, std::vector<std::string> args) {
  RunOptions options;
  options.program = ChromiumPath();
  options.args = {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--user-data-dir=" + (dir / "chromium-profile")};
  options.args.insert(options.args.end(), args.begin(), args.end());
  options.env = {{"HOME", dir.Path()}};
  return RunProgramIn(dir, options);
}

// The DOM of the page at fragment, as its script left it.
std::string PageDom(const TempDir& dir, const std::string& page, const std::string& fragment) {
  const RunResult r =
      // The virtual time lets the page's timers (its tree and legend) run first.
      RunChromium(dir, {"--virtual-time-budget=5000", "--dump-dom",
                        "file://" + (dir / page) + (fragment.empty() ? "" : "#" + fragment)});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

// The text of the element with that id in a dumped DOM (its start tag up to
// the first end tag of its kind).
std::string ElementById(const std::string& dom, const std::string& id) {
  const size_t at = dom.find(" id=\"" + id + "\"");
  if (at == std::string::npos) return "";
  const size_t open = dom.rfind('<', at);
  const std::string tag = dom.substr(open + 1, dom.find_first_of(" >", open) - open - 1);
  const size_t end = dom.find("</" + tag + ">", at);
  return dom.substr(open, end == std::string::npos ? std::string::npos : end + tag.size() + 3 - open);
}

// The Nu HTML Checker (npm package vnu-jar) and a Java runtime to run it.
std::string VnuJarPath() {
  if (const char* psz = std::getenv("ZEDUZUV_VNU_JAR"); psz != nullptr && *psz != '\0') return psz;
  for (const char* path : {"/usr/lib/node_modules/vnu-jar/build/dist/vnu.jar",
                           "/usr/local/lib/node_modules/vnu-jar/build/dist/vnu.jar"}) {
    if (fs::exists(path)) return path;
  }
  return "";
}

// The checker's errors on the pages (empty when they are valid HTML).
std::string HtmlCheckerErrors(const TempDir& dir, const std::vector<std::string>& pages) {
  RunOptions options;
  options.program = "/usr/bin/java";
  options.args = {"-jar", VnuJarPath(), "--errors-only"};
  for (const std::string& page : pages) options.args.push_back(dir / page);
  options.env = {{"HOME", dir.Path()}};
  const RunResult r = RunProgramIn(dir, options);
  return r.exitCode == 0 ? "" : "exit " + std::to_string(r.exitCode) + ": " + r.out + r.err;
}

#define NEEDS_HTML_CHECKER()                                                                                 \
  ONLY_ON_POSIX("the checker runs on the build machine");                                                    \
  if (VnuJarPath().empty() || !fs::exists("/usr/bin/java"))                                                  \
  GTEST_SKIP() << "the Nu HTML Checker is not installed (npm install -g vnu-jar, and Debian's default-jre)"

class HtmlPage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("NODELIST.003", kList);
    dir_.Write("NODELIST.362", kOldList);
    dir_.Write("ZEDUZUV.CFG", "NODEINDEX OUT.NDX\nNODELIST NODELIST.003 2\n");
    const RunResult r = RunZeduzuv(dir_, {"/F"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
  }
  RunResult Lookup(std::vector<std::string> args) {
    args.insert(args.begin(), {"-I", "OUT.NDX"});
    return RunLookup(dir_, std::move(args));
  }
  // Writes the page of args to name.
  void WritePage(const std::string& name, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--export", "html"});
    const RunResult r = Lookup(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    dir_.Write(name, r.rawOut);
  }
  TempDir dir_;
};

TEST_F(HtmlPage, TheWrittenPageIsOneFileThatAsksForNothingElse) {
  const RunResult r = Lookup({"--export", "html"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.rawOut.rfind("<!DOCTYPE html>\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(r.rawOut.find("<title>Testnet Nodelist for Friday, January 3, 2025 -- Day number 003</title>"),
            std::string::npos);
  EXPECT_NE(r.rawOut.find("<p id=\"counts\">11 entries: 1 Zone, 1 Region, 1 Host, 1 Hub, 4 node, 1 Hold, 1 Down, "
                          "1 point.</p>"),
            std::string::npos);
  EXPECT_NE(r.rawOut.find("Reachable over the internet (neither Hold nor Down): 5 of 11 (45.5%)."), std::string::npos);
  // No address of anything outside the page: no script or style sheet to
  // load, no image, no http(s) URL anywhere.
  for (const char* outside : {"<script src", "<link", "<img", "<iframe", "http:", "https:", "@import", "url("}) {
    EXPECT_EQ(r.rawOut.find(outside), std::string::npos) << outside;
  }
  // One script element of code and one of data; no line text outside
  // escaped text.
  EXPECT_EQ(CountOf(r.rawOut, "<script"), 3u);
  EXPECT_EQ(CountOf(r.rawOut, "</script>"), 3u);
  EXPECT_NE(r.rawOut.find("&lt;/script&gt;&lt;script&gt;"), std::string::npos);
  EXPECT_EQ(r.rawOut.find("<svg"), std::string::npos);
  // The control character as its picture (U+2401).
  EXPECT_NE(r.rawOut.find("Control\xE2\x90\x81" "Char"), std::string::npos);

  // -o: the page replaces a file, and only when it changed.
  ASSERT_EQ(Lookup({"--export", "html", "-o", "nodelist.html"}).exitCode, 0);
  EXPECT_EQ(dir_.Read("nodelist.html"), r.rawOut);
  EXPECT_EQ(Lookup({"--export", "html", "-o", "nodelist.html"}).exitCode, 3);

  // --title; the queries choose the entries.
  const RunResult titled = Lookup({"--export", "html", "--title", "Net 5020 <& friends>", "2:5020/106"});
  ASSERT_EQ(titled.exitCode, 0) << titled.err;
  EXPECT_NE(titled.rawOut.find("<h1>Net 5020 &lt;&amp; friends&gt;</h1>"), std::string::npos);
  EXPECT_NE(titled.rawOut.find("<p id=\"counts\">1 entry: 1 node.</p>"), std::string::npos);
}

// A type byte of no kind (a damaged index) counts as a node, not as the
// first kind listed.
TEST_F(HtmlPage, AnUnknownKindCountsAsANode) {
  std::string index = dir_.Read("OUT.NDX");
  ASSERT_GT(index.size(), INDEX_HEADER_SIZE + NODELIST_DESC_SIZE);
  const auto* raw = reinterpret_cast<const uint8_t*>(index.data());
  const NodelistDesc desc = DecodeNodelistDesc(raw + INDEX_HEADER_SIZE);
  bool fFound = false;
  for (size_t i = 0; i < desc.cNodes; ++i) {
    const size_t at = desc.offNodeIndex + i * NODE_ENTRY_SIZE;
    ASSERT_LE(at + NODE_ENTRY_SIZE, index.size());
    const NodeEntry e = DecodeNodeEntry(raw + at);
    if (e.addr.net == 5020 && e.addr.node == 106 && e.addr.point == 0) {
      index[at + entry_off::bType] = '\x03';
      fFound = true;
    }
  }
  ASSERT_TRUE(fFound);
  dir_.Write("OUT.NDX", index);
  const RunResult r = Lookup({"--export", "html", "2:5020/106"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.rawOut.find("<p id=\"counts\">1 entry: 1 node.</p>"), std::string::npos);
}

TEST_F(HtmlPage, UsageErrors) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--export", "changes"}, "--export changes needs --since OLDLIST"},
      {{"--export", "json", "--since", "NODELIST.362"}, "--since goes with --export html or changes"},
      {{"--export", "csv", "--title", "x"}, "--title goes with --export html"},
      {{"--title", "x", "2:5020/545"}, "--title goes with --export html"},
  };
  for (const auto& [args, message] : cases) {
    const RunResult r = Lookup(args);
    EXPECT_EQ(r.exitCode, 2) << message;
    EXPECT_NE(r.err.find("zeduzuv-lookup: " + message), std::string::npos) << r.err;
  }
  const RunResult missing = Lookup({"--export", "changes", "--since", "NOSUCH.362"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("zeduzuv-lookup: can't open 'NOSUCH.362': "), std::string::npos) << missing.err;
}

TEST_F(HtmlPage, ChangesSinceAnEarlierIssue) {
  const RunResult r = Lookup({"--export", "changes", "--since", "NODELIST.362"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "changed 2:5020/106 phone: 7-495-555-0199 -> 7-495-555-0105; flags: XA,V32B -> XA,V34,#02\n"
            "added 2:5020/107 </script><script>document.documentElement.setAttribute('data-pwned'&#44;'1')"
            "</script>, <img src=x onerror=\"document.title='pwned'\">, Evil &amp; \"Quote\"\n"
            "added 2:5020/108 <!--, Tver, Control?Char\n"
            "removed 2:5020/109 Closed, Tver, Sysop Gone\n");
  // Limited to the queries.
  const RunResult one = Lookup({"--export", "changes", "--since", "NODELIST.362", "2:5020/109"});
  EXPECT_EQ(one.out, "removed 2:5020/109 Closed, Tver, Sysop Gone\n");

  const RunResult page = Lookup({"--export", "html", "--since", "NODELIST.362"});
  ASSERT_EQ(page.exitCode, 0) << page.err;
  const std::string& html = page.rawOut;
  EXPECT_NE(html.find("<h2 id=\"changes-h\">Changes since Testnet Nodelist for Friday, December 27, 2024 -- Day "
                      "number 362</h2>"),
            std::string::npos);
  EXPECT_NE(html.find("<p id=\"change-counts\">2 added, 1 removed, 1 changed.</p>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"#2:5020/106\">2:5020/106</a> <span class=\"field\">phone</span>: "
                      "<del>7-495-555-0199</del> \u2192 <ins>7-495-555-0105</ins>"),
            std::string::npos);
  EXPECT_NE(html.find("<li class=\"removed\"><span class=\"change\">removed</span> <span class=\"addr\">2:5020/109"),
            std::string::npos);
}

TEST_F(HtmlPage, InTheBrowser) {
  NEEDS_CHROMIUM();
  WritePage("page.html");
  // What the page shows for each fragment: a search (as typed into its
  // field), an address pattern, or one entry.
  const struct {
    const char* fragment;
    const char* element;
    std::vector<std::string> shown;
  } cases[] = {
      {"q=2:5020/545", "result-count", {"1 entry for \u201c2:5020/545\u201d."}},
      {"q=5020/545", "results", {"href=\"#2:5020/545\""}},
      {"q=2:5020/*", "results", {"#2:5020/0\"", "#2:5020/100\"", "#2:5020/108\"", "badge Hold", "badge Down"}},
      {"q=2:5020/545.*", "result-count", {"2 entries"}},
      {"q=vissarionov", "results", {"href=\"#2:5020/545\"", "Alexey Vissarionov", "(sysop)"}},
      {"q=alexey%20vissarionov", "result-count", {"1 entry"}},
      {"q=enc", "results", {"#2:5020/545\"", "(flag)"}},
      {"q=XA", "results", {"#2:5020/106\"", "(flag)"}},
      {"q=tver", "result-count", {"2 entries"}},
      {"q=nosuchname", "result-count", {"Nothing found"}},
      {"2:5020/545", "entry",
       {"<h2 id=\"entry-h\" tabindex=\"-1\">2:5020/545 Gremlin</h2>", "binkp fido.gremlin.ru 24554",
        "<code>CM</code> \u2014 takes mail at any hour", "<code>Tbc</code> \u2014 online from 01:30 until 02:30 UTC",
        "<code>ENC</code>", "01:30-02:30 UTC", "<a href=\"#2:50/0\">50</a>", "<a href=\"#2:5020/100\">2:5020/100</a>",
        "<a href=\"#2:5020/545.1\">2:5020/545.1</a>"}},
      {"2:5020/545.1", "entry", {"Boss", "<a href=\"#2:5020/545\">2:5020/545</a>"}},
      {"2:5020/104", "entry", {"Hold: takes no mail for now"}},
      {"2:5020/106", "entry", {"zone mail hour 02:00 UTC", "modem: ITU-T V.34", "no way listed"}},
      {"2:9999/1", "entry", {"2:9999/1 is not in this list"}},
  };
  for (const auto& c : cases) {
    const std::string dom = PageDom(dir_, "page.html", c.fragment);
    ASSERT_NE(dom.find("data-ready-ms=\""), std::string::npos) << c.fragment << ": the script did not finish";
    const std::string element = ElementById(dom, c.element);
    for (const std::string& text : c.shown) EXPECT_NE(element.find(text), std::string::npos) << c.fragment << ": " << text << "\n" << element;
  }
  // The count line, and the legend of the flags the list uses.
  const std::string dom = PageDom(dir_, "page.html", "");
  EXPECT_NE(ElementById(dom, "counts").find("11 entries: 1 Zone"), std::string::npos);
  const std::string legend = ElementById(dom, "legend-list");
  EXPECT_NE(legend.find("<dt>IBN</dt><dd>internet: binkp"), std::string::npos) << legend;
  EXPECT_NE(legend.find("<dt>Txy</dt>"), std::string::npos) << legend;
  EXPECT_EQ(legend.find("<dt>ENC</dt>"), std::string::npos) << "a user flag is no nodelist flag";
  const std::string tree = ElementById(dom, "tree");
  EXPECT_NE(tree.find("<summary>Zone 2 \u2014 <a href=\"#2:2/0\">Europe</a></summary>"), std::string::npos) << tree;
}

TEST_F(HtmlPage, HostileLinesShowTheirTextAndRunNothing) {
  NEEDS_CHROMIUM();
  WritePage("page.html", {"--since", "NODELIST.362"});
  for (const char* fragment : {"", "q=evil", "2:5020/107", "q=%3C%2Fscript"}) {
    const std::string dom = PageDom(dir_, "page.html", fragment);
    ASSERT_NE(dom.find("data-ready-ms=\""), std::string::npos) << fragment << ": the page's own script ran";
    EXPECT_EQ(dom.find("data-pwned=\""), std::string::npos) << fragment;
    EXPECT_EQ(dom.find("<title>pwned"), std::string::npos) << fragment;
    EXPECT_EQ(dom.find("<img"), std::string::npos) << fragment;
    EXPECT_EQ(dom.find("<svg"), std::string::npos) << fragment;
  }
  const std::string entry = ElementById(PageDom(dir_, "page.html", "2:5020/107"), "entry");
  EXPECT_NE(entry.find("<dd>&lt;img src=x onerror=\"document.title='pwned'\"&gt;</dd>"), std::string::npos) << entry;
  EXPECT_NE(entry.find("<dd>Evil &amp;amp; \"Quote\"</dd>"), std::string::npos) << entry;
  EXPECT_NE(entry.find("<code>INA:\"&gt;&lt;svg/onload=alert(1)&gt;</code>"), std::string::npos) << entry;
  const std::string found = ElementById(PageDom(dir_, "page.html", "q=evil"), "results");
  EXPECT_NE(found.find("&lt;/script&gt;&lt;script&gt;document.documentElement.setAttribute("), std::string::npos)
      << found;
}

TEST_F(HtmlPage, WithScriptOffThePageListsTheEntries) {
  NEEDS_CHROMIUM();
  // Chromium dumps no DOM with script turned off: the page is read as such
  // a browser reads it, without its script elements.
  WritePage("page.html");
  std::string html = dir_.Read("page.html");
  for (size_t at; (at = html.find("<script")) != std::string::npos;) {
    html.erase(at, html.find("</script>", at) + 9 - at);
  }
  ASSERT_EQ(html.find("<script"), std::string::npos);
  dir_.Write("noscript.html", html);
  const std::string dom = PageDom(dir_, "noscript.html", "");
  EXPECT_EQ(dom.find("data-ready-ms"), std::string::npos) << "the script ran";
  EXPECT_EQ(dom.find("class=\"js\""), std::string::npos);
  const std::string list = ElementById(dom, "list");
  EXPECT_NE(list.find("2:5020/545 ,545,Gremlin,Moscow,Alexey_Vissarionov,"), std::string::npos) << list;
  EXPECT_NE(list.find("2:5020/545.1 Point,1,Gremlin_Point"), std::string::npos) << list;
  EXPECT_NE(ElementById(dom, "counts").find("11 entries"), std::string::npos);
}

TEST_F(HtmlPage, TheHostilePageIsValidHtml) {
  NEEDS_HTML_CHECKER();
  WritePage("page.html", {"--since", "NODELIST.362"});
  EXPECT_EQ(HtmlCheckerErrors(dir_, {"page.html"}), "");
}

TEST(HtmlPageReal, TheRealListOf2025) {
  const fs::path list = SharedDataPath("real/fidonet-2025-z2daily/nodelist.006");
  if (!fs::exists(list)) GTEST_SKIP() << "needs the shared data folder, absent here: " << list;
  NEEDS_CHROMIUM();
  TempDir dir;
  dir.Write("NODELIST.006", ReadWholeFile(list.string()));
  dir.Write("ZEDUZUV.CFG", "NODEINDEX R.NDX\nNODELIST NODELIST.006 2\n");
  ASSERT_EQ(RunZeduzuv(dir, {"/F"}).exitCode, 0);
  const RunResult page = RunLookup(dir, {"-I", "R.NDX", "--export", "html"});
  ASSERT_EQ(page.exitCode, 0) << page.err;
  dir.Write("nodelist.html", page.rawOut);

  const std::string top = PageDom(dir, "nodelist.html", "");
  EXPECT_NE(top.find("<h1>FidoNet Nodelist for Monday, January 6, 2025 -- Day number 006</h1>"), std::string::npos);
  EXPECT_NE(ElementById(top, "counts").find("1197 entries: 4 Zone, 30 Region, 157 Host, 59 Hub, 824 node, 84 Pvt, "
                                            "26 Hold, 13 Down."),
            std::string::npos);
  EXPECT_NE(ElementById(top, "zones").find("zone 1: 370, zone 2: 757, zone 3: 33, zone 4: 37."), std::string::npos);
  EXPECT_NE(ElementById(PageDom(dir, "nodelist.html", "q=2:5020/545"), "results").find("Gremlin from Kremlin"),
            std::string::npos);
  EXPECT_NE(ElementById(PageDom(dir, "nodelist.html", "q=Vissarionov"), "result-count").find("2 entries"),
            std::string::npos);
  const std::string ibn = ElementById(PageDom(dir, "nodelist.html", "q=IBN"), "result-count");
  EXPECT_NE(ibn.find(" entries for \u201cIBN\u201d; the first 200 are shown."), std::string::npos) << ibn;
  const std::string entry = ElementById(PageDom(dir, "nodelist.html", "2:5020/545"), "entry");
  EXPECT_NE(entry.find("binkp fido.gremlin.ru 24554"), std::string::npos) << entry;

  // Screenshots into the build folder, at desktop and phone width.
  for (const auto& [name, size, fragment] :
       {std::tuple<const char*, const char*, const char*>{"html-page-desktop.png", "1280,900", "q=5020/545"},
        {"html-page-phone.png", "390,844", "2:5020/545"}}) {
    const std::string shot = (fs::current_path() / name).string();
    const RunResult r = RunChromium(dir, {"--screenshot=" + shot, std::string("--window-size=") + size,
                                          "--hide-scrollbars", "file://" + (dir / "nodelist.html") + "#" + fragment});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 10000) << shot;
  }
  if (!VnuJarPath().empty() && fs::exists("/usr/bin/java")) {
    EXPECT_EQ(HtmlCheckerErrors(dir, {"nodelist.html"}), "");
  } else {
    std::printf("The Nu HTML Checker is not installed: the page of the 2025 list is not checked\n");
  }
}

}  // namespace
