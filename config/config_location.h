// Where the configuration file and the index file are, by the rules of the
// compiler, for every program that must find the same files.
#pragma once

#include <string>

constexpr const char* DEFAULT_CONFIG_NAME = "ZEDUZUV.CFG";
constexpr const char* DEFAULT_INDEX_NAME = "ZEDUZUV.NDX";

// The directory of the running program with its final separator, as a full
// path; from argv0 when the platform cannot tell.
std::string ProgramDirectory(const char* pszArgv0);

// The configuration file as the user names it, before completion: the
// option's value when given, else the environment variable ZYLCFG when set
// and not empty, else ZEDUZUV.CFG when it exists in the current directory,
// else ZEDUZUV.CFG in the program's directory when it exists there, else
// ZEDUZUV.CFG in the system's configuration folder (SystemConfigDirectory)
// when it exists there, else ZEDUZUV.CFG in the program's directory.
// *pfNamed, when given: whether the option or ZYLCFG named it.
std::string ConfigFileChoice(const char* pszOption, const std::string& programDir, bool* pfNamed = nullptr);

// A path as the user gave it, made whole as the compiler makes it: default
// extension, upper case, full path. False when it is empty, too long or
// cannot be completed.
bool CompletePathText(const std::string& path, const char* pszExt, std::string* pOut);

// The configuration file as the programs beside the compiler find it:
// ConfigFileChoice, completed.
struct LocatedConfig {
  std::string path;
  bool fNamed = false;   // named by the option or by ZYLCFG: it must be there
  bool fExists = false;
};
// False with a message in *pError when the chosen name cannot be completed
// or a named file is not there; a default file that is not there is no error.
bool LocateConfig(const char* pszOption, const std::string& programDir, LocatedConfig* pConfig,
                  std::string* pError);

// ZEDUZUV.NDX beside the program, completed; empty when it cannot be.
std::string DefaultIndexPath(const std::string& programDir);

// The index path of a NODEINDEX argument, completed as the compiler
// completes it. False when the path is too long or cannot be completed.
bool NodeIndexPathOf(const char* pszArgument, std::string* pPath);

// Reads the configuration for its NODEINDEX lines (the last one counts),
// with no other effect. *pPath stays empty when there is none. False with a
// message in *pError when the file cannot be read (a line too long
// included) or its NODEINDEX path is not usable.
bool ReadConfiguredIndexPath(const char* pszCfgFile, std::string* pPath, std::string* pError);
