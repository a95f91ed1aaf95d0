// A screen-space canvas on the default 1080 x 1920 screen (one canvas unit per pixel, centre at
// (540, 960)) and helpers that make widgets on it.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/ui_system.h"

#include <gtest/gtest.h>

namespace zz::test {

class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    Screen::Reset();
    InputSystem::Get();
    UISystem::Get();
    canvasNode = Node::Create("Canvas");
    canvas = canvasNode->AddComponent<Canvas>();
  }
  void TearDown() override {
    Engine::Get().Reset();
    Screen::Reset();
  }

  // A rectangle of `size` whose centre is `at` canvas units from its parent's centre.
  static RectTransform* Box(const char* name, Node* parent, Vec2 at, Vec2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
  }
  // A box with an image (a raycast target).
  static Image* Picture(const char* name, Node* parent, Vec2 at, Vec2 size) {
    return Box(name, parent, at, size)->node()->AddComponent<Image>();
  }
  // A box with an image and a button.
  static Button* MakeButton(const char* name, Node* parent, Vec2 at, Vec2 size) {
    return Picture(name, parent, at, size)->node()->AddComponent<Button>();
  }
  static void Frame() { Engine::Get().RunFrames(1); }

  Node* canvasNode = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace zz::test
