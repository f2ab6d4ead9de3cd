// Whether a stream that was opened as text turns line ends into the
// platform's own.
#pragma once

#include <cstdio>

// From now on the stream writes its bytes as they are: a text that sets its
// own line ends (CSV's CR LF) is not turned into CR CR LF. POSIX streams
// always do; Windows: the stream is put into binary mode.
void WriteBytesAsTheyAre(FILE* pfile);
