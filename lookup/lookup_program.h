// zeduzuv-lookup: finds nodes and points in the index by address or by
// sysop name and prints their nodelist entries.
#pragma once

// Runs the program with its command line; returns the exit status: 0 when
// every query matched, 1 when some query matched nothing, 2 for a usage
// error or an index that cannot be used.
int RunLookup(int argc, char** argv);
