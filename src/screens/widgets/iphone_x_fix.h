// iPhoneXFix: moves listed UI nodes to other anchored positions on very tall screens (width /
// height below 0.5, e.g. the --tall canvas); ordinary screens keep the positions the scene set.
//
//   iPhoneXFix* fix = panel->AddComponent<iPhoneXFix>();
//   fix->objects.push_back({topBar, {0, -120}, {0, -220}});   // rt, normalPos, fixPos
//   // at creation, on a tall screen, topBar moves to (0, -220)
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <vector>

namespace zz {

class Node;

struct iPhoneXFixObjects {
  Node* rt = nullptr;  // a UI node
  Vec2 normalPos{};    // anchored position on ordinary screens
  Vec2 fixPos{};       // anchored position on tall screens
};

class iPhoneXFix : public Component {
 public:
  static constexpr float kTallAspect = 0.5f;  // width / height below this is tall

  bool isPhoneX = false;  // may be preset
  std::vector<iPhoneXFixObjects> objects;

  // Editing tools: record the nodes' current positions, or show one set.
  void SaveForNormal();
  void SaveForIphoneX();
  void ShowForNormal();
  void ShowForIphoneX();
  void ClearData() { objects.clear(); }

  // Whether a screen of this size counts as tall.
  static bool IsTall(int width, int height);

 protected:
  void Awake() override;
};

}  // namespace zz
