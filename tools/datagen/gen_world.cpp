#include "gen_own.h"
bool WriteWorldPictures(const std::string&) { return true; }
