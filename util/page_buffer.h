// A large buffer taken from the system in one piece, its pages made present
// at once: touching a fresh page one fault at a time can cost more than the
// work done on a few megabytes.
#pragma once

#include <cstddef>
#include <string_view>

class PageBuffer {
 public:
  PageBuffer() = default;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  ~PageBuffer() { Release(); }

  // Makes room for cbCapacity bytes (the content is emptied); false when the
  // memory cannot be had.
  bool Reserve(size_t cbCapacity);

  char* Data() { return p_; }
  size_t Size() const { return cb_; }
  size_t Capacity() const { return cbCapacity_; }
  std::string_view View() const { return std::string_view(p_, cb_); }

  // Sets the size (at most the capacity).
  void SetSize(size_t cb) { cb_ = cb <= cbCapacity_ ? cb : cbCapacity_; }
  // Appends text; false (nothing appended) when it does not fit.
  bool Append(std::string_view text);

 private:
  void Release();

  char* p_ = nullptr;
  size_t cb_ = 0;
  size_t cbCapacity_ = 0;
};
