// Placeholder: replaced by the real writer.
#include "datagen.h"
bool WritePatterns(const std::string&) { return true; }
