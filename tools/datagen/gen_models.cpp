// Placeholder: replaced by the real writer.
#include "datagen.h"
bool WriteModels(const std::string&) { return true; }
