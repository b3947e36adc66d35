#pragma once
// Shared between the files of the SDL2 backend.
#include <SDL.h>

#include <cstdint>

#include "platform/platform.h"

// The Windows key code of a key: never 0, so that every key-down counts.
uint32_t sdlVirtualKey(SDL_Keycode key);

// Starts SDL's video part once; false when there is no display.
bool sdlVideoReady();

// The SDL window and renderer of the one window (null when none).
SDL_Window* sdlWindow();
SDL_Renderer* sdlRenderer();
bool sdlWindowIsPopup();
// The client area's position in screen coordinates (windowed) and its size.
void sdlClientRect(int* x, int* y, int* width, int* height);

// The display mode set (0 x 0 when none). In full screen the screen is this
// size and the picture shown is scaled from it to the desktop window.
int sdlModeWidth();
int sdlModeHeight();
// Where a picture of w x h lands in the window: fitted, centred, aspect kept.
SDL_Rect sdlFitRect(int w, int h);
// Shows a picture of 32-bit pixels in the window (full screen: fitted to the
// desktop window; windowed: 1:1 in the client area).
void sdlShowPicture(const uint32_t* pixels, int width, int height, int pitchPixels);
// Drops the display's textures before the renderer goes.
void sdlDisplayForgetRenderer();
// Shows the last picture again (after the window was uncovered).
void sdlShowLastPicture();
