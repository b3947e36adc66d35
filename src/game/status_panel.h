#pragma once
// The status panel: the height meter, the power-up icons and the weapon panel.
#include "game/game.h"

// Step 3.13 of the play frame.
void DrawStatusPanel(Game& game);
