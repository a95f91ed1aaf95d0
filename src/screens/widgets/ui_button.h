// UIButton: a menu button with feel: its pictures squash to `scaleOffset` while pressed, spring
// back with an elastic bounce, shake when pressed while not interactable, click, and can pulse
// on their own to draw the eye. Every pointer event reaches the base Button first, so clicks
// work as usual.
//
//   UIButton* b = node->AddComponent<UIButton>();
//   b->objectsToScale = {picture, label};
//   b->onClick.Add([] { Buy(); });
//   b->autoAnim = true;  b->RefreshButton();   // squashes for 0.2 s every 2.2 s
//
// Times are scaled game seconds; positions are canvas units.
#pragma once

#include "engine/core/math.h"
#include "engine/render/ui/button.h"
#include "screens/widgets/ui_button_manager.h"

#include <vector>

namespace zz {

class Node;

class UIButton : public Button {
 public:
  static constexpr float kSquashSeconds = 0.1f;
  static constexpr float kReleaseSeconds = 0.4f;
  static constexpr float kReleaseAmplitude = 2;
  static constexpr Vec3 kShakePunch{10, 0, 0};
  static constexpr float kShakeSeconds = 1;
  static constexpr float kShakeVibrations = 5;
  static constexpr float kPulseFirstWait = 1, kPulseHold = 0.2f, kPulseGap = 2;

  std::vector<Node*> objectsToScale;
  float scaleOffset = 0.9f;
  bool animIfDisabled = false;
  bool audioIfDisabled = false;
  bool autoAnim = false;
  UIButtonManager::ButtonSoundType soundType = UIButtonManager::ButtonSoundType::BtnNormal;
  std::vector<Vec2> objectsPos;  // anchored positions saved at start, for the shake
  bool buttonPressed = false;
  bool autoAnimChecking = false;

  // Resets the pictures' scale, then starts or stops the pulse as `autoAnim` says.
  void RefreshButton();

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerExit(const PointerEventData& data) override;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void Squash();
  void Shake();
  void SpringBack();
  Routine Pulse();
};

}  // namespace zz
