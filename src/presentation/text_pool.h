// TextPool: a fixed pool of world-space texts that float up and fade ("+1" over a picked coin,
// "HYPER BALL!" over the ball). Slots are claimed like FXPool's: the first one, in pool order,
// that has rested `tOffset` seconds of game time since its last use; none free, none shown.
//
//   TextPool* texts = MakeTextPool(sceneRoot, 6);                       // in the scene
//   texts->Setup();
//   int i = texts->PutText("+1", gc->gameTime, 1, coinPos, yellow, 1);  // rises yOffset x 1
//   if (i >= 0) gc->StartRoutine(texts->Colorfy(i));                     // fades out, then hides
//
// The fade steps alpha by a fixed 0.0162 of `speed` per frame, so at speed 1 a text fades in 62
// frames and is hidden on the 63rd whatever the frame rate, while its rise is a tween over
// `speed` seconds of game time. Claiming a slot again ends the fade still running on it, so an
// old fade never hides the new text.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zz {

class Node;
class TextMesh;

class TextPool : public Component {
 public:
  static constexpr float kNeverUsed = -10;
  // Fade progress per frame, in seconds of `speed`.
  static constexpr float kFadeStep = 0.0162f;
  // Seconds of the pop of PutTextX, out-back.
  static constexpr float kPopSeconds = 0.5f;
  // Characters each text can hold without reaching the heap (reserved by Setup).
  static constexpr int kReservedChars = 24;

  std::vector<Node*> pool;          // the text nodes, made with the scene
  std::vector<TextMesh*> texts;     // each slot's text, found by Setup
  std::vector<float> poolTime;      // per slot, game seconds of its last use
  int poolCount = 0;
  float speed = 1;                  // seconds of the rise and of the fade
  float yOffset = 1;                // rise per unit of `side`, world units
  Vec3 pos{};                       // position of the last request

  // Frees every slot, finds the texts, reserves their storage.
  void Setup();
  // Claims a free slot and moves it to (x, y, z); text, colour and visibility stay. Returns the
  // slot, or -1 when none was free.
  int PutText(float globalGameTime, float tOffset, float x, float y, float z);
  // Claims a free slot, shows `text` in `color` at `xyz` and tweens it up by yOffset x side over
  // `speed` seconds. Returns the slot, or -1 when none was free (nothing is shown).
  int PutText(std::string_view text, float globalGameTime, float tOffset, Vec3 xyz, Color color,
              float side);
  // The same, and the text pops from scale 0 to 1 over 0.5 s.
  int PutTextX(std::string_view text, float globalGameTime, float tOffset, Vec3 xyz, Color color,
               float side);
  // The fade of slot i, for the caller to start; a slot out of range (-1) gives a fade that ends
  // at once.
  Routine Colorfy(int i);

 private:
  int Claim(float globalGameTime, float tOffset);
  int Show(int i, std::string_view text, Vec3 xyz, Color color, float side);

  // Bumped each time a slot is claimed; a fade ends when its slot's count moves on.
  std::vector<uint32_t> claims_;
};

// World-space text sizes of the floating texts.
struct TextLook {
  int fontSize = 10;
  float characterSize = 0.09f;  // a line is fontSize x characterSize / 10 units: 0.9 units
  int sortingOrder = 40;
};
// A pool node "TextsPool" under `parent` with `slots` hidden texts, set up.
TextPool* MakeTextPool(Node* parent, int slots, const TextLook& look = {});

}  // namespace zz
