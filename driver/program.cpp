#include "driver/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "config/config_location.h"
#include "config/config_reader.h"
#include "driver/index_lifecycle.h"
#include "driver/list_inputs.h"
#include "driver/run_state.h"
#include "index/index_format.h"
#include "driver/index_settings.h"
#include "util/progress.h"
#include "util/run_mode.h"
#include "support/checked.h"
#include "support/memory.h"
#include "util/assertion.h"
#include "support/char_tables.h"
#include "util/path_ops.h"
#include "util/platform/case_path.h"
#include "util/platform/file_info.h"
#include "util/full_path.h"
#include "util/text_number.h"

namespace {

constexpr const char* kUnit = UNIT_DRIVER;

[[noreturn]] void ConsoleFatal(const char* pszFormat, const char* pszPath) {
  std::printf(pszFormat, pszPath);
  FatalExit();
}

// Default extension, upper case, full path; the result goes to pszOut (260
// bytes), and the file name as written to pszName (PATH_WORK_SIZE bytes) if
// given. Refused with pszError when the path is too long or cannot be completed.
void NormalisePath(char* pszOut, char* pszName, const std::string& path, const char* pszExt,
                   const char* pszError) {
  if (path.size() >= PATH_SIZE) ConsoleFatal(pszError, path.c_str());
  if (pszName != nullptr) WrittenFileName(pszName, path.c_str(), static_cast<uint32_t>(path.size()), pszExt);
  char szWork[PATH_WORK_SIZE];
  if (!CompleteUserPath(pszOut, path.c_str(), static_cast<uint32_t>(path.size()), pszExt, szWork)) {
    ConsoleFatal(pszError, szWork);
  }
}

// A pipe or a device named as the index would hang the run or be written
// without end.
void RefuseIndexThatIsNoFile(Console& con, IndexSettings& Index) {
  FileInfo info;
  if (GetFileInfo(IndexFileOnDisk(Index), &info) && !info.fRegular) {
    ShowMessage(con, "! Can't open: %s -- not a regular file.\n", Index.IndexPath);
    FatalExit();
  }
}

}  // namespace

const char* FindOption(const RunState& Run, char chLetter) {
  const uint8_t want = UpperMap[static_cast<uint8_t>(chLetter)];
  for (int i = 1; i < Run.argc; ++i) {
    const char* arg = Run.argv[i];
    if (arg == nullptr) continue;
    if ((arg[0] == '-' || arg[0] == '/') && arg[1] != '\0' &&
        UpperMap[static_cast<uint8_t>(arg[1])] == want) {
      return arg + 2;
    }
  }
  return nullptr;
}

void ShowBanner() {
  std::printf("\nKalvane NodeList Compiler v%s, %s, %s\n"
              "Copyright (c) the Kalvane NodeList Compiler authors.\n"
              "Free software: use, copy and change it as the README says.\n"
              "\n",
              VERSION_TEXT, __DATE__, __TIME__);
}

void ShowUsage() {
  std::fputs(
      "Usage: ZEDUZUV [options]\n\n"
      "      /H /?      - display this help screen\n"
      "      /F         - force nodelist compilation\n"
      "      /O[nn]     - max number of attempts to open index file\n"
      "      /V         - verbose mode (show progress info)\n"
      "      /D         - writes debug info to log\n"
      "      /Y<nnnn>   - yield time slice every nnnn nodes processed\n"
      "      /C<file>   - configuration file override\n"
      "      /I<file>   - nodelist index file override\n",
      stdout);
}

void LocateProgramDir(RunState& Run) {
  const char* pszArgv0 = Run.argc > 0 ? Run.argv[0] : nullptr;
  CopyPadded(Run.ProgramDir, ProgramDirectory(pszArgv0).c_str(), PATH_SIZE);
  Run.ProgramDir[PATH_SIZE - 1] = '\0';
}

void LocateConfigFile(Console& con, const RunState& Run, char* pszCfgFile) {
  if (!CHECK_PRE(con, pszCfgFile != NULL)) return;
  const std::string path = ConfigFileChoice(FindOption(Run, 'C'), Run.ProgramDir);
  NormalisePath(pszCfgFile, nullptr, path, ".CFG", "Invalid config file path: %s\n");
  if (!PathExists(pszCfgFile)) ConsoleFatal("Can't locate configuration file: %s\n", pszCfgFile);
}

void LocateIndexFile(const RunState& Run, IndexSettings& Index) {
  std::string path;
  char* pszName = Index.IndexFileName;  // the NODEINDEX line set it already
  if (const char* pszOption = FindOption(Run, 'I')) {
    path = pszOption;
  } else if (Index.IndexPath[0] == '\0') {
    path = std::string(Run.ProgramDir) + DEFAULT_INDEX_NAME;
  } else {
    path = Index.IndexPath;
    pszName = nullptr;
  }
  NormalisePath(Index.IndexPath, pszName, path, ".NDX", "Invalid index file path: %s\n");
}

void InitRun(CompilerRun& run) {
  const RunState& Run = run.Run;
  IndexSettings& Index = run.Index;
  Console& con = run.Con;
  if (FindOption(Run, 'V')) con.Mode.RunFlags |= RUN_VERBOSE;
  if (FindOption(Run, 'D')) con.Mode.RunFlags |= RUN_DEBUG;
  if (const char* psz = FindOption(Run, 'Y')) con.Ticks.YieldInterval = AtoiLow16(psz);

  Index.header = MakeDefaultIndexHeader();

  LocateProgramDir(run.Run);
  char szCfgFile[PATH_SIZE] = {};
  LocateConfigFile(con, Run, szCfgFile);
  ReadConfigFile(run.Config, szCfgFile);

  if (const char* psz = FindOption(Run, 'O')) Index.OpenAttempts = AtoiLow16(psz);
  LocateIndexFile(Run, Index);
  RefuseIndexThatIsNoFile(con, Index);
  RefuseOwnFilesAsLists(con, Index);

  HashTableState& HashTab = run.Compile.HashTab;
  if (!AllocateHashTable(HashTab)) {
    ShowMessage(con, "! Insufficient memory (hashtab)\n");
    FatalExit();
  }
  if (IsVerbose(con)) {
    std::printf("Hash tab size: %u bytes, %u entries\n",
                static_cast<unsigned>(NODE_ENTRY_SIZE * HashTab.HashSize),
                static_cast<unsigned>(HashTab.HashSize));
  }
}

void CleanUp(CompilerRun& run) {
  IndexSettings& Index = run.Index;
  if (Index.pfileNdx != nullptr) {
    std::fclose(Index.pfileNdx);
    Index.pfileNdx = nullptr;
  }
  FreeHashTable(run.Compile.HashTab);
  while (Index.DescList != nullptr) {
    run.Run.TotalNodes += DescOf(Index.DescList)->cNodes;
    NodeFree(ListRemove(&Index.DescList, 0));
  }
}

void ShowVersion() {
  std::printf("zeduzuv %s\nindex format %u.%02u\n", ZEDUZUV_VERSION, INDEX_VERSION & 0xFFu,
              static_cast<unsigned>(INDEX_VERSION >> 8));
}

int RunProgram(int argc, char** argv) {
  CompilerRun run;
  RunState& Run = run.Run;
  Run.startTime = std::time(nullptr);
  Run.argc = argc;
  Run.argv = argv;

  // The long options; any other argument that starts with two dashes is ignored,
  // as every argument that is no option is.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) continue;
    if (std::strcmp(argv[i], "--help") == 0) {
      ShowBanner();
      ShowUsage();
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      ShowVersion();
      return 0;
    }
  }
  if (FindOption(Run, '?') != nullptr || FindOption(Run, 'H') != nullptr) {
    ShowBanner();
    ShowUsage();
    return 0;
  }
  ShowBanner();
  InitRun(run);

  const bool fForced = FindOption(Run, 'F') != nullptr;
  if ((!fForced && IsIndexUpToDate(run.Con, run.Index)) ||
      !BuildIndex(run.Index, run.Config, run.Compile, fForced)) {
    std::fputs("\nExisting nodelist index is up to date...\n", stdout);
  }
  if (IsVerbose(run.Con)) ShowIndexInfo(run.Con, run.Index);
  CleanUp(run);

  std::fputs("\n", stdout);
  const unsigned long elapsed = static_cast<unsigned long>(std::time(nullptr) - Run.startTime);
  if (elapsed != 0) std::printf("Elapsed time : %02lu:%02lu\n", elapsed / 60, elapsed % 60);
  if (Run.TotalNodes != 0) std::printf("Total nodes  : %lu\n", static_cast<unsigned long>(Run.TotalNodes));
  return 0;
}
