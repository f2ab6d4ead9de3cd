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

void ResetRunState() {
  Mode.RunFlags = 0;  // no memory line while the buckets are freed
  if (Index.pfileNdx != nullptr) std::fclose(Index.pfileNdx);
  while (ListNode* p = ListRemove(&Index.DescList, 0)) NodeFree(p);
  Mode = RunMode{};
  Index = IndexSettings{};
  ResetLogState();
  ConfigReader = ConfigReaderState{};
  ListChoices = ListChoiceState{};
  Ticks = TickState{};
  ResetProgramPathCache();
}
