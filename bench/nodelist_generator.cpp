// zeduzuv_nodelist_gen <entries> <out-file> [seed]
//
// Writes a realistic nodelist of exactly <entries> indexed lines for the
// benchmarks. See nodelist_generator.h.
#include "nodelist_generator.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

namespace {

// Builds a synthetic nodelist in memory and, as a command-line tool, writes it to disk. Run splits
// the requested entry count into zone budgets, and Zone, Region and Net each spend one entry on
// their own line and hand the rest down, so the total comes out exact. The levels append to one
// shared text buffer and share line counters, name-bucket counts and a single random engine. The
// output therefore depends on the order of the random draws: adding, dropping or moving one
// changes everything generated after it. The header line is made last, because it holds a CRC of
// the text below it.
constexpr std::array<std::string_view, 64> kFirstNames = {
    "John", "Ann", "Peter", "Maria", "Alex", "Olga", "Thomas", "Ingrid", "Michael", "Sabine",
    "Robert", "Irene", "David", "Helga", "Paul", "Nina", "Jan", "Eva", "Mark", "Lena",
    "Victor", "Greta", "Sergey", "Tatiana", "Henrik", "Astrid", "Karl", "Monika", "Frank", "Ursula",
    "Pavel", "Vera", "Marco", "Chiara", "Luc", "Brigitte", "Andrew", "Judith", "Gordon", "Della",
    "Hugo", "Petra", "Nils", "Sadie", "Felix", "Winnie", "Otis", "Tilda", "Ray", "Beatrix",
    "Igor", "Zofia", "Tadeusz", "Hanna", "Jerzy", "Agata", "Colin", "Shona", "Rhys", "Isla",
    "Wiremu", "Mere", "Lachlan", "Bronwyn"};

constexpr std::array<std::string_view, 96> kLastNames = {
    "Doe", "Smith", "Keele", "Vale", "Holloway", "Ferrand", "Marsh", "Lindqvist", "Osgood", "Abernathy",
    "Westbrook", "Pike", "Kowal", "Rook", "Branagh", "Dunmore", "Anand", "Tierney", "Orman", "Caldera",
    "Greaves", "Moorcroft", "Brekke", "Nemcova", "Steinmark", "Lohmann", "Osterkamp", "Vosskuhl", "Tjaden",
    "Haverbeck", "Feddersen", "Onken", "Weissgerber", "Kreuzer", "Olbrich", "Wrona", "Grell", "Zbik",
    "Szelag", "Dziedzic", "Kasprzyk", "Pilch", "Okon", "Haczek", "Bielak", "Demchenko", "Zhuravin",
    "Lapteva", "Sorokin", "Bogatov", "Kiseleva", "Volokhov", "Tully", "Moir", "Fenwick", "Marr",
    "Kilpatrick", "Callaghan", "Dunne", "Boyce", "Tane", "Henare", "Kawana", "Walker", "Cormack",
    "Ihnen", "Gerdes", "Rys", "Lis", "Moroz", "Tarasov", "Voronina", "Gaszynski", "Brisk", "Harlow",
    "Quenby", "Ashdown", "Pellow", "Fairweather", "Thornbury", "Kettering", "Mallory", "Wexford",
    "Ormsby", "Lockhart", "Brandt", "Falk", "Stroud", "Varga", "Novak", "Horvat", "Ekberg", "Lund",
    "Salo", "Virtanen", "Costa"};

// Invented surnames are built from these two halves as well.
constexpr std::array<std::string_view, 32> kSurnameStarts = {
    "Ash", "Bel", "Brom", "Cal", "Dun", "Eck", "Fal", "Gar", "Hal", "Ing", "Kel", "Lam", "Mar", "Nor", "Ost", "Pen",
    "Quil", "Ros", "Sal", "Tor", "Ul", "Van", "Wal", "Yard", "Zell", "Berg", "Crane", "Drum", "Fen", "Hart", "Lind",
    "Stein"};

constexpr std::array<std::string_view, 24> kSurnameEnds = {
    "worth", "berg", "ley", "ford", "mann", "sen", "strom", "ovich", "escu", "ini", "ard", "bury",
    "holt", "ski", "ova", "aker", "ton", "well", "dahl", "quist", "ridge", "by", "ham", "court"};

// These strings go unescaped into comma-separated fields, so a comma in one would shift all later
// fields of its line; underscores take the place of blanks.
constexpr std::array<std::string_view, 40> kPlacePrefixes = {
    "Alder", "Brack", "Cedar", "Elm", "Fern", "Glen", "Hollow", "Iron", "Juniper", "Kestrel",
    "Lark", "Marsh", "Nettle", "Oak", "Pike", "Quarry", "Raven", "Sorrel", "Thorn", "Umber",
    "Vell", "Willow", "Yarrow", "Zephyr", "Amber", "Birch", "Copper", "Dune", "Ember", "Frost",
    "Gull", "Heron", "Ivy", "Kings", "Linden", "Moss", "North", "Otter", "Pebble", "Rush"};

constexpr std::array<std::string_view, 16> kPlaceSuffixes = {
    "brook", "field", "ford", "gate", "haven", "hurst", "mere", "mouth", "ridge", "stead",
    "ton", "wick", "wood", "by", "dale", "holm"};

// Empty strings fill half the slots, so about half the places get no extra word.
constexpr std::array<std::string_view, 8> kPlaceExtras = {
    "", "", "", "", "_Falls", "_Harbor", "_Crossing", "_Heights"};

constexpr std::array<std::string_view, 24> kSystemAdjectives = {
    "Silver", "Quiet", "Rusty", "Blue", "Midnight", "Copper", "Old", "Lost", "Northern", "Golden", "Foggy", "Crooked",
    "Hidden", "Lucky", "Salty", "Windy", "Lonely", "Electric", "Velvet", "Cosmic", "Green", "Sleepy", "Red", "Iron"};

constexpr std::array<std::string_view, 24> kSystemNouns = {
    "Anchor", "Lantern", "Kettle", "Harbor", "Pines", "Mill", "Owl", "Lighthouse", "Meadow", "Garden", "Circuit", "Terminal",
    "Archive", "Station", "Tower", "Attic", "Cellar", "Workshop", "Orchard", "Bridge", "Fox", "Comet", "Dragon", "Modem"};

constexpr std::array<std::string_view, 10> kSystemSuffixes = {
    "BBS", "BBS", "Online", "Exchange", "Board", "Mailbox", "Systems", "Link", "Net", "Point"};

constexpr std::array<std::string_view, 6> kCountryCodes = {"1", "49", "61", "27", "54", "886"};
// Relative shares of the entries, indexed by zone number less one. Run caps the zone count at 6,
// the length of this array; raising that cap needs more weights here.
constexpr std::array<uint32_t, 6> kZoneWeights = {30, 52, 6, 4, 2, 6};
constexpr std::array<std::string_view, 4> kSpeeds = {"9600", "14400", "28800", "33600"};

// Pushes one byte value through eight shift steps. For i = 1 the register goes from 0x0100 to
// 0x8000 in seven shifts, and the eighth drops the top bit and leaves 0x1021.
uint16_t Crc16Table(int i) {
  uint16_t crc = static_cast<uint16_t>(i << 8);
  for (int bit = 0; bit < 8; ++bit) {
    crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : (crc << 1));
  }
  return crc;
}

// CRC-16 (polynomial 0x1021, start 0), as nodelists carry it in their first line.
uint16_t Crc16(std::string_view data) {
  // Built once, on the first call, and kept for later ones.
  static const std::array<uint16_t, 256> table = [] {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = Crc16Table(i);
    return t;
  }();
  uint16_t crc = 0;
  for (unsigned char ch : data) {
    // The top byte of the register, combined with the next data byte, selects the table entry; the
    // cast drops the bits shifted beyond 16.
    crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ ch) & 0xFF]);
  }
  return crc;
}

// Holds the state of one run. The buffer, counters and buckets are not reset, so each list needs a
// fresh object, as GenerateNodelist makes.
class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}

  bool Run(uint32_t cEntries, GeneratedNodelist* pOut, std::string* pError);

 private:
  struct Line {
    // A view that owns nothing: the callers pass string literals, which outlive the line. It is
    // empty for an ordinary node, whose line then begins with a comma.
    std::string_view keyword;
    uint32_t number;
    std::string system;
    std::string place;
    std::string sysop;
    bool fPrivate;
  };

  // Gives 0 to n - 1; n must not be 0. A plain remainder is used because the engine's sequence is
  // fixed by the C++ standard, while the results of the library's distributions may differ between
  // implementations and would break the promise of the same file for the same seed.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  template <size_t N>
  std::string_view Pick(const std::array<std::string_view, N>& a) { return a[Below(N)]; }

  std::string Place();
  std::string SystemName();
  bool SysopName(std::string* pName);
  void AppendFlags(bool fPhone, bool fPrivate);
  void Emit(const Line& line);
  void Comment(std::string_view text);

  bool Zone(uint32_t zone, uint32_t budget);
  bool Region(uint32_t region, uint32_t budget);
  bool Net(uint32_t net, uint32_t budget);
  bool Node(std::string_view keyword, uint32_t number, const std::string& netPlace);

  std::mt19937_64 rng_;
  // Number of sysop names given out so far per hash bucket, over the whole list and not per zone
  // or net. With 1024 buckets of 245 there is room for 250,880 names, against at most 240,000
  // entries.
  std::array<uint32_t, kGenHashSize> buckets_{};
  std::string out_;
  uint32_t zone_ = 0;
  // Region and net numbers carry on from zone to zone, so none is used twice in a list.
  uint32_t nextRegion_ = 10;
  uint32_t nextNet_ = 1000;
  uint32_t cEntries_ = 0;
  uint32_t cLines_ = 0;
  // The caller's error string, set at the start of Run; SysopName writes through it, so it must be
  // set before any line is made.
  std::string* pError_ = nullptr;
};

std::string Generator::Place() {
  std::string s(Pick(kPlacePrefixes));
  s += Pick(kPlaceSuffixes);
  s += Pick(kPlaceExtras);
  return s;
}

std::string Generator::SystemName() {
  std::string s(Pick(kSystemAdjectives));
  s += '_';
  s += Pick(kSystemNouns);
  if (Chance(70)) {
    s += '_';
    s += Pick(kSystemSuffixes);
  }
  return s;
}

// Draws a sysop name whose bucket still has room and counts it in.
bool Generator::SysopName(std::string* pName) {
  // Random draws come first, as they give varied names; a draw whose bucket is full is simply
  // thrown away.
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string name(Pick(kFirstNames));
    name += '_';
    if (Chance(10)) {
      name += static_cast<char>('A' + Below(26));
      name += "._";
    }
    if (Chance(50)) {
      name += Pick(kLastNames);
    } else {
      name += Pick(kSurnameStarts);
      name += Pick(kSurnameEnds);
    }
    uint32_t h = GenHashName(name);
    if (buckets_[h] < kGenBucketLimit) {
      ++buckets_[h];
      *pName = std::move(name);
      return true;
    }
  }
  // Nearly every bucket around is full: walk the middle initials and first
  // names in order until one fits.
  std::string_view last = Pick(kLastNames);
  // Tries up to 64 * 26 = 1,664 names with the same surname. Each step of the initial moves the
  // hash by the initial's position: after "Ann_" it stands at index 4, so going from A to B adds
  // 4, modulo 1024.
  for (std::string_view first : kFirstNames) {
    for (char initial = 'A'; initial <= 'Z'; ++initial) {
      std::string name(first);
      name += '_';
      name += initial;
      name += "._";
      name += last;
      uint32_t h = GenHashName(name);
      if (buckets_[h] < kGenBucketLimit) {
        ++buckets_[h];
        *pName = std::move(name);
        return true;
      }
    }
  }
  *pError_ = "no sysop name with room in its hash bucket";
  return false;
}

// Appends the speed field and then the flags, directly after the telephone field. Private nodes
// leave early with a short fixed set, and only systems with a telephone number get a modem speed
// and modem flags.
void Generator::AppendFlags(bool fPhone, bool fPrivate) {
  if (fPrivate) {
    out_ += ",300,MO";
    if (Chance(50)) out_ += ",IBN";
    return;
  }
  if (fPhone) {
    out_ += ',';
    out_ += Pick(kSpeeds);
    if (Chance(60)) out_ += ",CM";
    out_ += ",XA";
    if (Chance(50)) out_ += ",V32b";
    if (Chance(70)) out_ += ",V34";
    if (Chance(40)) out_ += ",V42b";
  } else {
    out_ += ",300";
    if (Chance(80)) out_ += ",CM";
  }
  if (Chance(75)) out_ += ",IBN";
  if (Chance(20)) out_ += ",ITN";
  if (Chance(45)) {
    out_ += ",INA:";
    out_ += Pick(kSystemNouns);
    out_ += std::to_string(Below(1000));
    out_ += ".example.net";
  }
  if (Chance(5)) out_ += ",IFT";
}

void Generator::Emit(const Line& line) {
  out_ += line.keyword;
  out_ += ',';
  out_ += std::to_string(line.number);
  out_ += ',';
  out_ += line.system;
  out_ += ',';
  out_ += line.place;
  out_ += ',';
  out_ += line.sysop;
  // The test for a private node comes first, so such a node makes no draw here and is always
  // written as unpublished.
  bool fPhone = !line.fPrivate && Chance(55);
  if (fPhone) {
    out_ += ',';
    // Zone 1 takes the first code and zone 2 the second; the remainder keeps the index inside the
    // array.
    out_ += kCountryCodes[(zone_ - 1) % kCountryCodes.size()];
    out_ += "-555-";
    out_ += std::to_string(100 + Below(900));
    out_ += '-';
    std::string digits = std::to_string(Below(10000));
    // Pads to four digits: a draw of 42 gives "0042". Below(10000) has at most four digits, so the
    // subtraction can't wrap.
    out_.append(4 - digits.size(), '0');
    out_ += digits;
  } else {
    out_ += ",-Unpublished-";
  }
  AppendFlags(fPhone, line.fPrivate);
  out_ += "\r\n";
  ++cEntries_;
  ++cLines_;
}

// The caller supplies the leading semicolon. These lines count as lines but not as entries, so
// they take nothing from a budget.
void Generator::Comment(std::string_view text) {
  out_ += text;
  out_ += "\r\n";
  ++cLines_;
}

bool Generator::Node(std::string_view keyword, uint32_t number, const std::string& netPlace) {
  // A braced list is evaluated from left to right, which fixes the order of the draws for system
  // and place. The private mark comes from the keyword, so it must be spelled exactly "Pvt".
  Line line{keyword, number, SystemName(), Chance(70) ? netPlace : Place(), {}, keyword == "Pvt"};
  if (!SysopName(&line.sysop)) return false;
  Emit(line);
  return true;
}

// The budget counts the zone's own line too and must be at least 1, or the unsigned decrement
// below would wrap; Region and Net rely on the same rule.
bool Generator::Zone(uint32_t zone, uint32_t budget) {
  zone_ = zone;
  std::string place = Place();
  Line line{"Zone", zone, "Zone_" + std::to_string(zone) + "_Coordinator", place, {}, false};
  if (!SysopName(&line.sysop)) return false;
  Comment(";S");
  Comment(";S  Zone " + std::to_string(zone));
  Comment(";S");
  Emit(line);
  --budget;
  // A few systems that belong to the zone itself.
  uint32_t cOwn = std::min(budget, 1 + Below(3));
  for (uint32_t i = 0, number = 1; i < cOwn; ++i, number += 1 + Below(20)) {
    if (!Node("", number, place)) return false;
  }
  budget -= cOwn;
  while (budget > 0) {
    uint32_t size = std::min(budget, 300 + Below(400));
    // A remainder under 50 joins this region instead of becoming a tiny one: with 420 left and a
    // draw of 390, the region takes all 420.
    if (budget - size < 50) size = budget;
    if (!Region(nextRegion_++, size)) return false;
    budget -= size;
  }
  return true;
}

bool Generator::Region(uint32_t region, uint32_t budget) {
  std::string place = Place();
  Line line{"Region", region, "Region_" + std::to_string(region) + "_" + std::string(Pick(kSystemNouns)),
            place, {}, false};
  if (!SysopName(&line.sysop)) return false;
  Emit(line);
  --budget;
  uint32_t cOwn = std::min(budget, Below(3));
  for (uint32_t i = 0, number = 1; i < cOwn; ++i, number += 1 + Below(5)) {
    if (!Node("", number, place)) return false;
  }
  budget -= cOwn;
  while (budget > 0) {
    uint32_t size = std::min(budget, 10 + Below(70));
    // Likewise for nets: fewer than 5 leftover entries go into the current one.
    if (budget - size < 5) size = budget;
    if (!Net(nextNet_, size)) return false;
    nextNet_ += 1 + Below(4);
    budget -= size;
  }
  return true;
}

bool Generator::Net(uint32_t net, uint32_t budget) {
  std::string place = Place();
  Line line{"Host", net, place + "_Net", place, {}, false};
  if (!SysopName(&line.sysop)) return false;
  Emit(line);
  --budget;
  uint32_t number = 1;
  uint32_t sinceHub = 0;
  uint32_t hubEvery = 8 + Below(12);
  while (budget > 0) {
    std::string_view keyword;
    // A hub is due after 8 to 19 other nodes, drawn anew after each hub. Its number is the next
    // full hundred, so 137 leads to 200 and 200 to 300; numbers keep rising, and no hub goes
    // beyond 9000.
    if (sinceHub >= hubEvery && number < 9000) {
      number = (number / 100 + 1) * 100;
      keyword = "Hub";
      sinceHub = 0;
      hubEvery = 8 + Below(12);
    } else {
      uint32_t r = Below(100);
      // Out of 100 draws, about 90 give an ordinary node, 2 Hold, 4 Down and 4 Pvt.
      keyword = r < 90 ? "" : r < 92 ? "Hold" : r < 96 ? "Down" : "Pvt";
      ++sinceHub;
    }
    if (!Node(keyword, number, place)) return false;
    --budget;
    if (budget > 0 && Chance(8)) {
      // Points are entries too, so they are limited to what is left of the net's budget and taken
      // off it after the loop.
      uint32_t cPoints = std::min(budget, 1 + Below(4));
      for (uint32_t p = 1; p <= cPoints; ++p) {
        Line point{"Point", p, "", Place(), {}, false};
        if (!SysopName(&point.sysop)) return false;
        // Needs the sysop drawn first: "Ann_B._Doe" gives "Ann_Point". SysopName puts an
        // underscore after the first name, so the search finds one.
        point.system = point.sysop.substr(0, point.sysop.find('_')) + "_Point";
        out_ += "Point,";
        out_ += std::to_string(p);
        out_ += ',';
        out_ += point.system;
        out_ += ',';
        out_ += point.place;
        out_ += ',';
        out_ += point.sysop;
        out_ += ",-Unpublished-,300,MO\r\n";
        ++cEntries_;
        ++cLines_;
      }
      budget -= cPoints;
    }
    number += 1 + Below(3);
  }
  return true;
}

bool Generator::Run(uint32_t cEntries, GeneratedNodelist* pOut, std::string* pError) {
  pError_ = pError;
  out_.reserve(static_cast<size_t>(cEntries) * 100 + 4096);
  Comment(";A");
  Comment(";A  Benchmark Nodelist of " + std::to_string(cEntries) + " entries, made by zeduzuv_nodelist_gen.");
  Comment(";A  Every system, place and person in it is invented.");
  Comment(";A");

  // One zone per 3,000 entries, from 1 to 6. For 33,699 entries all six are used and the weights
  // add up to 100: zone 1 gets 10,109, zone 2 gets 17,523, and the last takes the 2,026 that
  // rounding down leaves.
  uint32_t cZones = std::clamp<uint32_t>(cEntries / 3000, 1, 6);
  uint32_t weightSum = 0;
  for (uint32_t z = 0; z < cZones; ++z) weightSum += kZoneWeights[z];
  uint32_t left = cEntries;
  for (uint32_t z = 0; z < cZones; ++z) {
    uint32_t budget = z + 1 == cZones
                          ? left
                          : std::max<uint32_t>(1, static_cast<uint32_t>(
                                                      uint64_t{cEntries} * kZoneWeights[z] / weightSum));
    budget = std::min(budget, left - (cZones - 1 - z));  // leave one for every later zone
    if (!Zone(z + 1, budget)) return false;
    left -= budget;
  }
  Comment(";S");
  Comment(";S  End of the Benchmark Nodelist");

  // The first line carries the CRC of everything after it, up to the Ctrl-Z.
  char first[160];
  // The CRC is taken before the Ctrl-Z is appended and doesn't cover this line. Five digits hold
  // the largest 16-bit value, 65535.
  std::snprintf(first, sizeof first,
                ";A Benchmark Nodelist for Friday, January 3, 2025 -- Day number 003 : %05u\r\n",
                static_cast<unsigned>(Crc16(out_)));
  pOut->text.clear();
  pOut->text.reserve(out_.size() + sizeof first + 1);
  pOut->text += first;
  pOut->text += out_;
  pOut->text += '\x1a';
  pOut->cEntries = cEntries_;
  // Adds the header line, which doesn't pass through Comment.
  pOut->cLines = cLines_ + 1;
  pOut->cMaxBucket = 0;
  for (uint32_t c : buckets_) pOut->cMaxBucket = std::max(pOut->cMaxBucket, c);
  // Checks that the budgets were spent exactly. The output is already filled in by now, so callers
  // must go by the return value.
  if (cEntries_ != cEntries) {
    *pError = "internal error: wrote " + std::to_string(cEntries_) + " entries";
    return false;
  }
  return true;
}

}  // namespace

// The first character is multiplied by 0, so names that differ only there share a bucket. "Al_B"
// gives 0*65 + 1*76 + 2*32 + 3*66 = 338. The mask works as a modulo because the hash size is a
// power of two.
uint32_t GenHashName(const std::string& sysopField) {
  uint32_t h = 0;
  for (size_t i = 0; i < sysopField.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(sysopField[i]);
    if (ch == '_') ch = ' ';
    if (ch >= 'a' && ch <= 'z') ch = static_cast<unsigned char>(ch - 'a' + 'A');
    h = (h + static_cast<uint32_t>(i) * ch) & (kGenHashSize - 1);
  }
  return h;
}

bool GenerateNodelist(uint32_t cEntries, uint64_t seed, GeneratedNodelist* pOut, std::string* pError) {
  if (cEntries < 1 || cEntries > kGenMaxEntries) {
    *pError = "the number of entries must be 1 to " + std::to_string(kGenMaxEntries);
    return false;
  }
  Generator gen(seed);
  return gen.Run(cEntries, pOut, pError);
}

#ifndef ZEDUZUV_GEN_NO_MAIN

namespace {

// Demands a leading digit, since strtoull itself would accept blanks and a sign and turn "-1" into
// a huge value. Trailing characters and overflow are refused as well, and *pValue is then left as
// it was.
bool ParseNumber(const char* psz, uint64_t* pValue) {
  if (*psz < '0' || *psz > '9') return false;
  char* pEnd = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(psz, &pEnd, 10);
  if (errno != 0 || *pEnd != '\0') return false;
  *pValue = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr,
                 "usage: zeduzuv_nodelist_gen <entries> <out-file> [seed]\n"
                 "  writes a nodelist of exactly <entries> indexed lines (1 to %u);\n"
                 "  the same entries and seed always give the same file\n",
                 static_cast<unsigned>(kGenMaxEntries));
    return 2;
  }
  uint64_t cEntries = 0;
  uint64_t seed = 1;
  // The upper limit is tested on the 64-bit value, before the cast below could cut 4294967297 down
  // to 1. Zero passes here and is refused by GenerateNodelist, with exit code 1 instead of 2.
  if (!ParseNumber(argv[1], &cEntries) || cEntries > kGenMaxEntries) {
    std::fprintf(stderr, "zeduzuv_nodelist_gen: invalid number of entries: %s\n", argv[1]);
    return 2;
  }
  if (argc == 4 && !ParseNumber(argv[3], &seed)) {
    std::fprintf(stderr, "zeduzuv_nodelist_gen: invalid seed: %s\n", argv[3]);
    return 2;
  }
  GeneratedNodelist list;
  std::string error;
  if (!GenerateNodelist(static_cast<uint32_t>(cEntries), seed, &list, &error)) {
    std::fprintf(stderr, "zeduzuv_nodelist_gen: %s\n", error.c_str());
    return 1;
  }
  // Binary mode keeps the CR LF pairs as generated on platforms that translate line ends.
  FILE* pfile = std::fopen(argv[2], "wb");
  if (pfile == nullptr) {
    std::fprintf(stderr, "zeduzuv_nodelist_gen: can't create %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  bool fOk = std::fwrite(list.text.data(), 1, list.text.size(), pfile) == list.text.size();
  // fclose stands first so that the file is closed even after a short write; it can also be the
  // call that reports a failure to flush buffered data.
  fOk = std::fclose(pfile) == 0 && fOk;
  if (!fOk) {
    std::fprintf(stderr, "zeduzuv_nodelist_gen: can't write %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  std::printf("%s: %u entries, %u lines, %zu bytes, fullest name bucket %u\n", argv[2],
              static_cast<unsigned>(list.cEntries), static_cast<unsigned>(list.cLines), list.text.size(),
              static_cast<unsigned>(list.cMaxBucket));
  return 0;
}

#endif
