#pragma once
// Shared between the files of the headless backend.
#include <cstdint>

#include "platform/platform.h"

void headlessResetClock();
void headlessResetWindow();
void headlessResetDisplay();
void headlessResetSound();

// Whether the window is the full-screen (popup) kind.
bool headlessWindowIsPopup();
bool headlessFailing(HeadlessFailure which);

// The window's client area (null when there is no window) and its size.
uint32_t* headlessClientBuffer(int* width, int* height);
