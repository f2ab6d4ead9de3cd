// A large list read in two halves at once. While the program reads the first
// half as ever, a thread of its own takes apart the lines of the second half:
// split, keyword, number and the hash of the sysop's name, all of which a line
// says by itself. Once the first half is read, those lines are filed in order,
// each moving the current address as it would have: the index and every
// message are those of one reading from start to end. A line whose reading
// needs more than the line (a Boss line, an unknown keyword, an over-long
// line, the end of the data) ends the thread's part; from there the program
// reads on the ordinary way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "index/index_format.h"

class SecondHalf {
 public:
  SecondHalf();
  ~SecondHalf();  // waits for the thread
  SecondHalf(const SecondHalf&) = delete;
  SecondHalf& operator=(const SecondHalf&) = delete;

  // Starts on the lines from the first line start past the middle of the
  // file that pfile reads (cbFile bytes, its stream at offset 0), when two
  // processors can be used and the file is large enough to gain by it.
  // Returns where the first half ends: cbFile when nothing was started.
  uint64_t Start(FILE* pfile, uint64_t cbFile);
  // Once the first half has been read to its end: files the lines the thread
  // took apart, in order (Parse.lineNumber counts them). Returns the offset
  // of the first line still to be read the ordinary way; cbFile when none is.
  uint64_t FileLines(NodelistDesc* pndl, uint16_t fPointlist);
  // Waits for the thread and drops its lines: the data ended in the first half.
  void Abandon();

  // Files of at least this many bytes are read in two halves.
  static constexpr uint64_t kMinFileBytes = 512 * 1024;

 private:
  struct Work;
  std::unique_ptr<Work> work_;
};
