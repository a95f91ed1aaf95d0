// Colour pulses: a picture or a widget throbs from fromColor to toColor and back, over and over.
//
//   SpriteColorRelay* pulse = bullet->AddComponent<SpriteColorRelay>();
//   pulse->image = bulletSprite;
//   pulse->speed = 0.5f;                           // seconds each way: back at fromColor every 1 s
//   pulse->SetupColors(theme.spikeColor, theme.normalColor);  // taken at the next pulse or enable
//
// A pulse tweens the colour to toColor over its half-period, then back to fromColor over the
// same time (a delayed second tween), and starts again when that one completes. Enabling kills
// the target's tweens, sets fromColor and starts the pulse. A disabled SpriteColorRelay kills
// the picture's tweens and leaves it at fromColor; the text and image relays let a running pulse
// go on. A destroyed relay's pulse stops where it stands.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zz {

class Image;
class SpriteRenderer;
class Text;

class SpriteColorRelay : public Component {
 public:
  Color fromColor = Color::White();
  Color toColor = Color::White();
  SpriteRenderer* image = nullptr;  // not owned
  // Seconds of each half of the pulse.
  float speed = 0.5f;

  // Stored for the next pulse or enable.
  void SetupColors(Color from, Color to);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Pulse();
};

class TextColorRelay : public Component {
 public:
  static constexpr float kHalfPeriod = 0.2f;  // seconds
  Color fromColor = Color::White();
  Color toColor = Color::White();
  Text* text = nullptr;  // not owned

 protected:
  void OnEnable() override;

 private:
  void Pulse();
};

class ImageColorRelay : public Component {
 public:
  static constexpr float kHalfPeriod = 0.2f;  // seconds
  Color fromColor = Color::White();
  Color toColor = Color::White();
  Image* image = nullptr;  // not owned

 protected:
  void OnEnable() override;

 private:
  void Pulse();
};

}  // namespace zz
