// The lava as a player sees it: drawn with the game's own pictures by the game's renderer, its
// body's surface lies where its deadly area begins, and its glow rises from that same line, with
// no strip of background between the two.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/input/screen.h"
#include "engine/physics/box_collider2d.h"
#include "engine/render/camera.h"
#include "engine/render/image_library.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_software.h"
#include "engine/render/sprite_renderer.h"
#include "game/lava_script.h"
#include "game/templates/play_templates.h"
#include "presentation/art/art_names.h"
#include "presentation/art/level_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

namespace zz {
namespace {

struct LavaView {
  const char* name;
  int width, height;  // pixels
  float cameraH;      // half the view's height, units
  float lavaY;        // the lava's height in the view, units from the camera
};

void PrintTo(const LavaView& v, std::ostream* os) { *os << v.name; }

const LavaView kViews[] = {
    {"phone", 540, 960, 12.5f, -3.3f},
    {"tall", 540, 1170, 15.3f, -9.71f},
    {"high_in_view", 540, 960, 12.5f, 6.05f},
};

// Pixels the drawn surface and the deadly area's top may lie apart.
constexpr float kMostPixelsApart = 3;

class LavaSurfaceTest : public ::testing::TestWithParam<LavaView> {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    for (art::Picture p : {art::DrawLava(1), art::DrawLavaGlow(1)})
      ImageLibrary::Main().SetPixels(p.name, p.width, p.height, std::move(p.rgba), p.info);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Screen::Reset();
    // Other tests of this program play with no pictures, as headless runs do.
    for (auto name : {art::kLava, art::kLavaGlow}) ImageLibrary::Main().SetPixels(name, 0, 0, {}, {});
  }
};

// Share of the lava's own colour in a pixel drawn over black (1: the body's brightest).
float Lit(uint32_t rgba, Color tint) {
  const float r = static_cast<float>((rgba >> 24) & 0xFF), g = static_cast<float>((rgba >> 16) & 0xFF),
              b = static_cast<float>((rgba >> 8) & 0xFF);
  return (r + g + b) / (255 * (tint.r + tint.g + tint.b));
}

TEST_P(LavaSurfaceTest, ItsDrawnSurfaceIsWhereItKills) {
  const LavaView& v = GetParam();
  Screen::SetSize(v.width, v.height);
  SoftwareRenderTarget target(v.width, v.height);
  ASSERT_TRUE(target.ok()) << target.error();
  Renderer renderer(target.renderer(), v.width, v.height, false);
  renderer.SetLibrary(&ImageLibrary::Main());
  Node* cam = Node::Create("Camera");
  cam->SetPosition({0, 40, -10});
  Camera* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = v.cameraH;
  camera->backgroundColor = Color::Black();

  LavaScript* lava = MakeLava(nullptr);
  ASSERT_NE(lava->image->sprite, nullptr);
  lava->node()->SetPosition({0, 40 + v.lavaY, 0});
  renderer.Draw(1);

  const BoxCollider2D* area = lava->node()->GetComponent<BoxCollider2D>();
  ASSERT_NE(area, nullptr);
  const float killY = lava->node()->position().y + area->offset().y + area->size().y / 2;
  const float pixelsPerUnit = static_cast<float>(v.height) / (2 * v.cameraH);
  auto rowOf = [&](float worldY) { return static_cast<float>(v.height) / 2 - (worldY - 40) * pixelsPerUnit; };

  // In every column: the first row from the top where the body shows, and the glow above it.
  const Color tint = lava->image->color;
  std::vector<float> surfaceRows;
  for (int x = 0; x < v.width; x += 3) {
    int row = -1;
    for (int y = 0; y < v.height && row < 0; ++y)
      if (Lit(target.PixelAt(x, y), tint) > 0.8f) row = y;
    ASSERT_GE(row, 0) << "no lava body drawn in column " << x;
    surfaceRows.push_back(static_cast<float>(row));
    for (int up = 1; up <= 8; ++up)
      ASSERT_GT(Lit(target.PixelAt(x, row - up), tint), 0.2f)
          << "background between the surface and the glow, column " << x << ", " << up << " px above";
  }
  std::sort(surfaceRows.begin(), surfaceRows.end());
  const float medianRow = surfaceRows[surfaceRows.size() / 2];
  EXPECT_LE(std::fabs(medianRow - rowOf(killY)), kMostPixelsApart)
      << "drawn surface at row " << medianRow << ", the lava kills from row " << rowOf(killY);
  // The waves stay near that line: no column's surface is a ball's radius off it.
  EXPECT_LE(surfaceRows.back() - surfaceRows.front(), 0.6f * pixelsPerUnit);
}

INSTANTIATE_TEST_SUITE_P(Views, LavaSurfaceTest, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<LavaView>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zz
