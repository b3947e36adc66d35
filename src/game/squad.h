#pragma once
// The squad: up to seven small figures steered by the mouse, their motion,
// splitting, deaths, the vehicle and the drawing of their bodies.
#include "game/game.h"

// The squad's part of the play frame, after the harpoon: the view, timers and
// power-ups, story dialogs, death and restart, the vehicle, squad motion from
// the mouse with the particle clouds, save points and level exits, and the
// closing reseed of the random source.
void SquadStep(Game& game, int mouseX, int mouseY);
// The bodies of the squad members, drawn over the weapons: the eyes and the
// membrane over each cloud.
void DrawSquadBodies(Game& game);

// Dialog action 33: the squad boards the live vehicle (type 4) nearest to the
// leader; none live: nothing.
void EnterVehicle(Game& game);
// Dialog action 34: the squad leaves the vehicle. A squad that died aboard
// comes back as one member at the vehicle's seat while the vehicle lives.
void LeaveVehicle(Game& game);

// Adds a particle to the squad's particle list at a screen position (the
// top-left corner of its 13 x 13 dot): type 1 (in the air) and 2 (on the
// ground) are drawn in the squad step and live two frames, type 3 (an eye)
// is drawn with the bodies of the same frame. A full list takes nothing.
void AddSquadParticle(Game& game, int x, int y, int type);

// ---------------------------------------------------------------- the parts
// The pieces of the squad step, in the order it runs them.

// Per-actor words kept in Actor::state.
inline constexpr int kActorRoll = 0;      // drawing angle of the body, 0 ... 359
inline constexpr int kActorLastY = 1;     // y (16.16) at the end of the last frame
inline constexpr int kActorOnGround = 2;  // 1 while touching a tile this frame

// Values of the once-only dialog flags: cleared by every new game, kept by a
// restart after death, kept for the whole run of the program.
inline constexpr int kOnceGame = 1;
inline constexpr int kOnceRestart = 2;
inline constexpr int kOnceRun = 3;

// Frames of protection after a level change or a power-up.
inline constexpr int kProtectionTime = 150;

// The power-up timers, the protection, the click cooldown and the bomb
// countdown count down; a power-up that has just begun starts the protection.
void SquadTimers(Game& game);
// The options menu at the start of a game and the level-start dialogs.
void StoryTriggers(Game& game);
// True while the squad counts as dead: no member left outside the vehicle,
// or the vehicle gone while aboard.
bool SquadDead(const Game& game);
// The death timer, the darkening, the death dialogs and the restart or load.
void DeathStep(Game& game);
// The brightness pair of the darkening at a death timer value; false before
// it starts (below 143).
bool DeathDarkening(int deathTimer, int& tone, int& light);
// The darkening of a dying squad applied to the colour table, for a caller
// that has reset the brightness after the squad step.
void DarkenForDeath(const Game& game);
// Vehicle steering from the relative mouse motion, and the squad drawn
// towards the vehicle's seat. Only in vehicle mode while the vehicle lives.
void VehicleStep(Game& game, int mouseX, int mouseY);
// The vehicle's seat point in world pixels; false when there is no live
// vehicle.
bool VehicleSeat(const Game& game, int& x, int& y);

// The view follows the squad: the camera eases towards the point that puts
// the middle of the live members (or the vehicle when nobody is left aboard)
// at the middle of the view, kept on the map.
void FollowSquad(Game& game);

// The mouse-stillness detector and the flick, then every live member's
// motion: tile contacts, flick impulse and split, a gentle pull back towards
// the squad's middle for a member more than 250 pixels from it, speed
// limits, move, gravity, friction, roll.
void MoveSquad(Game& game, int mouseX, int mouseY);
// Tile contacts of member i against the solid tiles of the view; returns
// true when it touches ground, with the contact point in screen pixels.
bool ActorTileContacts(Game& game, int i, int& contactX, int& contactY);
// Scales a direction to a Manhattan length of about 8.0 (16.16).
void NormaliseDirection(int32_t& x, int32_t& y);

// The particle bodies (unless the heavy ball) or the heavy ball, the
// protection mark, and the splash of the last deaths.
void DrawSquadParticles(Game& game);
