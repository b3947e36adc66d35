#include "gen_own.h"
bool WriteMap(const std::string&, const std::string&, bool) { return true; }
