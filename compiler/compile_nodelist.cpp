#include "compiler/compile_nodelist.h"

#include "compiler/address_sort.h"
#include "compiler/line_parser.h"
#include "compiler/name_hash.h"
#include "compiler/section_writer.h"
#include "util/assertion.h"

namespace {
constexpr const char* kUnit = UNIT_COMPILER;
}  // namespace

bool CompileNodelist(CompilerState& cs, NodelistDesc* pndl, FILE* pfileList) {
  if (!CHECK_PRE(cs.Con, pndl != NULL)) return false;
  ScanNodelist(cs, pndl, pfileList);
  SortBuckets(cs.HashTab);
  WriteIndexSections(cs, pndl);
  ReleaseBuckets(cs.HashTab);
  return true;
}
