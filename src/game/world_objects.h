#pragma once
// The world objects: drawing, pick-ups, encounters, creatures, their motion
// and their dying.
#include "game/game.h"

// Behaviour and drawing of every live world object: once per play frame,
// after the squad's step and before the weapons.
void WorldObjectsStep(Game& game);
// A squad shot or the bomb hit record i: it falls apart in two halves (a
// roaming bonus carrier leaves a power-up instead).
void HitObject(Game& game, int i);
// A moving object of type 0, 1 or 3 in the first free record (16.16
// velocity); none free: nothing.
void SpawnMovingObject(Game& game, int x, int y, int type, int vx, int vy);

// Record i bursts: it flies off as one piece (in-use 3). Records set to 3 by
// other code get their piece when the dying pass first sees them.
void BurstObject(Game& game, int i);
// A big creature (type 18 or 26) at 0 hit points: it falls apart in the two
// halves of its own pictures (types 1318 and 1319).
void KillBigCreature(Game& game, int i);
// What a hurt big creature throws out at a world pixel position: one
// swarmer for variant 0 (the type 18 creature), two for variant 1 (type 26).
void ThrowFromCreature(Game& game, int worldX, int worldY, int variant);
// The dialog that opens when a big creature of this type dies, whatever
// killed it: 47 for type 26; for type 18 dialog 33, which unlocks the exit of
// its level, until the exit is unlocked, the later form 48 after that.
int BigCreatureDeathDialog(const Game& game, int type);
// A falling stone (type 27) at a world pixel position: it falls for
// kStoneFallFrames, then wakes as a leaper. Returns the record or -1.
inline constexpr int kStoneFallFrames = 40;
int DropStone(Game& game, int worldX, int worldY);

// Words of the record's spare area, by meaning.
inline constexpr int kWordSize = 0;          // the size the pieces start from
inline constexpr int kWordPieces = 1;        // two pieces of five words: x, y, vx, vy, angle
inline constexpr int kWordPiecesSet = 11;    // the pieces were set up
inline constexpr int kWordSpawned = 12;      // made by SpawnMovingObject
inline constexpr int kDeadLordType = 1318;   // the type 18 creature falling apart
inline constexpr int kDeadMotherType = 1319; // the type 26 creature falling apart

// The passes of the step, in the order the step runs them (tests run them one
// by one).
void DrawObjectsPass(Game& game);
void DiscoveriesPass(Game& game);
void MeetingPass(Game& game);
void CountVisiblePass(Game& game);
void StoryPass(Game& game);
void GuardsPass(Game& game);
void BombPass(Game& game);
void PickUpPass(Game& game);
void FinalCountdownPass(Game& game);
void RoamersPass(Game& game);
void MarkedTilesPass(Game& game);
void WallsPass(Game& game);
void SwarmersPass(Game& game);
void VehiclePass(Game& game);
void FallingStonesPass(Game& game);
void ScatterParticlesPass(Game& game);
void KnotPass(Game& game);
void LandingPass(Game& game);
void JumpingPass(Game& game);
void ShootingPass(Game& game);
void CreatureRulesPass(Game& game);
void MotionPass(Game& game);
void DyingPass(Game& game);
void SwarmPass(Game& game);
