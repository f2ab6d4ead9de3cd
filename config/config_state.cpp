#include "config/config_state.h"

#include "support/list.h"

IndexConfig::~IndexConfig() {
  while (ListNode* p = ListRemove(&DescList, 0)) NodeFree(p);
}
