#include "support/list.h"

#include "support/memory.h"

ListNode* NodeAlloc(uint16_t cb) {
  if (cb < sizeof(ListNode)) return nullptr;
  return static_cast<ListNode*>(MemAlloc(cb, MEM_ZERO));
}

void NodeFree(void* p) {
  if (p != nullptr) MemFree(p);
}

uint16_t ListInsert(ListNode** pphead, ListNode* pnode, uint16_t pos) {
  if (pphead == nullptr || pnode == nullptr) return LIST_TAIL;
  ListNode* head = *pphead;
  if (head == nullptr) {
    if (pos != 0 && pos != LIST_TAIL) return LIST_TAIL;
    *pphead = pnode;
    return 0;
  }
  if (pos == LIST_TAIL) {
    uint16_t count = 1;
    ListNode* last = head;
    while (last->pNext != nullptr) {
      last = last->pNext;
      ++count;
    }
    last->pNext = pnode;
    pnode->pPrev = last;
    return static_cast<uint16_t>(count);
  }
  if (pos == 0) {
    pnode->pNext = head;
    head->pPrev = pnode;
    *pphead = pnode;
    return 0;
  }
  // Insert after the pos-th node, the head counting as the 1st.
  ListNode* after = head;
  for (uint16_t i = 1; i < pos; ++i) {
    after = after->pNext;
    if (after == nullptr) return LIST_TAIL;
  }
  pnode->pNext = after->pNext;
  after->pNext = pnode;
  pnode->pPrev = after;
  if (pnode->pNext != nullptr) pnode->pNext->pPrev = pnode;
  return pos;
}

ListNode* ListRemove(ListNode** pphead, uint16_t pos) {
  if (pphead == nullptr || *pphead == nullptr) return nullptr;
  ListNode* node = *pphead;
  if (pos == LIST_TAIL) {
    while (node->pNext != nullptr) node = node->pNext;
  } else {
    for (uint16_t i = 0; i < pos; ++i) {
      node = node->pNext;
      if (node == nullptr) return nullptr;
    }
  }
  if (node->pPrev == nullptr) {
    *pphead = node->pNext;
  } else {
    node->pPrev->pNext = node->pNext;
  }
  if (node->pNext != nullptr) node->pNext->pPrev = node->pPrev;
  node->pPrev = nullptr;
  node->pNext = nullptr;
  return node;
}
