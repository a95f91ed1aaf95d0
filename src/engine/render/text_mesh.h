// TextMesh: text drawn in the world (the floating "+1" over a picked coin).
// A font-size unit is `characterSize` / 10 world units tall, so fontSize 10 at characterSize 1 is
// one world unit.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <string>
#include <string_view>

namespace zz {

// Which point of the text block sits at the node, or how a UI label sits in its rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
// Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom, 0.5 middle, 1 top) fractions.
Vec2 AnchorFraction(TextAnchor anchor);

enum class TextAlignment { Left, Center, Right };

class TextMesh final : public Component {
 public:
  Color color = Color::White();
  float characterSize = 1;
  int fontSize = 10;
  // Font name (a font file id); empty: the default font.
  std::string font;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;
  float lineSpacing = 1;
  int sortingOrder = 0;

  const std::string& text() const { return text_; }
  // Reuses the text's storage: once it has held a text this long, setting one never allocates.
  void SetText(std::string_view text);
  // World units of one line's height before the node's scale.
  float LineHeight() const { return characterSize * static_cast<float>(fontSize) * 0.1f; }

 private:
  std::string text_;
};

}  // namespace zz
