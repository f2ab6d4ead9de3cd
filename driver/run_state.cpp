#include "driver/run_state.h"

#include "compiler/line_parser.h"
#include "compiler/name_hash.h"
#include "compiler/node_keys.h"
#include "config/config_reader.h"
#include "config/nodelist_select.h"
#include "index/index_settings.h"
#include "support/memory.h"
#include "util/platform/full_path.h"
#include "util/progress.h"
#include "util/run_mode.h"

RunState Run;

void ResetRunState() {
  Mode.RunFlags = 0;  // no memory line while the buckets are freed
  if (Index.pfileNdx != nullptr) std::fclose(Index.pfileNdx);
  if (HashTab.HashTable != nullptr) {
    ReleaseBuckets();
    MemFree(HashTab.HashTable);
  }
  while (ListNode* p = ListRemove(&Index.DescList, 0)) NodeFree(p);
  Run = RunState{};
  Mode = RunMode{};
  Index = IndexSettings{};
  HashTab = HashTableState{};
  ResetLogState();
  ConfigReader = ConfigReaderState{};
  ListChoices = ListChoiceState{};
  Parse = ParseState{};
  Ticks = TickState{};
  ResetProgramPathCache();
}
