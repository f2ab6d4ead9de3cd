// The support library: checked primitives, heap blocks and the linked list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/checked.h"
#include "support/list.h"
#include "support/memory.h"

namespace {

// ---- checked primitives: results ----

TEST(SupportChecked, StringLengthCopyAndConcatenation) {
  EXPECT_EQ(x_strlen("U", 1, "abc"), 3u);
  EXPECT_EQ(x_strlen("U", 1, ""), 0u);
  EXPECT_EQ(x_strlen("U", 1, "\x80\xFF"), 2u);

  char sz[16] = "########";
  EXPECT_EQ(x_strcpy("U", 1, sz, "ab"), sz);
  EXPECT_EQ(std::string(sz, 4), std::string("ab\0#", 4));
  EXPECT_EQ(x_strcat("U", 1, sz, "cd"), sz);
  EXPECT_STREQ(sz, "abcd");
  EXPECT_EQ(x_strcat("U", 1, sz, ""), sz);
  EXPECT_STREQ(sz, "abcd");
}

TEST(SupportChecked, StringCompareGivesMinusOneZeroOrOne) {
  struct Row {
    const char* a;
    const char* b;
    int result;
  };
  const Row rows[] = {
      {"abc", "abd", -1}, {"b", "a", 1},    {"\x80", "a", 1}, {"ab", "abc", -1},
      {"", "", 0},        {"abc", "abc", 0}, {"a", "z", -1},   {"z", "a", 1},
      {"abc", "ab", 1},   {"", "\x01", -1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(x_strcmp("U", 1, row.a, row.b), row.result) << '"' << row.a << "\" \"" << row.b;
  }
}

TEST(SupportChecked, StringSearch) {
  const char sz[] = "ab\xE5" "cab";
  EXPECT_EQ(x_strchr("U", 1, sz, 'b'), sz + 1);
  EXPECT_EQ(x_strchr("U", 1, sz, 0), sz + 6);  // the terminator
  EXPECT_EQ(x_strchr("U", 1, sz, 'x'), nullptr);
  EXPECT_EQ(x_strchr("U", 1, sz, 0xE5), sz + 2);  // compared as a character
  EXPECT_EQ(x_strchr("U", 1, "", 'a'), nullptr);
}

TEST(SupportChecked, MemoryFillCompareAndCopy) {
  char buf[8];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(x_memset("U", 1, buf + 1, 0x141, 4), buf + 1);  // the low 8 bits fill
  EXPECT_EQ(std::string(buf, 8), "#AAAA###");
  EXPECT_EQ(x_memset("U", 1, buf, 'z', 0), buf);
  EXPECT_EQ(buf[0], '#');

  struct Row {
    const char* a;
    const char* b;
    uint32_t n;
    int result;
  };
  const Row rows[] = {
      {"abc", "abd", 3, -1}, {"abc", "abd", 2, 0}, {"a", "z", 1, -1},  {"z", "a", 1, 1},
      {"\x80", "\x01", 1, 1}, {"x", "y", 0, 0},   {"a\0b", "a\0c", 3, -1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(x_memcmp("U", 1, row.a, row.b, row.n), row.result) << row.a << ' ' << row.n;
  }

  char dst[8];
  std::memset(dst, '#', sizeof dst);
  EXPECT_EQ(x_memcpy("U", 1, dst, "abc\0def", 5), dst);
  EXPECT_EQ(std::string(dst, 8), std::string("abc\0d###", 8));
  EXPECT_EQ(x_memcpy("U", 1, dst, "zz", 0), dst);
  EXPECT_EQ(dst[0], 'a');
}

// ---- checked primitives: null arguments ----

struct NullCase {
  const char* pszName;
  std::function<void()> call;
  std::string report;  // the exact text on standard error
};

std::string Report(const char* pszUnit, unsigned long line, const char* pszWhat) {
  return std::string("\n") + pszUnit + "(" + std::to_string(line) + "): " + pszWhat +
         " == NULL in build Nov  9 1999 13:54:32\a\n";
}

std::vector<NullCase> NullCases() {
  static char buf[8] = "abc";
  char* const p = buf;
  char* const n = nullptr;
  return {
      {"strcpy_dest", [=] { x_strcpy("ZYLN-UTI", 79, n, "abc"); },
       Report("ZYLN-UTI", 79, "x_strcpy: psz1")},
      {"strcpy_src", [=] { x_strcpy("ZYLN-UTI", 79, p, n); },
       Report("ZYLN-UTI", 79, "x_strcpy: psz2")},
      {"strcpy_both", [=] { x_strcpy("ZYLN-UTI", 79, n, n); },
       Report("ZYLN-UTI", 79, "x_strcpy: psz1")},
      {"strlen", [=] { x_strlen("zeduzuv", 1, n); }, Report("zeduzuv", 1, "x_strlen: psz")},
      {"strcat_dest", [=] { x_strcat("ZYLN-CFG", 4294967295u, n, "x"); },
       Report("ZYLN-CFG", 4294967295ul, "x_strcat: psz1")},
      {"strcat_src", [=] { x_strcat("ZYLN-CFG", 0, p, n); },
       Report("ZYLN-CFG", 0, "x_strcat: psz2")},
      {"strcat_both", [=] { x_strcat("ZYLN-CFG", 12, n, n); },
       Report("ZYLN-CFG", 12, "x_strcat: psz1")},
      {"strcmp_first", [=] { x_strcmp("ZYLN-NDL", 300, n, "a"); },
       Report("ZYLN-NDL", 300, "x_strcmp: psz1")},
      {"strcmp_second", [=] { x_strcmp("ZYLN-NDL", 301, "a", n); },
       Report("ZYLN-NDL", 301, "x_strcmp: psz2")},
      {"strcmp_both", [=] { x_strcmp("ZYLN-NDL", 302, n, n); },
       Report("ZYLN-NDL", 302, "x_strcmp: psz1")},
      {"strchr", [=] { x_strchr("ZYLN-UTI", 55, n, 'a'); }, Report("ZYLN-UTI", 55, "x_strchr: psz")},
      {"memset", [=] { x_memset("ZYLN-UTI", 56, n, 0, 0); }, Report("ZYLN-UTI", 56, "x_memset: p")},
      {"memcmp_first", [=] { x_memcmp("ZYLN-UTI", 57, n, p, 0); },
       Report("ZYLN-UTI", 57, "x_memcmp: p1")},
      {"memcmp_second", [=] { x_memcmp("ZYLN-UTI", 58, p, n, 0); },
       Report("ZYLN-UTI", 58, "x_memcmp: p2")},
      {"memcmp_both", [=] { x_memcmp("ZYLN-UTI", 59, n, n, 3); },
       Report("ZYLN-UTI", 59, "x_memcmp: p1")},
      // The check comes first, whatever the count.
      {"memcpy_dest", [=] { x_memcpy("ZYLN-UTI", 60, n, p, 0); },
       Report("ZYLN-UTI", 60, "x_memcpy: p1")},
      {"memcpy_src", [=] { x_memcpy("ZYLN-UTI", 61, p, n, 0); },
       Report("ZYLN-UTI", 61, "x_memcpy: p2")},
      {"memcpy_both", [=] { x_memcpy("ZYLN-UTI", 62, n, n, 4); },
       Report("ZYLN-UTI", 62, "x_memcpy: p1")},
  };
}

class SupportNullDeathTest : public testing::TestWithParam<NullCase> {};

TEST_P(SupportNullDeathTest, ReportsOnStandardErrorAndExits) {
  const NullCase& c = GetParam();
  // Standard output is sent to standard error in the child, so that anything
  // printed there would spoil the exact match.
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        c.call();
        std::fputs("returned", stderr);
      },
      testing::ExitedWithCode(1), testing::Eq(c.report));
}

INSTANTIATE_TEST_SUITE_P(Support, SupportNullDeathTest, testing::ValuesIn(NullCases()),
                         [](const testing::TestParamInfo<NullCase>& info) {
                           return std::string(info.param.pszName);
                         });

// ---- heap blocks ----

TEST(SupportMemory, ZeroFilledAndPlainBlocks) {
  auto* pb = static_cast<unsigned char*>(MemAlloc(1000, MEM_ZERO));
  ASSERT_NE(pb, nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(pb[i], 0) << i;
  MemFree(pb);

  // Other flag bits are ignored.
  pb = static_cast<unsigned char*>(MemAlloc(64, MEM_ZERO | 0xF0));
  ASSERT_NE(pb, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(pb[i], 0) << i;
  MemFree(pb);

  void* p = MemAlloc(16, 0);
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, 16);  // the whole block is usable
  MemFree(p);

  void* p1 = MemAlloc(0, 0);
  void* p2 = MemAlloc(0, MEM_ZERO);
  EXPECT_NE(p1, nullptr);
  EXPECT_NE(p2, nullptr);
  EXPECT_NE(p1, p2);
  MemFree(p1);
  MemFree(p2);
  MemFree(nullptr);
}

// ---- list nodes and lists ----

TEST(SupportMemory, NodeAllocNeedsRoomForTheLinks) {
  EXPECT_EQ(NodeAlloc(0), nullptr);
  EXPECT_EQ(NodeAlloc(sizeof(ListNode) - 1), nullptr);

  ListNode* pnode = NodeAlloc(sizeof(ListNode));
  ASSERT_NE(pnode, nullptr);
  EXPECT_EQ(pnode->pPrev, nullptr);
  EXPECT_EQ(pnode->pNext, nullptr);
  NodeFree(pnode);

  // A node with room for a descriptor: all of it zero.
  constexpr uint16_t cb = sizeof(ListNode) + 286;
  auto* pb = reinterpret_cast<unsigned char*>(NodeAlloc(cb));
  ASSERT_NE(pb, nullptr);
  for (int i = 0; i < cb; ++i) ASSERT_EQ(pb[i], 0) << i;
  NodeFree(pb);
  NodeFree(nullptr);
}

// A node with a name, so that list contents read as text.
struct NamedNode {
  ListNode links;
  char name;
};

class SupportList : public testing::Test {
 protected:
  void SetUp() override {
    for (char name : std::string("PQRS")) {
      auto* pnode = reinterpret_cast<NamedNode*>(NodeAlloc(sizeof(NamedNode)));
      ASSERT_NE(pnode, nullptr);
      pnode->name = name;
      nodes_.push_back(pnode);
    }
  }
  void TearDown() override {
    for (NamedNode* pnode : nodes_) NodeFree(pnode);
  }

  ListNode* Node(char name) { return &nodes_[static_cast<size_t>(name - 'P')]->links; }

  void Append(const char* names) {
    uint16_t pos = 0;
    for (const char* pch = names; *pch != '\0'; ++pch, ++pos)
      ASSERT_EQ(ListInsert(&head_, Node(*pch), LIST_TAIL), pos);
  }

  // The names forwards, after checking that the backward links mirror them.
  std::string Contents() {
    std::string forward;
    std::string backward;
    const ListNode* last = nullptr;
    for (const ListNode* p = head_; p != nullptr; p = p->pNext) {
      EXPECT_EQ(p->pPrev, last) << "at " << reinterpret_cast<const NamedNode*>(p)->name;
      forward += reinterpret_cast<const NamedNode*>(p)->name;
      last = p;
      if (forward.size() > 10) break;  // a cycle
    }
    for (const ListNode* p = last; p != nullptr; p = p->pPrev)
      backward.insert(backward.begin(), reinterpret_cast<const NamedNode*>(p)->name);
    EXPECT_EQ(backward, forward);
    return forward;
  }

  static char Name(const ListNode* pnode) {
    return pnode == nullptr ? '-' : reinterpret_cast<const NamedNode*>(pnode)->name;
  }

  std::vector<NamedNode*> nodes_;
  ListNode* head_ = nullptr;
};

TEST_F(SupportList, InsertIntoAnEmptyList) {
  EXPECT_EQ(ListInsert(&head_, Node('P'), 1), LIST_TAIL);
  EXPECT_EQ(head_, nullptr);
  EXPECT_EQ(ListInsert(&head_, Node('P'), 0), 0);
  EXPECT_EQ(Contents(), "P");

  ListNode* other = nullptr;
  EXPECT_EQ(ListInsert(&other, Node('Q'), LIST_TAIL), 0);
  EXPECT_EQ(other, Node('Q'));
}

TEST_F(SupportList, AppendRunsBothWays) {
  Append("PQR");
  EXPECT_EQ(Contents(), "PQR");
  EXPECT_EQ(Node('P')->pPrev, nullptr);
  EXPECT_EQ(Node('R')->pNext, nullptr);
}

TEST_F(SupportList, InsertAtEachPosition) {
  struct Row {
    uint16_t pos;
    uint16_t result;
    const char* after;
  };
  const Row rows[] = {
      {0, 0, "SPQR"}, {1, 1, "PSQR"}, {2, 2, "PQSR"},
      {3, 3, "PQRS"}, {4, LIST_TAIL, "PQR"}, {0xFFFE, LIST_TAIL, "PQR"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pos);
    head_ = nullptr;
    for (NamedNode* pnode : nodes_) pnode->links = ListNode{};
    Append("PQR");
    EXPECT_EQ(ListInsert(&head_, Node('S'), row.pos), row.result);
    EXPECT_EQ(Contents(), row.after);
  }
}

TEST_F(SupportList, RemoveAtEachPosition) {
  struct Row {
    uint16_t pos;
    char removed;
    const char* after;
  };
  const Row rows[] = {
      {0, 'P', "QR"}, {1, 'Q', "PR"}, {2, 'R', "PQ"},
      {LIST_TAIL, 'R', "PQ"}, {3, '-', "PQR"}, {0xFFFE, '-', "PQR"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pos);
    head_ = nullptr;
    for (NamedNode* pnode : nodes_) pnode->links = ListNode{};
    Append("PQR");
    ListNode* pnode = ListRemove(&head_, row.pos);
    EXPECT_EQ(Name(pnode), row.removed);
    if (pnode != nullptr) {
      EXPECT_EQ(pnode->pPrev, nullptr);
      EXPECT_EQ(pnode->pNext, nullptr);
    }
    EXPECT_EQ(Contents(), row.after);
  }
}

TEST_F(SupportList, RemoveTheOnlyNode) {
  for (uint16_t pos : {uint16_t{0}, LIST_TAIL}) {
    Append("P");
    EXPECT_EQ(ListRemove(&head_, pos), Node('P'));
    EXPECT_EQ(head_, nullptr);
    EXPECT_EQ(ListRemove(&head_, pos), nullptr);
  }
}

TEST_F(SupportList, RemovedNodesCanBeInsertedAgain) {
  Append("PQRS");
  ListNode* pnode = ListRemove(&head_, 1);
  EXPECT_EQ(ListInsert(&head_, pnode, LIST_TAIL), 3);
  EXPECT_EQ(Contents(), "PRSQ");
  pnode = ListRemove(&head_, LIST_TAIL);
  EXPECT_EQ(ListInsert(&head_, pnode, 0), 0);
  EXPECT_EQ(Contents(), "QPRS");
}

TEST(SupportListCleanup, EmptyingFromTheHeadFreesInOrder) {
  ListNode* head = nullptr;
  for (char name : std::string("ABCDE")) {
    auto* pnode = reinterpret_cast<NamedNode*>(NodeAlloc(sizeof(NamedNode)));
    ASSERT_NE(pnode, nullptr);
    pnode->name = name;
    ListInsert(&head, &pnode->links, LIST_TAIL);
  }
  std::string order;
  while (ListNode* pnode = ListRemove(&head, 0)) {
    order += reinterpret_cast<NamedNode*>(pnode)->name;
    NodeFree(pnode);
  }
  EXPECT_EQ(order, "ABCDE");
  EXPECT_EQ(head, nullptr);
}

}  // namespace
