/*
 * Writes the current accent and background colours into the theme's materials and picks the
 * background tile for the current level.
 */
#include "presentation/color_manager.h"

#include "persistence/data_manager.h"

namespace zz {

Ref<ColorManager> ColorManager::instance;

ThemeMaterials::ThemeMaterials() {
  const Color spike = ColorManager::kDefaultSpikeColor;
  const Color back = ColorManager::kDefaultBackColor;
  uiMat.SetMainColor(spike);
  uiDuoMat.SetColor("_WhiteColor", Color::White());
  uiDuoMat.SetColor("_BlackColor", spike);
  uiWBMat.SetMainColor(spike);
  uiChestMat.SetColor("_WhiteColor", spike);
  uiChestMat.SetColor("_BlackColor", Color::White());
  for (Material* bg : {&gameBGMat, &uiBGMat}) {
    bg->SetMainColor(ColorManager::kBackgroundTopColor);
    bg->SetColor("_BottomColor", back);
    bg->SetFloat("_Flash", 0);
    bg->SetTexture("_TileTex", nullptr);
  }
}

// Built on the first call and kept until the program ends, so the pointers each ColorManager takes
// by default stay good across scenes.
ThemeMaterials& ThemeMaterials::Shared() {
  static ThemeMaterials materials;
  return materials;
}

void ColorManager::Awake() {
  // The first manager to wake keeps the place; a later one does not replace it while it is alive.
  if (!instance) instance = this;
}

void ColorManager::SetColor(Color spike, Color back) {
  if (uiMat) uiMat->SetMainColor(spike);
  if (uiChestMat) uiChestMat->SetColor("_WhiteColor", spike);
  if (uiDuoMat) uiDuoMat->SetColor("_BlackColor", spike);
  if (gameBGMat) gameBGMat->SetColor("_BottomColor", back);
  if (uiBGMat) uiBGMat->SetColor("_BottomColor", back);
  if (gameBGMat) gameBGMat->SetFloat("_Flash", 0);
  spikeColor = spike;
  backColor = back;
  // Without a win the banner material is left untouched and keeps whatever colour it had.
  if (DataManager::instance()->gameWin && uiWBMat) uiWBMat->SetMainColor(spike);
}

int ColorManager::BackgroundIndex(int level, int textureCount) {
  if (textureCount <= 0) return -1;
  // The remainder takes the sign of `level`, so negatives are shifted up: with 4 textures, level 5
  // gives 1 and level -1 gives 3.
  const int m = level % textureCount;
  return m < 0 ? m + textureCount : m;
}

void ColorManager::UpdateBG() {
  const int index = BackgroundIndex(DataManager::instance()->curLevel, static_cast<int>(bgTextures.size()));
  if (index < 0) return;
  const Texture* tile = bgTextures[index];
  if (gameBGMat) gameBGMat->SetTexture("_TileTex", tile);
  if (uiBGMat) uiBGMat->SetTexture("_TileTex", tile);
}

}  // namespace zz
