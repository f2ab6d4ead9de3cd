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
std::string ConfigFileChoice(const char* pszOption, const std::string& programDir);

// The index path of a NODEINDEX argument: the text up to the first blank,
// completed as the compiler completes it (default extension .NDX, upper
// case, full path). False when the path is too long or cannot be completed.
bool NodeIndexPathOf(const char* pszArgument, std::string* pPath);

// Reads only the NODEINDEX lines of a configuration file (the last one
// counts), with no other effect. *pPath stays empty when there is none.
// False with a message in *pError when the file cannot be read or its
// NODEINDEX path is not usable.
bool ReadConfiguredIndexPath(const char* pszCfgFile, std::string* pPath, std::string* pError);
