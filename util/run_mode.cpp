#include "util/run_mode.h"

RunMode Mode;
