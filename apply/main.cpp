// zeduzuv-apply: keeps a nodelist series current (see apply_program.cpp).
#include "apply/apply_program.h"

int main(int argc, char** argv) { return RunApplyProgram(argc, argv); }
