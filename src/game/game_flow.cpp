// The game object and the play frame.
#include "game/game_flow.h"

#include "game/dialogs.h"
#include "game/encyclopedia.h"
#include "game/game.h"
#include "game/harpoon.h"
#include "game/squad.h"
#include "game/status_panel.h"
#include "game/tentacles.h"
#include "game/weapons.h"
#include "game/world_draw.h"
#include "game/world_objects.h"

Game& TheGame() {
  // About 1.2 MB of fixed tables: one static instance for the whole run.
  static Game game;
  return game;
}

namespace {

// The world step: everything that moves and is drawn while the world runs.
// The order is fixed; each step draws over the ones before it. Returns the
// escape flag as the dialog step should see it.
int WorldStep(Game& game, int mouseX, int mouseY, int leftClick, int leftHeld, int rightClick,
              int escape) {
  // The view moves before anything is drawn, so the tiles and everything
  // drawn over them share one camera.
  FollowSquad(game);
  DrawWorld(game);
  DrawTileLights(game);
  DrawLightShafts(game);
  HarpoonStep(game, leftClick);
  SquadStep(game, mouseX, mouseY);
  WorldObjectsStep(game);
  WeaponSwitch(game, rightClick);
  GunStep(game, leftHeld);
  SwingStep(game, leftHeld);
  LightningStep(game, leftHeld);
  DrawSquadBodies(game);
  TentaclesFrame(game);
  DrawStatusPanel(game);
  DrawBlasts(game);
  DrawMarkers(game);
  StormStep(game);
  // The storm sets the brightness every frame; a dying squad's darkening
  // goes over it.
  DarkenForDeath(game);
  if (escape != 0) {
    OpenDialog(game, 36);  // the pause menu
    return 0;
  }
  return escape;
}

}  // namespace

int UpdateFrame(Game& game, int mouseX, int mouseY, int leftClick, int leftHeld, int rightClick,
                int escape) {
  game.frameFlag = 0;
  if (game.encyclopediaOpen == 0) {
    // A dialog window or a full-screen picture freezes the world; the message
    // strip lets it run underneath.
    if (game.mode != 1 && game.mode != 3) {
      escape = WorldStep(game, mouseX, mouseY, leftClick, leftHeld, rightClick, escape);
    }
    if (game.encyclopediaOpen == 0 && game.mode != 0) {
      DialogStep(game, mouseX, mouseY, leftClick, escape);
    }
  }
  // Also in the frame whose dialog opened it.
  if (game.encyclopediaOpen != 0) EncyclopediaFrame(game, mouseX, mouseY, rightClick, escape);
  return game.quitRequested != 0 ? -13 : 0;
}
