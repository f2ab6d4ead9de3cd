// The index reader opens only regular files: neither the index nor a
// nodelist that a descriptor names may be a pipe or a device.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "e2e_harness.h"
#include "index/index_reader.h"

namespace {

TEST(IndexReaderFiles, APipeOrADeviceIsNoIndex) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "pipe.ndx").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "zero.ndx").c_str()), 0);
  for (const char* name : {"pipe.ndx", "zero.ndx"}) {
    IndexReader reader;
    EXPECT_FALSE(reader.Open(dir / name)) << name;
    EXPECT_NE(reader.Error(), "") << name;
  }
}

TEST(IndexReaderFiles, ANodelistThatBecameAPipeOrADeviceIsNotRead) {
  const std::function<void(const std::string&)> replacements[] = {
      [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
      [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
  };
  for (const auto& replace : replacements) {
    TempDir dir;
    dir.Write("NODELIST.TXT", "Zone,1,Zone_One,Somewhere,Sysop_Name,-Unpublished-,300\n");
    dir.Write("ZEDUZUV.CFG", "NODELIST nodelist.txt\n");
    ASSERT_EQ(RunZeduzuv(dir, {"/Iidx"}).exitCode, 0);
    ASSERT_EQ(std::remove((dir / "NODELIST.TXT").c_str()), 0);
    replace(dir / "NODELIST.TXT");
    IndexReader reader;
    ASSERT_TRUE(reader.Open(dir / "idx.ndx")) << reader.Error();
    std::string line;
    EXPECT_FALSE(reader.ReadLine(0, 0, &line));
  }
}

}  // namespace
