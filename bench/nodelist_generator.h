// A generator of large, realistic nodelists for the benchmarks: zones,
// regions, nets with hubs, ordinary, held, down and private nodes, and
// points, each line with a system name, a place, a sysop name, a telephone
// number, a speed and flags. Every line it writes is indexed by the compiler;
// the sysop names are chosen so that no name-hash bucket holds more than
// kGenBucketLimit entries. The output depends only on the count and the seed.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kGenBucketLimit = 245;  // below the compiler's 255, some room to spare
constexpr uint32_t kGenHashSize = 1024;
// The most entries the generator accepts (1024 buckets of kGenBucketLimit, less a margin).
constexpr uint32_t kGenMaxEntries = 240000;

struct GeneratedNodelist {
  std::string text;           // the whole file: CR LF line ends, a final Ctrl-Z
  uint32_t cEntries = 0;      // indexed lines
  uint32_t cLines = 0;        // all lines, comments included
  uint32_t cMaxBucket = 0;    // fullest name-hash bucket
};

// The bucket of a sysop name as written in the nodelist ('_' read as blank):
// the sum of i * toupper(byte i), modulo the hash size.
uint32_t GenHashName(const std::string& sysopField);

// Builds a nodelist of exactly cEntries indexed lines (1 to kGenMaxEntries).
// Returns false with a reason in *pError when it cannot.
bool GenerateNodelist(uint32_t cEntries, uint64_t seed, GeneratedNodelist* pOut, std::string* pError);
