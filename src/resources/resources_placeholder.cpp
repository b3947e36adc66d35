// Placeholder until the loading sequence is written; delete it then.
#include "resources/resources.h"
void loadResources(Game&) {}
