// Placeholder: replaced by the real writer.
#include "datagen.h"
bool WriteSounds(const std::string&) { return true; }
