// The nodelist and pointlist files of a build as inputs: none of them may be
// one of the program's own files, and every one must open before anything
// is written.
#pragma once

#include <vector>

#include "driver/index_settings.h"
#include "util/console.h"
#include "util/owned_file.h"

// Ends the run when a chosen file is the index or the log: reading it would
// conflict with the program's own use of it on every run.
void RefuseOwnFilesAsLists(Console& con, IndexSettings& Index);

// Opens every chosen file for reading, in list order; each stays open (and so
// cannot be written by others that share-lock it) while it is held, and it
// is the stream its compile reads. A file that does not open ends the run.
std::vector<OwnedFile> OpenListFiles(Console& con, const IndexSettings& Index);
