// Placeholder: replaced by the real writer.
#include "datagen.h"
bool WriteSprites(const std::string&) { return true; }
