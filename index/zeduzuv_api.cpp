// The C interface of the reader (include/zeduzuv/zeduzuv.h).
#include "zeduzuv/zeduzuv.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "index/address_pattern.h"
#include "index/entry_reach.h"
#include "index/index_reader.h"
#include "index/name_search.h"
#include "index/node_online.h"
#include "index/nodelist_fields.h"
#include "index/pattern_search.h"
#include "index/sysop_name.h"
#include "util/platform/case_path.h"
#include "util/vector_at_once.h"

// What zdz_read_reach hands out, kept until its next call.
struct ReachOutput {
  EntryReachReader reader;
  EntryReach decoded;  // views of the line, good only while the call holds the index
  NodeOnline online;
  std::vector<EmailAddress> emailViews;
  std::deque<std::string> texts;  // every text handed out
  std::vector<zdz_flag> flags, userFlags;
  std::vector<zdz_endpoint> endpoints;
  std::vector<zdz_email> email;
  std::vector<zdz_window> windows;
};

// The index file is open (and so locked against a build) only during a call,
// or between zdz_hold and zdz_release: a handle kept for days never stands in
// the way of the weekly build, and each call reads the index as it is then.
struct zdz_index {
  std::string path;
  unsigned retries = 0;
  IndexReader reader;
  bool open = false;    // reader holds the file
  bool opened = false;  // reader read the index and was released since
  unsigned holds = 0;   // zdz_hold without its zdz_release
  std::vector<NodelistDesc> descs;  // the files of the index as last opened
  // Per file, its path as spelt on the disk; resolved on first request.
  mutable std::vector<std::string> diskPaths;
  mutable std::vector<bool> diskPathKnown;
  std::string error;
  std::vector<IndexedNode> found;     // scratch of the look-ups
  std::vector<PatternMatch> matches;  // scratch of the address look-ups
  ReachOutput reach;
};

struct zdz_matches {
  struct Read {
    bool fDone = false;
    std::string line;
    NodelistFields fields;
  };
  std::vector<zdz_entry> entries;
  std::vector<Read> reads;  // per entry, made and filled by zdz_read_fields
  // The files of the index when the entries were found: a line offset is
  // good only for the same file of the same date, time and size.
  std::vector<NodelistDesc> descs;
};

namespace {

int StatusOf(ReaderFault fault) {
  switch (fault) {
    case ReaderFault::None: return ZDZ_OK;
    case ReaderFault::CantOpen: return ZDZ_E_OPEN;
    case ReaderFault::Busy: return ZDZ_E_BUSY;
    case ReaderFault::Incomplete: return ZDZ_E_INCOMPLETE;
    case ReaderFault::Damaged: return ZDZ_E_DAMAGED;
    case ReaderFault::OutOfDate: return ZDZ_E_OUT_OF_DATE;
    case ReaderFault::ListUnreadable: return ZDZ_E_LIST;
    case ReaderFault::NoMemory: return ZDZ_E_MEMORY;
  }
  return ZDZ_E_DAMAGED;
}

int ReaderFailure(zdz_index* idx) {
  idx->error = idx->reader.Error();
  const int status = StatusOf(idx->reader.Fault());
  if (idx->error.empty()) idx->error = "damaged index " + idx->path + ": a look-up met an inconsistent record";
  return status == ZDZ_OK ? ZDZ_E_DAMAGED : status;
}

bool SameList(const NodelistDesc& a, const NodelistDesc& b) {
  return strncmp(a.szPath, b.szPath, DESC_PATH_SIZE) == 0 && a.wFileDate == b.wFileDate &&
         a.wFileTime == b.wFileTime && a.cbFile == b.cbFile;
}

// Opens the index unless it is open already, and checks it. A changed list
// of files forgets their spellings on the disk.
int Acquire(zdz_index* idx) {
  if (idx->open) return ZDZ_OK;
  // After the first call, what was read of an unchanged index is used again.
  const bool fOpened = idx->opened ? idx->reader.Reopen(idx->retries) : idx->reader.Open(idx->path, idx->retries);
  if (!fOpened || !idx->reader.Validate()) {
    const int status = ReaderFailure(idx);
    idx->reader.Close();
    idx->opened = false;
    return status;
  }
  idx->opened = true;
  idx->open = true;
  const std::vector<NodelistDesc>& now = idx->reader.Descriptors();
  bool fSame = now.size() == idx->descs.size();
  for (size_t k = 0; fSame && k < now.size(); ++k) fSame = SameList(now[k], idx->descs[k]);
  if (!fSame) {
    idx->descs = now;
    idx->diskPaths.assign(now.size(), std::string());
    idx->diskPathKnown.assign(now.size(), false);
  }
  return ZDZ_OK;
}

// Closes the index again at the end of a call, unless it is held.
class CallScope {
 public:
  explicit CallScope(zdz_index* idx) : idx_(idx) {}
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  ~CallScope() {
    if (idx_->holds == 0 && idx_->open) {
      idx_->reader.Release();
      idx_->open = false;
    }
  }

 private:
  zdz_index* idx_;
};

int Argument(zdz_index* idx, const std::string& text) {
  if (idx != nullptr) idx->error = text;
  return ZDZ_E_ARGUMENT;
}

zdz_entry EntryOf(const NodeEntry& n, size_t iDesc, bool fBoss) {
  zdz_entry e{};
  e.zone = n.addr.zone;
  e.net = n.addr.net;
  e.node = n.addr.node;
  e.point = n.addr.point;
  e.type = n.bType;
  e.is_boss = fBoss ? 1 : 0;
  e.file = static_cast<unsigned>(iDesc);
  e.line_offset = n.offLine;
  return e;
}

uint64_t KeyOf(const zdz_entry& e) {
  return (uint64_t{e.zone} << 48) | (uint64_t{e.net} << 32) | (uint64_t{e.node} << 16) | e.point;
}

// Hands the entries over in address order, those of earlier files first
// among equal addresses.
int Deliver(zdz_index* idx, std::vector<zdz_entry>&& entries, zdz_matches** out) {
  auto before = [](const zdz_entry& a, const zdz_entry& b) { return KeyOf(a) < KeyOf(b); };
  if (!std::is_sorted(entries.begin(), entries.end(), before)) {
    std::stable_sort(entries.begin(), entries.end(), before);
  }
  auto* m = new (std::nothrow) zdz_matches;
  if (m == nullptr) {
    idx->error = "out of memory";
    return ZDZ_E_MEMORY;
  }
  m->entries = std::move(entries);
  m->descs = idx->descs;
  *out = m;
  idx->error.clear();
  return ZDZ_OK;
}

// The entries of every file matching the pattern.
int Collect(zdz_index* idx, const AddressPattern& pat, bool fBoss, std::vector<zdz_entry>* pOut) {
  std::vector<PatternMatch>& matches = idx->matches;
  if (!FindPattern(idx->reader, pat, &matches, &idx->found)) return ReaderFailure(idx);
  ReserveAtOnce(pOut, pOut->size() + matches.size());
  for (const PatternMatch& m : matches) pOut->push_back(EntryOf(m.entry, m.iDesc, fBoss));
  return ZDZ_OK;
}

// The header promises no null pointer, also for an empty list.
template <typename T>
const T* ListOrEmpty(const std::vector<T>& v) {
  static const T kNone{};
  return v.empty() ? &kNone : v.data();
}

// Opens the index and checks that entry is one of its entries as it is now:
// an entry of an index rebuilt since its look-up would read whatever line
// now lies at its offset.
int EntryForReach(zdz_index* idx, const zdz_entry* entry, NodeEntry* pOut) {
  if (const int rc = Acquire(idx); rc != ZDZ_OK) return rc;
  if (entry->file >= idx->reader.Descriptors().size()) return Argument(idx, "no such nodelist file");
  *pOut = NodeEntry{};
  pOut->addr = NetAddr{entry->zone, entry->net, entry->node, entry->point};
  pOut->bType = entry->type;
  pOut->offLine = entry->line_offset;
  idx->reader.ClearError();
  std::vector<IndexedNode>& found = idx->found;
  found.clear();
  const uint64_t key = NetAddrKey(pOut->addr);
  if (!idx->reader.FindKeyRange(entry->file, key, key, &found)) return ReaderFailure(idx);
  const bool fListed = std::any_of(found.begin(), found.end(), [&](const IndexedNode& n) {
    return n.entry.offLine == entry->line_offset && n.entry.bType == entry->type;
  });
  if (!fListed) {
    idx->error = "the index " + idx->path +
                 " no longer lists this entry at its line (rebuilt since the look-up, or another index): look "
                 "it up again";
    return ZDZ_E_OUT_OF_DATE;
  }
  idx->reader.ClearError();
  return ZDZ_OK;
}

// Runs the work of one call. Memory that cannot be had anywhere in it ends
// the call with ZDZ_E_MEMORY and "out of memory", as the header promises:
// no exception leaves the library.
template <typename Work>
int Guarded(zdz_index* idx, Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    if (idx != nullptr) idx->error = "out of memory";  // short enough to need no memory
    return ZDZ_E_MEMORY;
  }
}

}  // namespace

extern "C" {

int zdz_open(const char* path, unsigned retries, zdz_index** out) {
  if (out == nullptr) return ZDZ_E_ARGUMENT;
  *out = new (std::nothrow) zdz_index;
  if (*out == nullptr) return ZDZ_E_MEMORY;
  zdz_index* idx = *out;
  return Guarded(idx, [&]() -> int {
    if (path == nullptr || path[0] == '\0') return Argument(idx, "no index path given");
    idx->path = path;
    idx->retries = retries;
    CallScope scope(idx);
    return Acquire(idx);
  });
}

void zdz_close(zdz_index* idx) { delete idx; }

int zdz_hold(zdz_index* idx) {
  return Guarded(idx, [&]() -> int {
    if (idx == nullptr) return ZDZ_E_ARGUMENT;
    if (const int rc = Acquire(idx); rc != ZDZ_OK) return rc;
    ++idx->holds;
    idx->error.clear();
    return ZDZ_OK;
  });
}

int zdz_release(zdz_index* idx) {
  if (idx == nullptr) return ZDZ_E_ARGUMENT;
  if (idx->holds == 0) return Argument(idx, "the index is not held: zdz_release without zdz_hold");
  if (--idx->holds == 0 && idx->open) {
    idx->reader.Release();
    idx->open = false;
  }
  idx->error.clear();
  return ZDZ_OK;
}

const char* zdz_error(const zdz_index* idx) {
  if (idx == nullptr) return "no index (out of memory or a null argument)";
  return idx->error.c_str();
}

unsigned zdz_file_count(const zdz_index* idx) {
  return idx == nullptr ? 0 : static_cast<unsigned>(idx->descs.size());
}

const char* zdz_file_path(const zdz_index* idx, unsigned file) {
  if (idx == nullptr || file >= idx->descs.size()) return nullptr;
  // The index stores the path upper-cased; a program that opens the file
  // needs the spelling on the disk (the stored one when nothing matches).
  if (!idx->diskPathKnown[file]) {
    const NodelistDesc& d = idx->descs[file];
    const std::string stored(d.szPath, strnlen(d.szPath, DESC_PATH_SIZE));
    idx->diskPaths[file] = ResolveCasePath(stored.c_str());
    idx->diskPathKnown[file] = true;
  }
  return idx->diskPaths[file].c_str();
}

int zdz_file_is_pointlist(const zdz_index* idx, unsigned file) {
  if (idx == nullptr || file >= idx->descs.size()) return 0;
  return (idx->descs[file].wFlags & DESC_POINTLIST) != 0 ? 1 : 0;
}

int zdz_parse_address(const char* text, zdz_address* out) {
  AddressPattern pat;
  if (out == nullptr || !ParseAddressPattern(text, &pat)) return ZDZ_E_ARGUMENT;
  *out = zdz_address{pat.zone, pat.net, pat.node, pat.point};
  return ZDZ_OK;
}

int zdz_find(zdz_index* idx, const zdz_address* pattern, int flags, zdz_matches** out) {
  return Guarded(idx, [&]() -> int {
    if (idx == nullptr) return ZDZ_E_ARGUMENT;
    if (out == nullptr) return Argument(idx, "no place for the matches given");
    *out = nullptr;
    if (pattern == nullptr) return Argument(idx, "no address pattern given");
    AddressPattern pat;
    pat.zone = pattern->zone;
    pat.net = pattern->net;
    pat.node = pattern->node;
    pat.point = pattern->point;
    if (!IsValidAddressPattern(pat)) return Argument(idx, "malformed address pattern");
    CallScope scope(idx);
    if (const int rc = Acquire(idx); rc != ZDZ_OK) return rc;
    std::vector<zdz_entry> entries;
    if (const int rc = Collect(idx, pat, false, &entries); rc != ZDZ_OK) return rc;
    // An unlisted point: its boss node.
    if (entries.empty() && (flags & ZDZ_FIND_BOSS) != 0 && IsSingleAddress(pat) && pat.point != 0) {
      pat.point = 0;
      if (const int rc = Collect(idx, pat, true, &entries); rc != ZDZ_OK) return rc;
    }
    return Deliver(idx, std::move(entries), out);
  });
}

int zdz_find_address(zdz_index* idx, const char* text, int flags, zdz_matches** out) {
  return Guarded(idx, [&]() -> int {
    if (idx == nullptr) return ZDZ_E_ARGUMENT;
    if (out == nullptr) return Argument(idx, "no place for the matches given");
    *out = nullptr;
    zdz_address pattern;
    if (zdz_parse_address(text, &pattern) != ZDZ_OK) {
      return Argument(idx, std::string("malformed address: '") + (text ? text : "") + "'");
    }
    return zdz_find(idx, &pattern, flags, out);
  });
}

int zdz_find_name(zdz_index* idx, const char* name, zdz_matches** out) {
  return Guarded(idx, [&]() -> int {
    if (idx == nullptr) return ZDZ_E_ARGUMENT;
    if (out == nullptr) return Argument(idx, "no place for the matches given");
    *out = nullptr;
    if (name == nullptr) return Argument(idx, "no name given");
    CallScope scope(idx);
    if (const int rc = Acquire(idx); rc != ZDZ_OK) return rc;
    IndexReader& r = idx->reader;
    std::vector<zdz_entry> entries;
    for (size_t k = 0; k < r.Descriptors().size(); ++k) {
      r.ClearError();
      const std::vector<IndexedNode> found = r.FindByName(k, name, true);
      if (r.Fault() != ReaderFault::None) return ReaderFailure(idx);
      for (const IndexedNode& n : found) entries.push_back(EntryOf(n.entry, k, false));
    }
    return Deliver(idx, std::move(entries), out);
  });
}

int zdz_search_name(zdz_index* idx, const char* text, zdz_matches** out) {
  return Guarded(idx, [&]() -> int {
    if (idx == nullptr) return ZDZ_E_ARGUMENT;
    if (out == nullptr) return Argument(idx, "no place for the matches given");
    *out = nullptr;
    if (text == nullptr || text[0] == '\0') return Argument(idx, "no search text given");
    CallScope scope(idx);
    if (const int rc = Acquire(idx); rc != ZDZ_OK) return rc;
    IndexReader& r = idx->reader;
    const std::string want(text);
    std::vector<zdz_entry> entries;
    std::string line;
    for (size_t k = 0; k < r.Descriptors().size(); ++k) {
      const std::vector<NodeEntry>* all = r.Entries(k);
      if (all == nullptr) return ReaderFailure(idx);
      for (const NodeEntry& e : *all) {
        if (!r.ReadLine(k, e.offLine, &line)) return ReaderFailure(idx);
        if (!NameHasWordPrefix(SysopNameOfLine(line), want)) continue;
        entries.push_back(EntryOf(e, k, false));
      }
    }
    return Deliver(idx, std::move(entries), out);
  });
}

size_t zdz_count(const zdz_matches* m) { return m == nullptr ? 0 : m->entries.size(); }

const zdz_entry* zdz_entry_at(const zdz_matches* m, size_t i) {
  if (m == nullptr || i >= m->entries.size()) return nullptr;
  return &m->entries[i];
}

int zdz_read_fields(zdz_index* idx, zdz_matches* m, size_t i, zdz_fields* out) {
  return Guarded(idx, [&]() -> int {
    if (idx == nullptr) return ZDZ_E_ARGUMENT;
    if (m == nullptr || out == nullptr) return Argument(idx, m == nullptr ? "no matches given" : "no place for the fields given");
    if (i >= m->entries.size()) return Argument(idx, "no match " + std::to_string(i));
    if (m->reads.empty()) m->reads.resize(m->entries.size());
    zdz_matches::Read& read = m->reads[i];
    if (!read.fDone) {
      const zdz_entry& e = m->entries[i];
      CallScope scope(idx);
      if (const int rc = Acquire(idx); rc != ZDZ_OK) return rc;
      if (e.file >= m->descs.size() || e.file >= idx->descs.size() || !SameList(m->descs[e.file], idx->descs[e.file])) {
        idx->error = "the index " + idx->path +
                     " no longer lists the nodelist of this match as it was (rebuilt since the look-up, or another "
                     "index): look it up again";
        return ZDZ_E_OUT_OF_DATE;
      }
      idx->reader.ClearError();
      if (!idx->reader.ReadLine(e.file, e.line_offset, &read.line)) return ReaderFailure(idx);
      read.fields = SplitNodelistLine(read.line);
      read.fDone = true;
    }
    const NodelistFields& f = read.fields;
    *out = zdz_fields{read.line.c_str(), f.keyword.c_str(), f.system.c_str(), f.location.c_str(),
                      f.sysop.c_str(),   f.phone.c_str(),   f.speed.c_str(),  f.flags.c_str()};
    idx->error.clear();
    return ZDZ_OK;
  });
}

void zdz_free_matches(zdz_matches* m) { delete m; }

const char* zdz_type_name(unsigned type) {
  return type > 0xFF ? "?" : EntryKindName(static_cast<uint8_t>(type));
}

// ---- How to reach a node ----


int zdz_read_reach(zdz_index* idx, const zdz_entry* entry, int flags, zdz_reach* out) {
  return Guarded(idx, [&]() -> int {
    if (idx == nullptr) return ZDZ_E_ARGUMENT;
    if (entry == nullptr || out == nullptr) {
      return Argument(idx, entry == nullptr ? "no entry given" : "no place for the reach given");
    }
    CallScope scope(idx);
    NodeEntry e{};
    if (const int rc = EntryForReach(idx, entry, &e); rc != ZDZ_OK) return rc;
    ReachOutput& r = idx->reach;
    if (!r.reader.Read(idx->reader, entry->file, e, (flags & ZDZ_REACH_NO_HIERARCHY) == 0, &r.decoded,
                        (flags & ZDZ_REACH_BINKP_ONLY) != 0 ? "IBN" : "")) {
      return ReaderFailure(idx);
    }
    const NodeEndpoints& d = r.decoded.reach;
    const NodeHierarchy& h = r.decoded.hierarchy;
    DecodeNodeOnline(d.flags, &r.online, &r.emailViews);
    // Every text handed out is a copy: the line is released at the end of
    // the call. A deque keeps each string where it is as more are added.
    r.texts.clear();
    auto keep = [&r](std::string_view text) { return r.texts.emplace_back(text).c_str(); };
    auto flagsOf = [&keep](const std::vector<FlagView>& in, std::vector<zdz_flag>* pOut) {
      pOut->clear();
      for (const FlagView& f : in) pOut->push_back(zdz_flag{keep(f.name), keep(f.value)});
    };
    flagsOf(d.flags.flags, &r.flags);
    flagsOf(d.flags.userFlags, &r.userFlags);
    r.endpoints.clear();
    for (const EndpointView& ep : d.endpoints.endpoints) {
      r.endpoints.push_back(zdz_endpoint{ProtocolName(ep.protocol), keep(ep.host), ep.port});
    }
    r.email.clear();
    for (const EmailAddress& m : r.emailViews) r.email.push_back(zdz_email{keep(m.protocol), keep(m.address)});
    r.windows.clear();
    for (const OnlineWindow& w : r.online.windows) r.windows.push_back(zdz_window{w.fromMinute, w.untilMinute});

    *out = zdz_reach{};
    out->region = h.region;
    out->has_hub = h.hasHub ? 1 : 0;
    out->hub_zone = h.hub.zone;
    out->hub_net = h.hub.net;
    out->hub_node = h.hub.node;
    out->always_online = r.online.always ? 1 : 0;
    out->internet_online = r.online.alwaysInternet ? 1 : 0;
    out->mail_only = r.online.mailOnly ? 1 : 0;
    out->listed_only = r.online.listedOnly ? 1 : 0;
    out->mail_hour = r.online.mailHour;
    out->file_requests = keep(r.online.fileRequests);
    out->windows = ListOrEmpty(r.windows);
    out->window_count = r.windows.size();
    out->endpoints = ListOrEmpty(r.endpoints);
    out->endpoint_count = r.endpoints.size();
    out->email = ListOrEmpty(r.email);
    out->email_count = r.email.size();
    out->flags = ListOrEmpty(r.flags);
    out->flag_count = r.flags.size();
    out->user_flags = ListOrEmpty(r.userFlags);
    out->user_flag_count = r.userFlags.size();
    idx->error.clear();
    return ZDZ_OK;
  });
}

}  // extern "C"
