#pragma once
// What the frame driver asks of the game. The Game record itself lives in
// game/game.h; these are the operations the shell calls each frame.
struct Game;

// The one game object of the process.
Game& TheGame();

// Starts a new game; kind 1 is the one the loading state uses.
void NewGame(Game& game, int kind);
// One play frame: advances the game and draws it. Returns -13 when the game
// has ended and the end screen should follow.
int UpdateFrame(Game& game, int cursorX, int cursorY, int leftClick, int leftHeld,
                int rightClick, int escape);
// One frame of the hidden map editor.
void EditorFrame(Game& game, int cursorX, int cursorY, int click, int key);
// One frame of the end screen.
void EndScreen(Game& game);
