// ColorManager: the colour theme of the moment. The selected ball sets the accent (spikeColor)
// and the background's bottom colour; the plain colour and the lost-level banner colour are
// fixed theme values. Walls, platforms, cannons, lasers and the lava read these colours at the
// moment they colour themselves; the theme's materials carry them to everything drawn with them.
//
//   ColorManager* cm = node->AddComponent<ColorManager>();   // becomes ColorManager::instance
//   cm->bgTextures = art::BackgroundTiles(ImageLibrary::Main());
//   cm->SetColor(ball.ballColor, ball.backColor);  // accent and background of a ball
//   cm->UpdateBG();                                // the current level's background tile
//
// The materials are references: by default the one shared set of the run (ThemeMaterials), so a
// theme applied in one scene is what the next scene's menus and background show.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

#include <vector>

namespace zz {

struct Texture;

// The theme's materials, shared by every scene for the whole run.
struct ThemeMaterials {
  ThemeMaterials();
  // Accent material of menu elements ("_Color").
  Material uiMat{"UI", "uiMat"};
  // Two-colour menu material; "_BlackColor" is the accent.
  Material uiDuoMat{"TwoColor", "uiDuoMat"};
  // The result banner ("_Color").
  Material uiWBMat{"UI", "uiWBMat"};
  // The chest; "_WhiteColor" is the accent.
  Material uiChestMat{"TwoColor", "uiChestMat"};
  // Backgrounds: a vertical gradient from "_Color" down to "_BottomColor", the "_TileTex"
  // pattern over it and a white "_Flash" (0 ... 1) over that.
  Material gameBGMat{"Background", "gameBGMat"};
  Material uiBGMat{"Background", "uiBGMat"};

  static ThemeMaterials& Shared();
};

class ColorManager : public Component {
 public:
  // The theme's values before any ball has set the accent (also what headless tools see).
  static constexpr Color kDefaultSpikeColor{1.0f, 0.302f, 0.361f, 1};
  static constexpr Color kDefaultNormalColor{0.925f, 0.937f, 0.957f, 1};
  static constexpr Color kDefaultBackColor{0.122f, 0.137f, 0.251f, 1};
  static constexpr Color kDefaultLooseColor{0.478f, 0.490f, 0.541f, 1};
  // The top of the background gradients.
  static constexpr Color kBackgroundTopColor{0.051f, 0.055f, 0.094f, 1};

  // The registered colour manager; reads as none once it is destroyed.
  static Ref<ColorManager> instance;

  // Accent for danger: spikes, cannon charge, laser, lava, super ball.
  Color spikeColor = kDefaultSpikeColor;
  // Plain walls and platforms; rest colour of cannons and laser guns.
  Color normalColor = kDefaultNormalColor;
  // Bottom colour of the background gradient.
  Color backColor = kDefaultBackColor;
  // The result banner after a lost level.
  Color looseColor = kDefaultLooseColor;
  // Background tiles, one per level in turn (at least one for UpdateBG to do anything).
  std::vector<const Texture*> bgTextures;
  // Not owned; null ones are skipped.
  Material* uiMat = &ThemeMaterials::Shared().uiMat;
  Material* uiDuoMat = &ThemeMaterials::Shared().uiDuoMat;
  Material* uiWBMat = &ThemeMaterials::Shared().uiWBMat;
  Material* uiChestMat = &ThemeMaterials::Shared().uiChestMat;
  Material* gameBGMat = &ThemeMaterials::Shared().gameBGMat;
  Material* uiBGMat = &ThemeMaterials::Shared().uiBGMat;

  // Applies a theme: the accent to the menu materials, the bottom colour to both backgrounds,
  // the hit flash off, both colours kept here; the result banner takes the accent only when the
  // last finished level was won (DataManager gameWin). normalColor and looseColor stay.
  void SetColor(Color spikeColor, Color backColor);
  // "_TileTex" of both backgrounds := bgTextures[curLevel mod count]; nothing without textures.
  void UpdateBG();
  // The tile UpdateBG picks for a level (never negative); -1 when there are no textures.
  static int BackgroundIndex(int level, int textureCount);

 protected:
  void Awake() override;
};

}  // namespace zz
