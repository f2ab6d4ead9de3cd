// Doubly linked lists addressed by position.
//
// A list node is a block that starts with two links, followed by the caller's
// data. A list is a single head link; positions count from 0 at the head and
// LIST_TAIL stands for the tail.
#pragma once

#include <cstdint>

struct ListNode {
  ListNode* pPrev;
  ListNode* pNext;
};

constexpr uint16_t LIST_TAIL = 0xFFFF;

// A zero-filled block of cb bytes (both links null), or null when cb cannot
// hold the two links or the heap has no room.
ListNode* NodeAlloc(uint16_t cb);
void NodeFree(void* p);

// Inserts pnode (whose links must be null) at pos; returns its position,
// or LIST_TAIL when pos lies beyond the list (nothing changes then).
uint16_t ListInsert(ListNode** pphead, ListNode* pnode, uint16_t pos);

// Unlinks the node at pos and returns it with both links cleared; null when
// the list is empty or pos lies beyond it.
ListNode* ListRemove(ListNode** pphead, uint16_t pos);
