// Text: a UI label, drawn in its rectangle.
#pragma once

#include "engine/render/text_mesh.h"
#include "engine/render/ui/graphic.h"

#include <string>
#include <string_view>

namespace zz {

class Text : public Graphic {
 public:
  // Canvas units of one line's height.
  int fontSize = 14;
  // Font name (a font file id); empty: the default font.
  std::string font;
  // How the block sits in the rectangle.
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;

  const std::string& text() const { return text_; }
  // Reuses the label's storage: once it has held a text this long, setting one never allocates.
  void SetText(std::string_view text);

 private:
  std::string text_;
};

}  // namespace zz
