// The test pattern: a scene that uses every drawing feature of the renderer, with pictures of
// its own, for `zigzag shot --scene test-pattern`, the golden-image tests and the renderer
// benchmark. Its art lives in its own image library, so it never mixes with the game's.
//
//   SceneManager::Register(kTestPatternScene, BuildTestPattern);
//   SceneManager::LoadScene(kTestPatternScene);
//   Engine::Get().RunFrames(30);
//   renderer.SetLibrary(&TestPatternArt());
//
// World (a camera of orthographic size 8 at (0, 0, -10)): the background material with its
// gradient, tile pattern and flash; a spiked wall (sliced, repeating centre) and a plain one;
// tinted, flipped, rotated and overlapping sprites in sorting order; a two-colour cannon; a
// laser beam (tiled texture, squeezed vertically); the finish line's repeating pattern; lava
// with an additive glow; a particle burst; a trail behind a circling node; a falling physics
// ball (drawn interpolated); world text. UI (a 1080 x 1920 canvas): a sliced panel, a
// horizontal and a vertical bar, pie fills (360, 180, 90), labels, a two-colour image, a
// hidden image that must not show, and the cover wipe half closed in a box.
#pragma once

#include "engine/render/image_library.h"

#include <string_view>

namespace zz {

class Scene;

inline constexpr std::string_view kTestPatternScene = "test-pattern";

// The pattern's pictures, drawn on first use (pixel scale 1).
ImageLibrary& TestPatternArt();
// Draws the pattern's pictures into `library`.
void DrawTestPatternArt(ImageLibrary& library);
// Builds the pattern into the scene being loaded.
void BuildTestPattern(Scene& scene);

}  // namespace zz
