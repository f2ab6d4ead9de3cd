// zeduzuv: compiles FidoNet nodelists and pointlists into one index file.
#include "driver/program.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
