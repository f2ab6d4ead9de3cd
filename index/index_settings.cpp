#include "index/index_settings.h"

IndexSettings Index;
