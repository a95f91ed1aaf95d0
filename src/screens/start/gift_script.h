// GiftScript: the gift button of the start screen. It pays "FreeGiftAmmount" coins once every
// four hours of trusted time (TimeManager, stamp "knglft") and counts down to the next gift.
//
//   GiftScript* gift = BuildGiftButton(mainPanel, {-330, -620});   // its nodes, wired
//   gift->Upd();          // every frame (the start screen's, or its own: once a frame either way)
//   gift->UpdateGift();   // redraw from giftFree, e.g. when the store closes
//   gift->GetGift();      // the button: collect, or "FreeGiftPressed" type=WAIT while waiting
//
// Ready (giftFree >= 1): "GIFT" / "READY", the button pulses. Waiting: "NEXT IN:" / "hh:mm:ss".
// The stored stamp decides at the check before the first frame, on every resume and when the
// trusted clock becomes ready, so closing the game does not stop the clock; the per-frame
// countdown only drives the label and the switch to ready while the menu is open.
// Times are scaled game seconds; main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "screens/widgets/ui_build.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace zz {

class Image;
class Material;
class Node;
class Text;
class TimeManager;
class UIButton;

class GiftScript : public Component {
 public:
  static constexpr std::string_view kReadyName = "GIFT";
  static constexpr std::string_view kReadyTime = "READY";
  static constexpr std::string_view kWaitingName = "NEXT IN:";
  // Seconds after a collect before the notification permission is asked for.
  static constexpr float kPermissionDelay = 1.0f;

  // --- scene references ---
  Material* mat = nullptr;  // the picture's material: the theme's spikeColor ready, normalColor waiting
  Text* nameText = nullptr;
  Text* timeText = nullptr;
  UIButton* btn = nullptr;
  Image* image = nullptr;
  Color disableColor{0.62f, 0.65f, 0.74f, 0.9f};  // waiting: greyed, and still seen on the light disc
  Color normalColor = Color::White();  // ready

  // Seconds left until the gift is ready; counts down every frame while above 0.
  float timeToGift = 0;
  // The whole seconds last written to the countdown label (-1: none yet).
  int timeToGiftInt = -1;

  // The countdown; a second call in the same frame does nothing.
  void Upd();
  // Draws the gift as ready or waiting from giftFree.
  void UpdateGift();
  // The button: collects a ready gift.
  void GetGift();

  // The gift state from the stored stamp (before the first frame and on every resume).
  void CheckGiftState();
  // The countdown label's text for `seconds` left: n = seconds + 0.5 rounded half to even,
  // written "hh:mm:ss" (hours of 100 and more with all their digits). `out` holds 24 bytes.
  static std::string_view FormatCountdown(double seconds, char (&out)[24], int* roundedOut = nullptr);
  static int RoundedCountdown(double seconds);

  // A material owned by the gift, for a scene built in code; sets `mat` to it.
  Material* MakeOwnMaterial();

  GiftScript();
  ~GiftScript() override;

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  void NewGiftPeriod();
  void MakeReady();
  Routine AskPermissionLater();

  uint64_t lastUpdFrame_ = UINT64_MAX;
  bool checked_ = false;  // the first check has run
  Event<TimeManager*>::Token clockToken_ = 0;
  bool listening_ = false;
  std::unique_ptr<Material> ownMat_;
};

inline constexpr Vec2 kGiftButtonSize{280, 320};

// The gift button's nodes under `parent`, wired (its click collects the gift).
GiftScript* BuildGiftButton(Node* parent, Vec2 pos, ui::Anchor anchor = ui::kCenter);

}  // namespace zz
