/*
 * Hands the command line to RunLookup, whose result is the exit status.
 */
#include "lookup/lookup_program.h"

int main(int argc, char** argv) { return RunLookup(argc, argv); }
