#include "driver/run_state.h"

#include "compiler/line_parser.h"
#include "compiler/name_hash.h"
#include "compiler/node_keys.h"
#include "config/config_reader.h"
#include "support/memory.h"
#include "util/platform/full_path.h"
#include "util/progress.h"

RunState Run;

void ResetRunState() {
  Run.RunFlags = 0;  // no memory line while the buckets are freed
  if (Run.pfileNdx != nullptr) std::fclose(Run.pfileNdx);
  if (Run.HashTable != nullptr) {
    ReleaseBuckets();
    MemFree(Run.HashTable);
  }
  while (ListNode* p = ListRemove(&Run.DescList, 0)) NodeFree(p);
  Run = RunState{};
  ResetLogState();
  ConfigReader = ConfigReaderState{};
  Parse = ParseState{};
  Ticks = TickState{};
  ResetNodeKeys();
  ResetProgramPathCache();
}
