/* How to reach a FidoNet address, through the C library:
 *   cc reach_example.c $(pkg-config --cflags --libs zeduzuv)
 *   ./a.out ZEDUZUV.NDX 2:5020/545                                        */
#include <stdio.h>
#include <zeduzuv/zeduzuv.h>

int main(int argc, char **argv) {
  zdz_index *idx;
  zdz_matches *m;
  size_t ways = 0;
  if (argc != 3) return fprintf(stderr, "usage: %s INDEX ADDRESS\n", argv[0]), 2;
  if (zdz_open(argv[1], 5, &idx) != ZDZ_OK || zdz_find_address(idx, argv[2], ZDZ_FIND_BOSS, &m) != ZDZ_OK) {
    fprintf(stderr, "%s\n", zdz_error(idx));
    zdz_close(idx);
    return 2;
  }
  for (size_t i = 0; i < zdz_count(m); ++i) {
    zdz_reach r;
    if (zdz_read_reach(idx, zdz_entry_at(m, i), 0, &r) != ZDZ_OK) break;
    if (r.region != 0) printf("region %u", r.region);
    if (r.has_hub) printf(", hub %u:%u/%u", r.hub_zone, r.hub_net, r.hub_node);
    printf("%s%s\n", r.region != 0 || r.has_hub ? ", " : "", r.always_online ? "always online" : "not always online");
    for (size_t k = 0; k < r.endpoint_count; ++k, ++ways)
      printf("%s %s %u\n", r.endpoints[k].protocol, r.endpoints[k].host, r.endpoints[k].port);
  }
  zdz_free_matches(m);
  zdz_close(idx);
  return ways > 0 ? 0 : 1;
}
