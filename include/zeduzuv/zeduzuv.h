/* zeduzuv.h - reading a zeduzuv nodelist index from C (and C++).
 *
 *   zdz_index *idx;
 *   if (zdz_open("/var/spool/fido/zeduzuv.ndx", 5, &idx) != ZDZ_OK) {
 *     fprintf(stderr, "%s\n", zdz_error(idx));
 *   }
 *   zdz_matches *m;
 *   if (zdz_find_address(idx, "2:5020/52", ZDZ_FIND_BOSS, &m) == ZDZ_OK) {
 *     for (size_t i = 0; i < zdz_count(m); ++i) {
 *       zdz_fields f;
 *       if (zdz_read_fields(idx, m, i, &f) == ZDZ_OK) printf("%s\n", f.sysop);
 *     }
 *     zdz_free_matches(m);
 *   }
 *   zdz_close(idx);
 *
 * Every function that can fail returns a zdz_status; zdz_error() gives the
 * text of the last failure of that index handle (every failure has one).
 *
 * Sharing the index with its build. A handle does not keep the index file
 * open: each call that reads it opens it the way the compiler shares it
 * (other programs may read it meanwhile, nobody may write it), checks it and
 * closes it again before it returns, so that a program that keeps a handle
 * for days (a mailer) never stands in the way of the weekly build, and each
 * call works on the index as it is at that moment, a rebuilt one included.
 * While a build holds the file, or waits for it, a call retries the open one
 * second apart, up to the retries given to zdz_open (ZDZ_E_BUSY after the
 * last): readers step aside for a build that waits, so that programs reading
 * the index all the time cannot keep it out. A program
 * that makes many calls in a row may zdz_hold() the index for them and
 * zdz_release() it after: the file then stays open, and no build can replace
 * it, until the release.
 *
 * Lines are read from the nodelist files that the index names, and only
 * while each file's date, time and size are still those of the build.
 *
 * Matches. zdz_matches are independent of the handle's life: zdz_count,
 * zdz_entry_at and zdz_free_matches work after zdz_close, and fields that
 * zdz_read_fields gave stay valid until zdz_free_matches. zdz_read_fields
 * reads a match's line through a handle of the same index (the one that found
 * it or another); when that index no longer lists the match's nodelist as it
 * was at the look-up (it was rebuilt from other lists since, or is another
 * index), it fails with ZDZ_E_OUT_OF_DATE: look the entry up again.
 *
 * Threads. A handle, and the matches found with it, are for one thread at a
 * time; separate handles (of the same index or not) may be used on separate
 * threads at once. zdz_parse_address and zdz_type_name may be called from
 * any thread at any time.
 *
 * Errors and their texts (zdz_error; PATH is the path given to zdz_open):
 *   ZDZ_E_ARGUMENT    "no index path given", "no address pattern given",
 *                     "malformed address pattern", "malformed address: 'TEXT'",
 *                     "no name given", "no search text given", "no match N",
 *                     "no matches given", "no place for the matches given",
 *                     "no place for the fields given", "no entry given",
 *                     "no place for the reach given", "no such nodelist file",
 *                     "the index is not held: zdz_release without zdz_hold";
 *                     with a null handle nothing is stored, and zdz_error(NULL)
 *                     says "no index (out of memory or a null argument)"
 *   ZDZ_E_OPEN        "can't open PATH: REASON"
 *   ZDZ_E_BUSY        "index is busy"
 *   ZDZ_E_INCOMPLETE  "index is incomplete: run zeduzuv"
 *   ZDZ_E_DAMAGED     "damaged index PATH: WHAT" (the fault found first)
 *   ZDZ_E_OUT_OF_DATE "index is out of date for LIST: run zeduzuv", or for a
 *                     match of an index that changed: "the index PATH no longer
 *                     lists the nodelist of this match as it was (...)", or for
 *                     an entry given to zdz_read_reach: "the index PATH no
 *                     longer lists this entry at its line (...)"
 *   ZDZ_E_LIST        "can't open LIST: REASON" (REASON "held by another
 *                     program" when another program writes it, else the
 *                     system's, such as "Permission denied"), "can't read LIST"
 *   ZDZ_E_MEMORY      "out of memory", "out of memory: no room for the node
 *                     index of PATH (...)", "out of memory: no room to hold LIST"
 * LIST is a nodelist path as the index stores it (upper-cased).
 *
 * The layout of the file is described in docs/index-format.md. */
#ifndef ZEDUZUV_ZEDUZUV_H
#define ZEDUZUV_ZEDUZUV_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum zdz_status {
  ZDZ_OK = 0,
  ZDZ_E_ARGUMENT = 1,    /* a null pointer, a malformed address or an entry number out of range */
  ZDZ_E_OPEN = 2,        /* the index file cannot be opened */
  ZDZ_E_BUSY = 3,        /* a build held the index through every retry */
  ZDZ_E_INCOMPLETE = 4,  /* the header is zero: a build was interrupted; run zeduzuv */
  ZDZ_E_DAMAGED = 5,     /* not a sound index of this format version */
  ZDZ_E_OUT_OF_DATE = 6, /* a nodelist changed after the build; run zeduzuv */
  ZDZ_E_LIST = 7,        /* a nodelist file cannot be opened or read */
  ZDZ_E_MEMORY = 8       /* out of memory */
} zdz_status;

/* The kind of an entry: the type byte of the index. */
#define ZDZ_TYPE_NODE 0x00
#define ZDZ_TYPE_ZONE 0x01
#define ZDZ_TYPE_REGION 0x02
#define ZDZ_TYPE_HOST 0x04
#define ZDZ_TYPE_HUB 0x08
#define ZDZ_TYPE_HOLD 0x10
#define ZDZ_TYPE_DOWN 0x20
#define ZDZ_TYPE_PVT 0x40
#define ZDZ_TYPE_POINT 0x80

/* A wildcard part of an address pattern. */
#define ZDZ_ANY (-1L)

/* An address pattern: each part a number (0 to 65535) or ZDZ_ANY. Once a
 * part other than the zone is ZDZ_ANY, every later part is ZDZ_ANY too. */
typedef struct zdz_address {
  long zone, net, node, point;
} zdz_address;

/* One entry found. */
typedef struct zdz_entry {
  uint16_t zone, net, node, point;
  uint8_t type;          /* ZDZ_TYPE_* */
  uint8_t is_boss;       /* 1: found by ZDZ_FIND_BOSS in place of an unlisted point */
  unsigned file;         /* the nodelist file, 0 to zdz_file_count() - 1 */
  uint32_t line_offset;  /* byte offset of its line in that file */
} zdz_entry;

/* The fields of an entry's nodelist line, each NUL-terminated, '_' turned
 * into blanks except in line; valid until zdz_free_matches(). */
typedef struct zdz_fields {
  const char *line;      /* the line exactly as stored, without its line end */
  const char *keyword;   /* first field: Zone, Region, Host, Hub, Pvt, Hold, Down, Point or empty */
  const char *system;
  const char *location;
  const char *sysop;
  const char *phone;
  const char *speed;
  const char *flags;     /* the rest of the line, commas included */
} zdz_fields;

typedef struct zdz_index zdz_index;
typedef struct zdz_matches zdz_matches;

/* Opens an index, checks its header and layout, and closes the file again.
 * *out is set whenever memory allows, also on failure (for zdz_error);
 * zdz_close() it in any case. retries: further attempts, one second apart,
 * while a build holds the file; they apply to every later call too. */
int zdz_open(const char *path, unsigned retries, zdz_index **out);
void zdz_close(zdz_index *idx);
/* Keeps the index file open (and so unchanged: no build can replace it) from
 * zdz_hold until its zdz_release, for many calls in a row; calls nest. Hold
 * it for a batch, not for the life of a program. */
int zdz_hold(zdz_index *idx);
int zdz_release(zdz_index *idx);
/* The text of the last failure ("" after success); never null. */
const char *zdz_error(const zdz_index *idx);

/* The nodelist and pointlist files of the index as last opened, in
 * configuration order. zdz_file_path gives the path as it is spelt on the
 * disk, the one a program can open (the index stores it upper-cased; where no
 * file matches in any letter case, the stored form); null when out of range.
 * The text is valid until the next call with this handle. */
unsigned zdz_file_count(const zdz_index *idx);
const char *zdz_file_path(const zdz_index *idx, unsigned file);
int zdz_file_is_pointlist(const zdz_index *idx, unsigned file);

/* Reads an address pattern: "2:5020/52", "2:5020/52.1", "5020/52" (every
 * zone), "2:5020" (the net), and a trailing "*": "2:5020/52.*" (the node and
 * its points), "2:5020/" followed by "*",
 * "2:" followed by "*", and "*" alone. ZDZ_E_ARGUMENT when malformed. */
int zdz_parse_address(const char *text, zdz_address *out);

/* With ZDZ_FIND_BOSS, a point that is not listed gives its boss node's
 * entries instead, marked with is_boss. */
#define ZDZ_FIND_BOSS 1

/* Every entry matching the pattern, over every file, in address order. */
int zdz_find(zdz_index *idx, const zdz_address *pattern, int flags, zdz_matches **out);
int zdz_find_address(zdz_index *idx, const char *text, int flags, zdz_matches **out);
/* Every entry whose sysop name is exactly name (letter case, '_' and blank aside). */
int zdz_find_name(zdz_index *idx, const char *name, zdz_matches **out);
/* Every entry whose sysop name holds text as a word or the start of a word. */
int zdz_search_name(zdz_index *idx, const char *text, zdz_matches **out);

size_t zdz_count(const zdz_matches *m);
const zdz_entry *zdz_entry_at(const zdz_matches *m, size_t i); /* null when out of range */
/* Reads the line of match i and splits it into fields. */
int zdz_read_fields(zdz_index *idx, zdz_matches *m, size_t i, zdz_fields *out);
void zdz_free_matches(zdz_matches *m);

/* "Zone", "Region", "Host", "Hub", "Pvt", "Hold", "Down", "node", "point";
 * "?" for any other value. */
const char *zdz_type_name(unsigned type);

/* ---- How to reach a node: the decoded nodelist line of an entry ----
 *
 *   zdz_reach r;
 *   if (zdz_read_reach(idx, zdz_entry_at(m, 0), 0, &r) == ZDZ_OK)
 *     for (size_t k = 0; k < r.endpoint_count; ++k)
 *       printf("%s %s %u\n", r.endpoints[k].protocol, r.endpoints[k].host, r.endpoints[k].port);
 *
 * Decoding is done on request, one entry at a time. Everything a zdz_reach
 * points to belongs to the index handle and stays valid until the next
 * zdz_read_reach() on that handle or zdz_close(), whichever comes first;
 * copy what you keep longer. Strings are NUL-terminated, as in the line
 * (no code page conversion); no pointer is null. */

/* One flag of the flags field: "INA:fido.gremlin.ru" is name "INA", value
 * "fido.gremlin.ru"; value is "" for a bare flag. */
typedef struct zdz_flag {
  const char *name;
  const char *value;
} zdz_flag;

/* One way to reach the node over the internet. */
typedef struct zdz_endpoint {
  const char *protocol; /* "binkp", "ifcico", "telnet", "vmodem" or "ftp" */
  const char *host;     /* a DNS name, or an IPv4 or IPv6 literal (no brackets) */
  unsigned port;
} zdz_endpoint;

/* An e-mail flag (IEM, IMI, ITX, IUC, ISE) and its address ("" when bare). */
typedef struct zdz_email {
  const char *protocol;
  const char *address;
} zdz_email;

/* A Txy window: minutes after midnight UTC. */
typedef struct zdz_window {
  unsigned from_minute, until_minute;
} zdz_window;

typedef struct zdz_reach {
  unsigned region;        /* the Region line's number above the entry; 0 when none */
  int has_hub;            /* 1 when a Hub line is above the entry (or it is a hub) */
  uint16_t hub_zone, hub_net, hub_node;
  int always_online;      /* CM */
  int internet_online;    /* ICM */
  int mail_only;          /* MO */
  int listed_only;        /* LO */
  int mail_hour;          /* the zone mail hour of #nn or !nn, UTC; -1 when none */
  const char *file_requests; /* XA, XB, XC, XP, XR, XW, XX, or "" */
  const zdz_window *windows;
  size_t window_count;
  /* Best first: binkp, then ifcico, telnet, vmodem, ftp; for each protocol
   * flag its own host, else every INA host, else an IPv4 address in the
   * phone field (000-a-b-c-d), else the system name when it is an address or
   * a DNS name, else the node's DNS name (f545.n5020.z2.ROOT) under the root
   * domain that its own, its Host, Region or Zone line names (IRD, DOn). */
  const zdz_endpoint *endpoints;
  size_t endpoint_count;
  const zdz_email *email;
  size_t email_count;
  const zdz_flag *flags;      /* the nodelist flags, as written */
  size_t flag_count;
  const zdz_flag *user_flags; /* those after U, or written Uxxx */
  size_t user_flag_count;
} zdz_reach;

/* With ZDZ_REACH_NO_HIERARCHY region and hub are left 0: finding them reads
 * the whole node index of the nodelist once, which a program that wants one
 * node's endpoints can spare. */
#define ZDZ_REACH_NO_HIERARCHY 1
/* With ZDZ_REACH_BINKP_ONLY a line without an IBN flag is not decoded: the
 * reach comes back as that of a line without flags (no endpoints, no
 * flags). A program that lists the binkp nodes of a whole index spares the
 * decoding of the others. */
#define ZDZ_REACH_BINKP_ONLY 2

/* Reads and decodes the line of entry (from zdz_entry_at of any match of
 * this index). No flag string is an error: what cannot be decoded is left
 * out. ZDZ_E_ARGUMENT for a null pointer; ZDZ_E_OUT_OF_DATE when the index
 * no longer lists the entry at its line (rebuilt since the look-up: look it
 * up again); the errors of zdz_read_fields when the line cannot be read. */
int zdz_read_reach(zdz_index *idx, const zdz_entry *entry, int flags, zdz_reach *out);

#ifdef __cplusplus
}
#endif

#endif /* ZEDUZUV_ZEDUZUV_H */
