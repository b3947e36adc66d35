// Stand-in until the status panel arrives.
#include "game/status_panel.h"

void DrawStatusPanel(Game&) {}
