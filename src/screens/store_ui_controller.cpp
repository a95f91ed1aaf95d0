/*
 * Turns the stored state of the balls into tiles and buttons, and the player's presses back into
 * stored state. UpdateNodes is the hub: it reads the states, redraws the tiles and refreshes the
 * price or video count of the touched ball. A touch only moves curNodeIndex; watching, buying and
 * selecting act on that index and check it against the table first. A purchase or a last reward
 * stores the ball as owned and then goes through SelectPressed, which puts it in use and redraws.
 */
#include "screens/store_ui_controller.h"

#include "engine/core/node.h"
#include "engine/platform/reachability.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "persistence/data_manager.h"
#include "persistence/log_keys.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/ball_buy_type.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/store_ui_node.h"
#include "services/ads_mediation_manager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace zz {
namespace {

// The 24-byte buffer holds any 64-bit value, at most 20 characters with its sign, so to_chars
// cannot run out of room and its error code needs no check.
void SetNumber(Text* label, std::int64_t value) {
  if (!label) return;
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  label->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void Show(Node* n, bool shown) {
  if (n) n->SetActive(shown);
}

}  // namespace

bool StoreUIController::DeviceHasNetwork() {
  return Reachability::Current() != NetworkReachability::NotReachable;
}

StoreUIController::NetworkCheck StoreUIController::hasNetwork = &StoreUIController::DeviceHasNetwork;

// Looked up on first use and kept in dm, so a dm set beforehand wins. Null is possible, and the
// lookup is then tried again on the next call.
DataManager* StoreUIController::data() {
  if (!dm) dm = DataManager::instance();
  return dm;
}

// Takes the shorter of the two lists, so an index below this count is valid in both: 12 balls with
// 10 tiles give 10. Without a table it gives 0, which makes the index checks in the other methods
// turn everything away.
int StoreUIController::ballCount() const {
  const int n = balls ? static_cast<int>(balls->balls.size()) : 0;
  return std::min(n, static_cast<int>(nodes.size()));
}

// With an empty table this still returns 0, so the result must be checked against ballCount()
// before it is used as an index.
int StoreUIController::SkinInUse() const {
  DataManager* d = dm ? dm : DataManager::instance();
  const int skin = d ? static_cast<int>(d->curSkin) : 0;
  return skin >= 0 && skin < ballCount() ? skin : 0;
}

void StoreUIController::Start() {
  data();
  UpdateNodes();
  for (int i = 0; i < ballCount(); ++i) {
    const BallSetting& ball = balls->balls[static_cast<size_t>(i)];
    if (nodes[static_cast<size_t>(i)]) nodes[static_cast<size_t>(i)]->SetIcon(ball.sprite, ball.outline);
  }
}

void StoreUIController::OnEnable() {
  if (StartScreenLink* sc = StartScreenLink::current()) sc->UpdateMarketIcon(true);
  // Set before the redraw, because UpdateNodes draws the buttons for whichever tile curNodeIndex
  // names.
  curNodeIndex = SkinInUse();
  UpdateNodes();
}

void StoreUIController::ShopNodeTouched(int index) {
  if (index < 0 || index >= ballCount()) return;
  if (AudioManager* am = AudioManager::instance.get()) am->ButtonNormal.Play();
  curNodeIndex = index;
  UpdateNodes();
}

void StoreUIController::SetButtons(bool video, bool unvideo, bool instagramm, bool selected, bool buy,
                                   bool select) {
  Show(videoBtnGO, video);
  Show(unvideoBtnGO, unvideo);
  Show(instagrammBtnGO, instagramm);
  Show(selectedBtnGO, selected);
  Show(buyBtnGO, buy);
  Show(selectBtnGO, select);
}

// Draws each tile from its state but sets the shared buttons only when it reaches the touched
// tile. If that tile is null, the buttons and the two amounts keep what they held before.
void StoreUIController::UpdateNodes() {
  DataManager* d = data();
  if (!d) return;
  const int n = ballCount();
  const int inUse = SkinInUse();
  const Color white = Color::White();
  // A video ball that has earned its unlock becomes owned and the redraw starts over; each
  // start over owns one more ball, so this ends.
  for (bool again = true; again;) {
    again = false;
    bool buttonsSet = false;
    for (int i = 0; i < n && !again; ++i) {
      StoreUINode* tile = nodes[static_cast<size_t>(i)];
      if (!tile) continue;
      const bool touched = i == curNodeIndex;
      tile->SetOutline(white, false);
      // 1 or more means owned. Below that, a video ball still needs its count plus the state: with
      // a count of 5, state 0 leaves 5 videos and state -2 leaves 3.
      const std::int32_t state = d->GetBallState(i);
      if (state < 1) {
        tile->SetColor(Color::Clear(), bgColor);
        const BallBuyType type = BallBuyType::Parse(balls->balls[static_cast<size_t>(i)].ballBuyType);
        switch (type.kind) {
          case BallBuyKind::Coins:
            tile->SetFrame(false, freeColor, "");
            if (type.valid) tile->ShowPrice(type.count);
            else tile->HideInfo();
            if (touched) {
              buttonsSet = true;
              // A price that does not read is no offer: nothing to press.
              SetButtons(false, false, false, false, type.valid, false);
              coinsAmmount = type.valid ? type.count : 0;
              SetNumber(costAmmountText, coinsAmmount);
            }
            break;
          case BallBuyKind::Video:
            tile->SetFrame(true, freeColor, "FREE");
            if (type.valid)
              tile->ShowVideosLeft(static_cast<int>(std::max<std::int64_t>(0, std::int64_t{type.count} + state)));
            else
              tile->HideInfo();
            if (touched) {
              if (!type.valid) {
                buttonsSet = true;
                SetButtons(false, false, false, false, false, false);
                // Leaves the switch, not the tile loop, so the highlight at the end of the loop
                // body is still applied.
                break;
              }
              // 64-bit: an edited stored state must not overflow the sum.
              const std::int64_t left = std::int64_t{type.count} + state;
              if (left <= 0) {
                // With 1 stored, the next pass takes the owned branch for this ball. buttonsSet
                // stays false, so this pass ends without setting buttons or highlight, and the
                // next one does both.
                d->SetBallState(i, 1);
                again = true;
                break;
              }
              // Here left lies between 1 and the count, since a locked state is never above 0.
              videoAmmount = static_cast<int>(left);
              buttonsSet = true;
              AdsMediationManager* ads = AdsMediationManager::Instance();
              const bool ready = ads && ads->IsRewardedAdAvailable();
              // Exactly one of the two video buttons shows; having no ad manager counts as not
              // ready.
              SetButtons(ready, !ready, false, false, false, false);
              SetNumber(videoAmmountText, videoAmmount);
            }
            break;
          case BallBuyKind::Instagramm:
            tile->SetFrame(true, freeColor, "FREE");
            tile->HideInfo();
            if (touched) {
              buttonsSet = true;
              SetButtons(false, false, true, false, false, false);
            }
            break;
          default:
            tile->HideInfo();
            // A locked ball that nothing here can unlock: no button, so none left over from
            // the tile touched before can act on it.
            if (touched) {
              buttonsSet = true;
              SetButtons(false, false, false, false, false, false);
            }
            break;
        }
      } else {
        if (touched) {
          tile->SetColor(white, white);
          buttonsSet = true;
          // An owned ball gets either the in-use marker or the select button, never both.
          SetButtons(false, false, false, i == inUse, false, i != inUse);
        } else if (i == inUse) {
          tile->SetColor(bgColor, white);
        } else {
          tile->SetColor(bgColor, bgColor);
        }
        tile->SetFrame(false, freeColor, "");
        tile->HideInfo();
      }
      // A locked tile was given a clear background above; white replaces it here to mark the
      // touch, and the outline hidden at the top of the loop body comes back in its own colour.
      if (touched && buttonsSet) {
        tile->SetColor(white, white);
        tile->SetOutline(outlineColor, true);
      }
    }
  }
}

void StoreUIController::WatchPressed() {
  DataManager* d = data();
  if (!d || curNodeIndex < 0 || curNodeIndex >= ballCount()) return;
  if (!hasNetwork()) {
    if (StartScreenLink* sc = StartScreenLink::current()) sc->OpenNoInternetConnectionPopup();
    return;
  }
  // Only a locked video ball has videos to watch.
  const BallBuyType type = BallBuyType::Parse(balls->balls[static_cast<size_t>(curNodeIndex)].ballBuyType);
  if (type.kind != BallBuyKind::Video || !type.valid || d->GetBallState(curNodeIndex) >= 1) return;
  AdsMediationManager* ads = AdsMediationManager::Instance();
  // Set before the ad call, so the callback finds its store however soon it runs.
  waitingForVideo_ = this;
  // A plain function: the manager keeps the callback past this scene, and it must not hold us.
  const bool started = ads && ads->ShowRewardedVideo([](bool rewarded) {
    if (StoreUIController* store = waitingForVideo_.get()) store->OnVideoReward(rewarded);
  });
  if (!started) {
    // No video is playing, so the wait ends and the grey button stands in until the next redraw.
    waitingForVideo_ = nullptr;
    SetButtons(false, true, false, false, false, false);
  }
}

// Counts one rewarded video for the ball at curNodeIndex. With a count of 5 and state -2,
// videoAmmount goes from 3 to 2 and the state to -3; when only 1 was left, the ball is stored as
// owned and put in use at once.
void StoreUIController::OnVideoReward(bool rewarded) {
  if (!rewarded) return;
  waitingForVideo_ = nullptr;
  DataManager* d = data();
  if (!d || curNodeIndex < 0 || curNodeIndex >= ballCount()) return;
  AdsMediationManager* ads = AdsMediationManager::Instance();
  --videoAmmount;
  if (videoAmmount > 0) {
    // Subtracting in 64 bits lets INT32_MIN - 1 be computed and held at INT32_MIN instead of
    // overflowing.
    d->SetBallState(curNodeIndex, std::max<std::int64_t>(std::int64_t{d->GetBallState(curNodeIndex)} - 1, INT32_MIN));
    UpdateNodes();
    if (ads) ads->TrackEvent(LogKeys::BallWatch, {{"ball", curNodeIndex}});
    return;
  }
  d->SetBallState(curNodeIndex, 1);
  SelectPressed();
  if (ads) ads->TrackEvent(LogKeys::BallWatched, {{"ball", static_cast<int>(d->curSkin)}});
}

void StoreUIController::BuyPressed() {
  DataManager* d = data();
  if (!d || curNodeIndex < 0 || curNodeIndex >= ballCount()) return;
  // Only the touched coin ball, still locked, at its own price, is for sale.
  const BallBuyType type = BallBuyType::Parse(balls->balls[static_cast<size_t>(curNodeIndex)].ballBuyType);
  if (type.kind != BallBuyKind::Coins || !type.valid || d->GetBallState(curNodeIndex) >= 1) return;
  // The price is read again from the table, so the sum taken does not depend on the last redraw.
  // At a price of 100, 100 coins leave 0, while 99 change nothing.
  coinsAmmount = type.count;
  if (d->curCoins < coinsAmmount) return;
  d->curCoins -= coinsAmmount;
  // Must come before SelectPressed, which refuses a ball whose state is below 1.
  d->SetBallState(curNodeIndex, 1);
  SelectPressed();
  if (AudioManager* am = AudioManager::instance.get()) am->Buy.Play();
  if (AdsMediationManager* ads = AdsMediationManager::Instance())
    ads->TrackEvent(LogKeys::BallBought, {{"ball", curNodeIndex}});
  // The redraw inside SelectPressed leaves coinsAmmount alone once the ball is owned, so this is
  // still the price just paid.
  if (StartScreenLink* sc = StartScreenLink::current()) sc->SpendCoins(coinsAmmount);
}

void StoreUIController::SelectPressed() {
  DataManager* d = data();
  if (!d || curNodeIndex < 0 || curNodeIndex >= ballCount() || d->GetBallState(curNodeIndex) < 1) return;
  // Written before the redraw, which reads it through SkinInUse to mark the ball in use.
  d->curSkin = curNodeIndex;
  UpdateNodes();
  const BallSetting& ball = balls->balls[static_cast<size_t>(curNodeIndex)];
  if (ColorManager* cm = ColorManager::instance.get()) cm->SetColor(ball.ballColor, ball.backColor);
  if (StartScreenLink* sc = StartScreenLink::current()) sc->UpdateMarketIcon(true);
}

// Only fills the popup's two pictures from the touched ball; its stored state is not changed.
void StoreUIController::OpenInstagramm() {
  if (curNodeIndex < 0 || curNodeIndex >= ballCount()) return;
  const BallSetting& ball = balls->balls[static_cast<size_t>(curNodeIndex)];
  if (subscribtionIconImg) subscribtionIconImg->sprite = ball.sprite;
  if (subscribtionIconOutlineImg) {
    subscribtionIconOutlineImg->sprite = ball.outline;
    subscribtionIconOutlineImg->color = outlineColor;
  }
}

}  // namespace zz
