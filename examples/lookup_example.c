/* Looks up one address in a zeduzuv index through the C library:
 *   cc lookup_example.c $(pkg-config --cflags --libs zeduzuv)
 *   ./a.out ZEDUZUV.NDX 2:5020/52                                         */
#include <stdio.h>
#include <zeduzuv/zeduzuv.h>

int main(int argc, char **argv) {
  zdz_index *idx;
  zdz_matches *m;
  if (argc != 3) return fprintf(stderr, "usage: %s INDEX ADDRESS\n", argv[0]), 2;
  if (zdz_open(argv[1], 5, &idx) != ZDZ_OK || zdz_find_address(idx, argv[2], ZDZ_FIND_BOSS, &m) != ZDZ_OK) {
    fprintf(stderr, "%s\n", zdz_error(idx));
    zdz_close(idx);
    return 2;
  }
  for (size_t i = 0; i < zdz_count(m); ++i) {
    const zdz_entry *e = zdz_entry_at(m, i);
    zdz_fields f;
    if (zdz_read_fields(idx, m, i, &f) != ZDZ_OK) break;
    printf("%u:%u/%u.%u %s, %s, %s\n", e->zone, e->net, e->node, e->point, f.system, f.location, f.sysop);
  }
  size_t n = zdz_count(m);
  zdz_free_matches(m);
  zdz_close(idx);
  return n > 0 ? 0 : 1;
}
