/*
 * Lends out a fixed set of text nodes for short floating messages. Claim picks a free slot by game
 * time, Show fills it and starts its drift, and the index goes back to the caller, who can pass it
 * to Colorfy to fade the text and hide the node. A per-slot claim count tells a running fade that
 * its slot has been reused. Setup sizes the per-slot arrays from `pool`, so it must run after the
 * pool is filled and before any claim.
 */
#include "presentation/text_pool.h"

#include "engine/core/node.h"
#include "engine/core/tween.h"
#include "engine/render/text_mesh.h"

#include <algorithm>
#include <string>

namespace zz {

void TextPool::Setup() {
  poolCount = static_cast<int>(pool.size());
  poolTime.assign(static_cast<size_t>(poolCount), kNeverUsed);
  claims_.assign(static_cast<size_t>(poolCount), 0);
  texts.assign(static_cast<size_t>(poolCount), nullptr);
  const std::string room(kReservedChars, ' ');
  for (int i = 0; i < poolCount; ++i) {
    Node* n = pool[static_cast<size_t>(i)];
    TextMesh* text = n ? n->GetComponent<TextMesh>() : nullptr;
    texts[static_cast<size_t>(i)] = text;
    if (text) {
      // Keeps the text's storage, so a text up to this long never reaches the heap in play.
      const std::string was = text->text();
      // The old text was copied first because this call replaces it.
      text->SetText(room);
      text->SetText(was);
    }
  }
}

int TextPool::Claim(float globalGameTime, float tOffset) {
  for (int i = 0; i < poolCount; ++i) {
    const size_t k = static_cast<size_t>(i);
    // The lowest free slot wins. With tOffset 1, slot 0 claimed at 10.0 is passed over at 10.5 and
    // taken again from 11.0. If all are busy the result is -1 and nothing changes.
    if (globalGameTime >= poolTime[k] + tOffset) {
      poolTime[k] = globalGameTime;
      ++claims_[k];
      return i;
    }
  }
  return -1;
}

// Claims and moves a slot without touching its text or active state. pos is updated even when no
// slot is free.
int TextPool::PutText(float globalGameTime, float tOffset, float x, float y, float z) {
  pos = {x, y, z};
  const int i = Claim(globalGameTime, tOffset);
  if (i >= 0) {
    if (Node* n = pool[static_cast<size_t>(i)]) n->SetPosition(pos);
  }
  return i;
}

int TextPool::Show(int i, std::string_view text, Vec3 xyz, Color color, float side) {
  Node* n = pool[static_cast<size_t>(i)];
  if (!n) return i;
  n->SetActive(true);
  if (TextMesh* t = texts[static_cast<size_t>(i)]) {
    t->SetText(text);
    t->color = color;
  }
  n->SetPosition(xyz);
  // A reused slot may still be drifting for its last text; that tween has to go before the new one
  // starts, or both would move the node.
  Tweens::Kill(n);
  Tweens::MoveY(n, xyz.y + yOffset * side, speed);
  return i;
}

int TextPool::PutText(std::string_view text, float globalGameTime, float tOffset, Vec3 xyz,
                      Color color, float side) {
  pos = xyz;
  const int i = Claim(globalGameTime, tOffset);
  return i < 0 ? -1 : Show(i, text, xyz, color, side);
}

int TextPool::PutTextX(std::string_view text, float globalGameTime, float tOffset, Vec3 xyz,
                       Color color, float side) {
  const int i = PutText(text, globalGameTime, tOffset, xyz, color, side);
  if (i < 0) return -1;
  if (Node* n = pool[static_cast<size_t>(i)]) {
    // Comes after PutText because Show kills the node's tweens, which would include this pop if it
    // were started earlier.
    n->SetLocalScale({0, 0, 0});
    Tweens::Scale(n, 1.0f, kPopSeconds).SetEase(Ease::OutBack);
  }
  return i;
}

Routine TextPool::Colorfy(int i) {
  // Accepts the -1 of a failed claim, so callers can pass the result on unchecked.
  if (i < 0 || i >= poolCount) co_return;
  const size_t k = static_cast<size_t>(i);
  TextMesh* text = texts[k];
  if (!text) co_return;
  const uint32_t claim = claims_[k];
  const Color c = text->color;
  float t = 0;
  while (t < speed) {
    // Advances by a fixed step per frame, so the fade's real length follows the frame rate. A
    // speed of 0 or less skips the loop and hides the slot at once.
    t += kFadeStep;
    const float alpha = 1 - std::clamp(t / speed, 0.0f, 1.0f);
    text->color = {c.r, c.g, c.b, alpha};
    co_await NextFrame();
    // The slot has been claimed again: the new text is not this fade's to hide.
    if (claims_[k] != claim) co_return;
  }
  if (pool[k]) pool[k]->SetActive(false);
}

TextPool* MakeTextPool(Node* parent, int slots, const TextLook& look) {
  Node* n = Node::Create("TextsPool", parent);
  TextPool* tp = n->AddComponent<TextPool>();
  for (int i = 0; i < slots; ++i) {
    Node* slot = Node::Create("Text" + std::to_string(i), n);
    TextMesh* t = slot->AddComponent<TextMesh>();
    t->fontSize = look.fontSize;
    t->characterSize = look.characterSize;
    t->sortingOrder = look.sortingOrder;
    // Slots stay hidden until Show activates them.
    slot->SetActive(false);
    tp->pool.push_back(slot);
  }
  tp->Setup();
  return tp;
}

}  // namespace zz
