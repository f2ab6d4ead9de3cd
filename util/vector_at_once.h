// Room for a vector of megabytes (every entry of a large index), its pages
// made present in one step rather than one fault at a time.
#pragma once

#include <cstddef>
#include <vector>

#include "util/platform/page_prefault.h"

// Makes room for n elements.
template <typename T>
void ReserveAtOnce(std::vector<T>* pVector, size_t n) {
  if (n <= pVector->capacity()) return;
  pVector->reserve(n);
  PrefaultPages(pVector->data() + pVector->size(), (n - pVector->size()) * sizeof(T));
}

// Sizes the vector to n elements, its new room made present before it is filled.
template <typename T>
void SizeAtOnce(std::vector<T>* pVector, size_t n) {
  ReserveAtOnce(pVector, n);
  pVector->resize(n);
}
