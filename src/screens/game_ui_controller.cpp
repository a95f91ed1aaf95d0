/*
 * Drives the overlay drawn over a running level. Start writes the labels and makes the coin icons;
 * after that, calls from outside move the progress marker, the coin bar and the flash. Bar fills
 * are stepped by Update from a small ring, because several can overlap, while the other animations
 * are handed to tweens. A coin icon rests in the pool until MakeCoin throws it, and LandCoin
 * returns it, either when its flight ends or when TakeCoin needs the slot.
 */
#include "screens/game_ui_controller.h"

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/core/tween.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "game/game_controller.h"
#include "game/tutor_controller.h"
#include "persistence/data_manager.h"
#include "persistence/random_helper.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zz {
namespace {

constexpr int kTargetFrameRate = 60;
constexpr float kSignPopScale = 0.9f;
constexpr float kSignPopSeconds = 1;
constexpr float kLandPulseScale = 1.1f;
constexpr float kLandPulseSeconds = 0.2f;
constexpr float kFlashFadeSeconds = 1;
// Tween slots a busy stretch of play may hold at once (flying coins, pulses, the flash, and
// everything else of the scene); reserved up front so a coin never grows the pool.
constexpr int kReservedTweens = 512;

// NaN is caught first because std::clamp would pass it through; a NaN share puts the marker at the
// left end.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void GameUIController::Awake() {
  // The first live HUD keeps the registration, and OnDestroy clears it only for its holder, so a
  // second HUD going away does not unregister the first.
  if (!instance) instance = this;
  Application::SetTargetFrameRate(kTargetFrameRate);
}

void GameUIController::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

namespace {

void SetNumber(Text* label, long long value) {
  if (!label) return;
  // The longest long long takes 20 characters with its sign. to_chars writes no terminator, so the
  // length comes from the end pointer.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  label->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
}

}  // namespace

void GameUIController::Start() {
  const DataManager* dm = DataManager::instance();
  SetNumber(coinsAllText, dm ? static_cast<int>(dm->curCoins) : 0);
  // The level played and the one it leads to, counted from 1 as the start screen shows them.
  const long long level = dm ? static_cast<long long>(dm->curLevel) + 1 : 1;
  // The stored level counts from 0: curLevel 4 shows 5 on the left and 6 on the right.
  SetNumber(levelFromText, level);
  SetNumber(levelToText, level + 1);
  UpdateProgress(0);
  MakeCoinPool();
  Tweens::Reserve(kReservedTweens);
}

// The marker uses the clamped share: 0.25 puts it at -250 + 500 * 0.25 = -125, and 1.3 stops it at
// 250.
void GameUIController::UpdateProgress(float percent) {
  const float share = Clamp01(percent);
  progressCirclePos.x = kProgressLeft + kProgressSpan * share;
  if (progressCircleImg)
    if (RectTransform* rt = progressCircleImg->rectTransform()) rt->SetAnchoredPosition(progressCirclePos);
  if (progressFillImg) progressFillImg->SetFillAmount(percent);
}

void GameUIController::AnimCoinBar(float ammount) {
  const bool full = ammount >= 1;
  if (coinsBarCoinImg) coinsBarCoinImg->node()->SetActive(!full);
  if (coinsBarXImg) {
    Node* sign = coinsBarXImg->node();
    sign->SetActive(full);
    if (full) {
      // A pop or landing pulse may still be scaling the sign; it has to stop before the start
      // scale is set, or two tweens would write the same scale.
      Tweens::Kill(sign);
      sign->SetLocalScale({kSignPopScale, kSignPopScale, kSignPopScale});
      Tweens::Scale(sign, 1.0f, kSignPopSeconds).SetEase(EaseSpec::Back(Ease::OutBack, 1));
    }
  }
  if (!coinsBarImg) return;

  // A new sequence starts from the bar as it stands and writes once in this very frame.
  if (barCount_ == kMaxBarFills) {  // the oldest would be overwritten every frame anyway
    barHead_ = (barHead_ + 1) % kMaxBarFills;
    --barCount_;
  }
  // This is the slot just behind the live fills. It joins them only when barCount_ is raised
  // below, so a fill that a frame of 0.2 s or more finishes at once is never queued.
  BarFill& fill = barFill(barCount_);
  fill = BarFill{coinsBarImg->fillAmount(), ammount, Time::deltaTime(), Time::frameCount()};
  WriteBarFill(fill);
  if (fill.t < kBarFillSeconds) ++barCount_;
}

void GameUIController::WriteBarFill(const BarFill& fill) {
  if (!coinsBarImg) return;
  // The end value is written exactly rather than interpolated. Before that the fill is linear:
  // from 0.2 to 0.6, at 0.05 s, k is 0.25 and the bar shows 0.3.
  if (fill.t >= kBarFillSeconds) {
    coinsBarImg->SetFillAmount(fill.to);
    return;
  }
  const float k = std::clamp(static_cast<float>(fill.t / kBarFillSeconds), 0.0f, 1.0f);
  coinsBarImg->SetFillAmount(fill.from + (fill.to - fill.from) * k);
}

void GameUIController::Update() {
  const uint64_t frame = Time::frameCount();
  for (int i = 0; i < barCount_; ++i) {
    BarFill& fill = barFill(i);
    // AnimCoinBar already counted this frame's time when it started the fill; stepping it again
    // here would run it a frame ahead.
    if (fill.startFrame == frame) continue;
    fill.t += Time::deltaTime();
    WriteBarFill(fill);
  }
  // Every sequence lasts the same, so they end oldest first.
  while (barCount_ > 0 && barFill(0).t >= kBarFillSeconds) {
    barHead_ = (barHead_ + 1) % kMaxBarFills;
    --barCount_;
  }
}

void GameUIController::MakeCoinPool() {
  // Start and MakeCoin both call this, so it does nothing once icons exist. If the template yields
  // no node the pool stays shorter, and each slot below coinCount_ has a node.
  if (coinCount_ > 0 || !coinsBarTR || !coinTemplate) return;
  for (FlyingCoin& coin : coins_) {
    coin.node = coinTemplate(coinsBarTR);
    if (!coin.node) break;
    coin.node->SetActive(false);
    coin.launch = 0;
    ++coinCount_;
  }
}

// Returns a resting slot, or frees the one with the lowest launch number. The result is -1 only
// when the pool is empty.
int GameUIController::TakeCoin() {
  int oldest = -1;
  for (int i = 0; i < coinCount_; ++i) {
    if (coins_[i].launch == 0) return i;
    if (oldest < 0 || coins_[i].launch < coins_[oldest].launch) oldest = i;
  }
  if (oldest >= 0) {  // every icon is in the air: the one that has flown longest lands now
    // The old flight must end before the slot is thrown again, or its tweens would go on moving
    // the icon.
    Tweens::Kill(coins_[oldest].node);
    LandCoin(oldest);
  }
  return oldest;
}

int GameUIController::flyingCoins() const {
  int n = 0;
  for (int i = 0; i < coinCount_; ++i) n += coins_[i].launch != 0;
  return n;
}

void GameUIController::MakeCoin(Vec3 pos) {
  if (coinCount_ == 0) MakeCoinPool();
  const int slot = TakeCoin();
  if (slot < 0 || !coinsBarCoinImg) return;
  FlyingCoin& coin = coins_[slot];
  Node* n = coin.node;
  // Counting up before use makes the first launch 1, which keeps 0 free to mean resting.
  coin.launch = ++lastLaunch_;
  n->SetActive(true);
  n->SetPosition(pos);

  const float x = RandomHelper::SystemRandom(-kCoinScatter, kCoinScatter);
  const float y = RandomHelper::SystemRandom(-kCoinScatter, kCoinScatter);
  Tweens::Move(n, pos + Vec3{x, y, 0}, kCoinScatterSeconds).SetEase(Ease::OutSine);
  GameUIController* self = this;
  // The delay equals the scatter time, so this leg starts as the scatter ends, at 0.2 s, and lands
  // at 0.6 s. The target is a local position, so the icon must share the bar coin's parent.
  Tweens::LocalMove(n, coinsBarCoinImg->node()->localPosition(), kCoinFlightSeconds)
      .SetEase(Ease::InSine)
      .SetDelay(kCoinScatterSeconds)
      .OnComplete([self, slot] { self->LandCoin(slot); });
  n->SetLocalScale({1, 1, 1});
}

void GameUIController::LandCoin(int slot) {
  FlyingCoin& coin = coins_[slot];
  // A slot that is already resting is left alone, so a repeated landing cannot pulse the icons
  // twice.
  if (coin.launch == 0) return;
  coin.launch = 0;
  coin.node->SetActive(false);
  PulseIcon(coinsBarCoinImg);
  PulseIcon(coinsBarXImg);
}

void GameUIController::PulseIcon(Image* icon) {
  if (!icon) return;
  Node* n = icon->node();
  // Coins landing close together restart the pulse instead of stacking. On the multiplier sign
  // this also cuts short a running pop.
  Tweens::Kill(n);
  n->SetLocalScale({kLandPulseScale, kLandPulseScale, kLandPulseScale});
  Tweens::Scale(n, 1.0f, kLandPulseSeconds);
}

void GameUIController::FlashRevive(float delay, float fade) {
  Image* img = reviveFlashImg;
  if (!img) return;
  // Stops an earlier flash, whose completion would otherwise hide the image in the middle of this
  // one.
  Tweens::Kill(img);
  img->color = Color(1, 1, 1, fade);
  img->node()->SetActive(true);
  Tweens::To(img, [img] { return img->color.a; }, [img](float a) { img->color.a = a; }, 0.0f,
             kFlashFadeSeconds)
      .SetDelay(delay)
      .OnComplete([img] { img->node()->SetActive(false); });
}

void GameUIController::FirstTapPressed() {
  if (GameController* gc = GameController::instance.get()) gc->FirstTap();
  if (tutorController) tutorController->TutorPressed();
}

}  // namespace zz
