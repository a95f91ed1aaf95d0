// FreeCoinsScript: the look of the start screen's coins-for-a-video button. Active (a video is
// ready): it pulses, takes presses and shows the coin and the amount; inactive: greyed, still,
// with the "no video" line in their place. The start screen decides which (UpdFreeCoinsBtn).
//
//   FreeCoinsScript* fc = BuildFreeCoinsButton(mainPanel, {330, -620});
//   fc->btn->onClick.Add([] { WatchRewardAD(); });
//   fc->SetFreeCoins(ads->IsRewardedAdAvailable(), RSettings::GetInt("VideoRewardAmmount"));
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "screens/widgets/ui_build.h"

namespace zz {

class Image;
class Node;
class Text;
class UIButton;

class FreeCoinsScript : public Component {
 public:
  // ChangeState's amount.
  static constexpr int kDebugAmmount = 50;

  // --- scene references ---
  UIButton* btn = nullptr;
  Image* iconImg = nullptr;
  Image* coinImg = nullptr;
  Text* coinsAmmountText = nullptr;
  Text* nameText = nullptr;
  Text* unText = nullptr;  // shown only while no video is ready
  Color disableColor{1, 1, 1, 0.45f};
  Color normalColor = Color::White();

  void SetFreeCoins(bool active, int ammount);
  // Flips between active and inactive, with 50 coins (a debug binding).
  void ChangeState();
  bool active() const { return active_; }

 private:
  bool active_ = false;
};

inline constexpr Vec2 kFreeCoinsButtonSize{280, 320};

// The button's nodes under `parent`, inactive; its click is the start screen's to bind.
FreeCoinsScript* BuildFreeCoinsButton(Node* parent, Vec2 pos, ui::Anchor anchor = ui::kCenter);

}  // namespace zz
