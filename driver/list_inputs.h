// The nodelist and pointlist files of a build as inputs: none of them may be
// one of the program's own files, and every one must open before anything
// is written.
#pragma once

#include <cstdio>
#include <vector>

// Ends the run when a chosen file is the index or the log: reading it would
// conflict with the program's own use of it on every run.
void RefuseOwnFilesAsLists();

// Opens every chosen file for reading, in list order; the files stay open
// (and so cannot be written by others that share-lock them) until
// CloseListFiles. A file that does not open ends the run.
std::vector<FILE*> OpenListFiles();
void CloseListFiles(std::vector<FILE*>* pFiles);
