#pragma once
// The one-shot loading of every picture, sound and game table.
struct Game;
void loadResources(Game& game);
