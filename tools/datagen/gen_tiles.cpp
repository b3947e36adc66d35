#include "gen_own.h"
bool WriteTiles(const std::string&) { return true; }
