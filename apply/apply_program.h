// The command line of zeduzuv-apply.
#pragma once

// Parses the options, runs --check or the update, and returns the exit status.
int RunApplyProgram(int argc, char** argv);
