// Golden images: fixed scenes drawn with the software renderer at 540 x 960 and compared with
// the reference PNGs in tests/golden/ within a small tolerance. After a deliberate change of
// the drawing, regenerate them with
//   ZIGZAG_UPDATE_GOLDEN=1 ctest --test-dir build -R RendererGolden
// and look at the new pictures before committing them.
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/screen.h"
#include "engine/render/draw_test_pattern.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_software.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace zz {
namespace {

constexpr int kWidth = 540, kHeight = 960, kTallHeight = 1170;

std::string GoldenPath(const std::string& name) { return std::string(ZIGZAG_SOURCE_DIR) + "/tests/golden/" + name; }

bool UpdateRequested() {
  const char* v = std::getenv("ZIGZAG_UPDATE_GOLDEN");
  return v && *v && std::string(v) != "0";
}

struct Difference {
  double differingShare = 0;  // of pixels with a channel off by more than the tolerance
  int largest = 0;            // largest channel difference
};

// Compares a surface with a PNG; false when the PNG cannot be read or its size differs.
bool Compare(SDL_Surface* frame, const std::string& path, int channelTolerance, Difference& d, std::string& error) {
  SDL_Surface* drawn = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGBA32, 0);
  struct Free {
    SDL_Surface* s;
    ~Free() { SDL_FreeSurface(s); }
  } freeDrawn{drawn};
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = "cannot read " + path + " (" + IMG_GetError() + "); make it with ZIGZAG_UPDATE_GOLDEN=1";
    return false;
  }
  SDL_Surface* ref = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!ref || ref->w != drawn->w || ref->h != drawn->h) {
    error = path + " has another size";
    if (ref) SDL_FreeSurface(ref);
    return false;
  }
  long differing = 0;
  for (int y = 0; y < ref->h; ++y) {
    const auto* a = static_cast<const uint8_t*>(drawn->pixels) + y * drawn->pitch;
    const auto* b = static_cast<const uint8_t*>(ref->pixels) + y * ref->pitch;
    for (int x = 0; x < ref->w; ++x) {
      int worst = 0;
      for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(a[x * 4 + k] - b[x * 4 + k]));
      d.largest = std::max(d.largest, worst);
      if (worst > channelTolerance) ++differing;
    }
  }
  d.differingShare = static_cast<double>(differing) / (static_cast<double>(ref->w) * ref->h);
  SDL_FreeSurface(ref);
  return true;
}

class RendererGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Screen::SetSize(kWidth, kHeight);
  }
  void TearDown() override {
    Engine::Get().Reset();
    Screen::Reset();
  }

  // Builds `builder`'s scene (in a frame of its own), runs `frames` frames and draws the last
  // one into target_, as `zigzag shot --frames N` does.
  void Shoot(const char* scene, SceneBuilder builder, int frames, ImageLibrary* library, int height = kHeight) {
    if (height != target_->height()) target_ = std::make_unique<SoftwareRenderTarget>(kWidth, height);
    Screen::SetSize(kWidth, height);
    Renderer renderer(target_->renderer(), kWidth, height);
    renderer.SetLibrary(library);
    renderer.presentOnRender = false;
    Engine& engine = Engine::Get();
    engine.renderEnabled = false;
    SceneManager::Register(scene, std::move(builder));
    SceneManager::LoadScene(scene);
    engine.RunFrames(frames);
    engine.renderEnabled = true;
    engine.RunFrames(1);
  }

  void ExpectMatches(const std::string& name) {
    const std::string path = GoldenPath(name);
    if (UpdateRequested()) {
      std::string error;
      ASSERT_TRUE(target_->SavePng(path, error)) << error;
      GTEST_SKIP() << "wrote " << path;
    }
    Difference d;
    std::string error;
    ASSERT_TRUE(Compare(target_->surface(), path, 24, d, error)) << error;
    if (d.differingShare > 0.002) {
      const std::string failed = (std::filesystem::temp_directory_path() / ("failed-" + name)).string();
      std::string ignored;
      target_->SavePng(failed, ignored);
      ADD_FAILURE() << name << ": " << d.differingShare * 100 << " % of the pixels differ (largest channel step "
                    << d.largest << "); this frame is in " << failed;
    }
  }

  std::unique_ptr<SoftwareRenderTarget> target_ = std::make_unique<SoftwareRenderTarget>(kWidth, kHeight);
};

TEST_F(RendererGolden, TutorialTheTestPatternAfterHalfASecond) {
  Shoot(kTestPatternScene.data(), BuildTestPattern, 30, &TestPatternArt());
  ExpectMatches("test_pattern.png");
}

TEST_F(RendererGolden, TheTestPatternOnTheTallCanvas) {
  // 9:19.5: the camera sees more height, the canvas grows along it.
  Shoot(kTestPatternScene.data(), BuildTestPattern, 45, &TestPatternArt(), kTallHeight);
  ExpectMatches("test_pattern_tall.png");
}

}  // namespace
}  // namespace zz
