/*
 * Turns the entries that match a set of address queries into one self-contained web page, or into
 * plain text lines of what differs from an earlier list. Both public functions collect the entries
 * first, run the comparison next and call the output's Write once at the end, so a failed
 * collection or comparison leaves no partial output. The page carries the list twice: as readable
 * lines, and as a JSON array of decoded values. The page's script joins the two by position alone,
 * so both have to be made from the same vector in the same order.
 */
#include "lookup/export_html.h"

#include <cstdio>
#include <iterator>
#include <map>

#include "lookup/entry_output.h"
#include "lookup/html_page_assets.h"
#include "lookup/html_text.h"
#include "lookup/list_changes.h"
#include "lookup/listed_entries.h"

namespace {

// The kinds in the order the page counts them, as zdz_type_name names them.
constexpr unsigned kKinds[] = {ZDZ_TYPE_ZONE, ZDZ_TYPE_REGION, ZDZ_TYPE_HOST, ZDZ_TYPE_HUB, ZDZ_TYPE_NODE,
                               ZDZ_TYPE_PVT,  ZDZ_TYPE_HOLD,   ZDZ_TYPE_DOWN, ZDZ_TYPE_POINT};

// The place of type in kKinds; a type byte of no kind counts as a node.
unsigned KindIndex(uint8_t type) {
  // The loop notes where ZDZ_TYPE_NODE stands while it looks for type. For a type that matches
  // nothing it runs to the end and returns that place, 4 with the present order, so the fallback
  // stays right if kKinds is reordered.
  unsigned node = 0;
  for (unsigned i = 0; i < std::size(kKinds); ++i) {
    if (kKinds[i] == type) return i;
    if (kKinds[i] == ZDZ_TYPE_NODE) node = i;
  }
  return node;
}

// Being listed with a way is not enough: an entry marked Down or Hold does not count even if it
// has ways. The sentence that AppendCounts writes on the page states this same rule, so the two
// have to change together.
bool Reachable(const ListedEntry& e) {
  return !e.ways.empty() && e.type != ZDZ_TYPE_DOWN && e.type != ZDZ_TYPE_HOLD;
}

// The comma goes before each item but the first, because JSON allows none after the last; an empty
// vector gives "[]". No quotes are added here, so they have to come from JsonString.
std::string JsonList(const std::vector<std::string>& items, Codepage codepage) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += JsonString(items[i], codepage);
  }
  return out + "]";
}

// The decoded data of each entry, in the order of the list's lines:
// [kind, region, hub, ways, windows, mail hour, online bits, e-mail].
std::string PageData(const std::vector<ListedEntry>& entries, Codepage codepage) {
  // The names of the kinds are written once and each entry holds only an index into them. The
  // script looks the name up, so kKinds can be reordered freely, but the names themselves matter:
  // the script compares them with words such as "Zone" and "Host", and uses them as class names of
  // the badges.
  std::string out = "{\"kinds\":[";
  for (unsigned i = 0; i < std::size(kKinds); ++i) {
    if (i > 0) out += ',';
    out += JsonString(zdz_type_name(kKinds[i]), codepage);
  }
  out += "],\"e\":[";
  // Entry i here belongs to line i of the page's "list" element. Leaving an entry out of one of
  // the two loops would give all later lines the data of another entry.
  for (size_t i = 0; i < entries.size(); ++i) {
    const ListedEntry& e = entries[i];
    if (i > 0) out += ",\n";
    // The script tests these bits by value (1, 2, 4, 8). An entry with cm and mailOnly gets 1 | 4
    // = 5, which the page shows as online at any hour and as mail only.
    const unsigned bits = (e.cm ? 1u : 0u) | (e.icm ? 2u : 0u) | (e.mailOnly ? 4u : 0u) | (e.listedOnly ? 8u : 0u);
    // The script reads these values by their place, 0 to 7, so a new one belongs at the end. The
    // mail hour is written even when negative, and the script shows it only from 0 up. A region of
    // 0 is what the tree labels as outside any region.
    out += '[' + std::to_string(KindIndex(e.type)) + ',' + std::to_string(e.region) + ',' +
           JsonString(e.hub, codepage) + ',' + JsonList(e.ways, codepage) + ',' + JsonList(e.windows, codepage) +
           ',' + std::to_string(e.mailHour) + ',' + std::to_string(bits) + ',' + JsonList(e.email, codepage) + ']';
  }
  out += "]}";
  // The result stands inside a script element, where a browser ends the element at a closing
  // script tag even in the middle of a JSON string. Valid JSON is therefore not enough, and the
  // finished text takes this further step as a whole.
  return ScriptSafeJson(out);
}

// A whole of 0 gives "0.0%" instead of a division by zero; 1 of 3 gives "33.3%". As part is never
// above whole here, the longest result is "100.0%", well within the buffer.
std::string Percent(size_t part, size_t whole) {
  char sz[32];
  std::snprintf(sz, sizeof sz, "%.1f%%", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  return sz;
}

void AppendCounts(const std::vector<ListedEntry>& entries, std::string* pOut) {
  // The counts are kept by place in kKinds and through KindIndex, so a type of no known kind is
  // counted as a node, just as PageData reports it to the script.
  size_t counts[std::size(kKinds)] = {};
  // An ordered map, so that the zones come out in ascending number whatever the order of the
  // entries.
  std::map<unsigned, size_t> zones;
  size_t cReachable = 0;
  for (const ListedEntry& e : entries) {
    ++counts[KindIndex(e.type)];
    ++zones[e.zone];
    if (Reachable(e)) ++cReachable;
  }
  std::string& out = *pOut;
  out += "<p id=\"counts\">" + std::to_string(entries.size()) + (entries.size() == 1 ? " entry" : " entries");
  // The separator changes only after a kind has been written, so kinds with a count of zero leave
  // no stray comma. Two hosts and five nodes give "7 entries: 2 Host, 5 node."; an empty list
  // gives "0 entries.".
  const char* sep = ": ";
  for (unsigned i = 0; i < std::size(kKinds); ++i) {
    if (counts[i] == 0) continue;
    out += sep;
    out += std::to_string(counts[i]) + " " + zdz_type_name(kKinds[i]);
    sep = ", ";
  }
  out += ".</p>\n<p id=\"zones\">By zone: ";
  sep = "";
  for (const auto& [zone, count] : zones) {
    out += sep;
    out += "zone " + std::to_string(zone) + ": " + std::to_string(count);
    sep = ", ";
  }
  out += ".</p>\n<p id=\"reach\">Reachable over the internet (neither Hold nor Down): " +
         std::to_string(cReachable) + " of " + std::to_string(entries.size()) + " (" +
         Percent(cReachable, entries.size()) + ").</p>\n";
}

void AppendChanges(const ListComparison& comparison, Codepage codepage, std::string* pOut) {
  std::string& out = *pOut;
  // The kind serves as an index here and in kWords below, so its values must be 0, 1 and 2 for
  // added, removed and changed. A further kind would need a larger array, another word and a place
  // in the sentence of counts.
  size_t counts[3] = {};
  for (const ListChange& c : comparison.changes) ++counts[static_cast<int>(c.kind)];
  out += "<section id=\"changes\" aria-labelledby=\"changes-h\">\n<h2 id=\"changes-h\">Changes since ";
  AppendHtmlText(comparison.oldTitle.empty() ? std::string("the earlier list") : comparison.oldTitle, codepage, &out);
  out += "</h2>\n<p id=\"change-counts\">" + std::to_string(counts[0]) + " added, " + std::to_string(counts[1]) +
         " removed, " + std::to_string(counts[2]) + " changed.</p>\n";
  // Without changes the section is closed here, after its line of zero counts, so that the page
  // holds no empty list.
  if (comparison.changes.empty()) {
    out += "</section>\n";
    return;
  }
  out += "<ul id=\"change-list\">\n";
  for (const ListChange& c : comparison.changes) {
    const std::string address = AddressText(c.zone, c.net, c.node, c.point);
    // The same word is the class of the item and its visible label. It goes into the markup
    // without escaping, which holds only as long as these are fixed words.
    static const char* const kWords[] = {"added", "removed", "changed"};
    const char* word = kWords[static_cast<int>(c.kind)];
    out += "<li class=\"";
    out += word;
    out += "\"><span class=\"change\">";
    out += word;
    out += "</span> ";
    // A removed entry gets its address as plain text and its old line. Links lead the script to
    // entries of the current list, where this line no longer stands.
    if (c.kind == ListChange::Kind::Removed) {
      out += "<span class=\"addr\">" + address + "</span> <code>";
      AppendHtmlText(c.oldLine, codepage, &out);
      out += "</code>";
    } else {
      // The part after "#" is the address exactly as the script's route() expects it and as the
      // "list" element spells it, so one click opens the entry. AddressText builds it from
      // numbers, so it goes in without AppendHtmlText.
      out += "<a href=\"#" + address + "\">" + address + "</a> ";
      if (c.kind == ListChange::Kind::Added) {
        out += "<code>";
        AppendHtmlText(c.newLine, codepage, &out);
        out += "</code>";
      }
      // One item can name several fields, parted by "; ", each with its old value struck out
      // before the new one. The values come from the lists and are escaped; the field's name is
      // written as it stands.
      for (size_t i = 0; i < c.fields.size(); ++i) {
        out += i == 0 ? "" : "; ";
        out += "<span class=\"field\">" + c.fields[i].name + "</span>: <del>";
        AppendHtmlText(c.fields[i].before, codepage, &out);
        out += "</del> \u2192 <ins>";
        AppendHtmlText(c.fields[i].after, codepage, &out);
        out += "</ins>";
      }
    }
    out += "</li>\n";
  }
  out += "</ul>\n</section>\n";
}

// Shared by both public functions so that they report a failed collection alike. The index's error
// text is copied into *pError at once; on success *pError is not touched.
bool Collect(zdz_index* idx, const std::vector<std::string>& queries, std::vector<ListedEntry>* pEntries,
             std::string* pError) {
  if (CollectListedEntries(idx, queries, pEntries)) return true;
  *pError = zdz_error(idx);
  return false;
}

}  // namespace

// The list is kept readable without the script: the lines are in the markup itself, while the
// sections marked js-only are shells that the script fills. Element ids written here are looked up
// by the script and used by the style sheet, so renaming one means changing it there too.
bool WriteHtmlPage(zdz_index* idx, const std::vector<std::string>& queries, const HtmlPageOptions& options,
                   RunOutput* pOut, std::string* pError) {
  std::vector<ListedEntry> entries;
  if (!Collect(idx, queries, &entries, pError)) return false;
  ListComparison comparison;
  // An empty sinceList means that no comparison was asked for. The same test further down decides
  // whether the section of changes is written, so an unfilled comparison never shows up as "0
  // added".
  if (!options.sinceList.empty() &&
      !CompareWithEarlierList(idx, entries, queries, options.sinceList, &comparison, pError)) {
    return false;
  }
  // The title of each nodelist of the index (pointlists have none worth showing).
  std::vector<std::string> listTitles;
  for (unsigned f = 0; f < zdz_file_count(idx); ++f) {
    const char* psz = zdz_file_path(idx, f);
    if (psz == nullptr || zdz_file_is_pointlist(idx, f) != 0) continue;
    const std::string title = ListTitleOfFile(psz);
    if (!title.empty()) listTitles.push_back(title);
  }
  // The caller's title wins, then that of the first nodelist in the index's file order that has
  // one, then a fixed word, so the page never has an empty heading.
  const std::string title = !options.title.empty() ? options.title
                            : !listTitles.empty()   ? listTitles.front()
                                                    : std::string("Nodelist");
  std::string out;
  // Only an estimate to avoid repeated growth: 120 bytes an entry plus 64 KiB for the fixed parts,
  // so 1000 entries reserve 185536 bytes. A longer page still fits, as the string grows when it
  // must.
  out.reserve(entries.size() * 120 + 65536);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"generator\" content=\"zeduzuv-lookup " ZEDUZUV_VERSION "\">\n<title>";
  AppendHtmlText(title, options.codepage, &out);
  out += "</title>\n<style>\n";
  out += kHtmlPageStyle;
  // This small script runs in the head, before the body is read. The style sheet hides the full
  // list and shows the js-only sections by the class it sets, so the page does not first appear in
  // one form and then jump to the other. Where scripts are off, the class is missing and the full
  // list stays visible.
  out += "</style>\n<script>document.documentElement.className = 'js';</script>\n</head>\n<body>\n"
         "<a class=\"skip\" href=\"#search-h\">Skip to the search</a>\n<header>\n<h1>";
  AppendHtmlText(title, options.codepage, &out);
  out += "</h1>\n";
  for (const std::string& t : listTitles) {
    // With a single list the name is left out only if it equals the heading. With several, all
    // names are written, the first one too even if it is the heading, so that the page tells which
    // lists it was made from.
    if (listTitles.size() == 1 && t == title) break;  // the heading says it
    out += "<p class=\"list-name\">";
    AppendHtmlText(t, options.codepage, &out);
    out += "</p>\n";
  }
  AppendCounts(entries, &out);
  // The "entry" section starts hidden and empty; the script fills it when an address is opened.
  // The heading of the search has tabindex -1 so that the skip link at the top can move the
  // keyboard focus to it.
  out += "</header>\n<main>\n"
         "<section id=\"entry\" class=\"js-only\" aria-live=\"polite\" hidden></section>\n"
         "<section id=\"search\" class=\"js-only\" aria-labelledby=\"search-h\">\n"
         "<h2 id=\"search-h\" tabindex=\"-1\">Search</h2>\n"
         "<label for=\"q\">Address, sysop, system name, location or flag</label>\n"
         "<input id=\"q\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\" "
         "aria-describedby=\"q-help\" aria-controls=\"results\">\n"
         "<p id=\"q-help\" class=\"help\">For example <code>2:5020/545</code>, <code>5020/545</code>, "
         "<code>2:5020/*</code>, a sysop&#39;s name or part of it, a town, or a flag such as <code>IBN</code>.</p>\n"
         "<p id=\"result-count\" role=\"status\" aria-live=\"polite\"></p>\n"
         "<ul id=\"results\"></ul>\n</section>\n";
  if (!options.sinceList.empty()) AppendChanges(comparison, options.codepage, &out);
  // The tree and the legend are empty here. The script fills them in a timer after its first run,
  // from the same entries, so they add nothing to the size of the page.
  out += "<section id=\"browse\" class=\"js-only\" aria-labelledby=\"browse-h\">\n"
         "<h2 id=\"browse-h\">Browse by zone, region and net</h2>\n<div id=\"tree\"></div>\n</section>\n"
         "<section id=\"legend\" class=\"js-only\" aria-labelledby=\"legend-h\">\n"
         "<h2 id=\"legend-h\">Flags used in this list</h2>\n<dl id=\"legend-list\"></dl>\n"
         "<p id=\"legend-other\"></p>\n</section>\n"
         "<section id=\"all\" aria-labelledby=\"all-h\">\n<h2 id=\"all-h\">All entries</h2>\n"
         "<p>Each entry&#39;s address, then its nodelist line.</p>\n<pre id=\"list\">";
  // The script splits this text at line ends and cuts each line at its first blank: what is before
  // it is the address, the rest is the nodelist line. Each entry must therefore give exactly one
  // line, and an address may hold no blank. Further blanks in the line do no harm.
  for (const ListedEntry& e : entries) {
    out += AddressText(e.zone, e.net, e.node, e.point);
    out += ' ';
    AppendHtmlText(e.line, options.codepage, &out);
    out += '\n';
  }
  // The type keeps the browser from running this element as code. It has to come before the last
  // script, which runs as soon as it is read and looks up both "page-data" and "list" at once.
  out += "</pre>\n</section>\n</main>\n<script type=\"application/json\" id=\"page-data\">";
  out += PageData(entries, options.codepage);
  out += "</script>\n<script>\n";
  // Written without escaping, as code must be, so the constant may not contain a closing script
  // tag, not even in a string or a comment of the script.
  out += kHtmlPageScript;
  out += "</script>\n</body>\n</html>\n";
  pOut->Write(out);
  return true;
}

// Expects options.sinceList to be set: unlike the page, this passes it on without a test for
// empty. The title and codepage of the options play no part, as the text is written the way
// ChangeText returns it. A list without changes gives empty output and still returns true.
bool WriteChangesText(zdz_index* idx, const std::vector<std::string>& queries, const HtmlPageOptions& options,
                      RunOutput* pOut, std::string* pError) {
  std::vector<ListedEntry> entries;
  if (!Collect(idx, queries, &entries, pError)) return false;
  ListComparison comparison;
  if (!CompareWithEarlierList(idx, entries, queries, options.sinceList, &comparison, pError)) return false;
  std::string out;
  for (const ListChange& c : comparison.changes) out += ChangeText(c) + "\n";
  pOut->Write(out);
  return true;
}
