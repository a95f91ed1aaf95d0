/*
 * Maps text anchors to fractions of a block and stores the text.
 */
#include "engine/render/text_mesh.h"

namespace zz {

Vec2 AnchorFraction(TextAnchor anchor) {
  // Relies on the enum's row-by-row order: MiddleRight is 5, so column 2 gives 1 and row 1 gives
  // 0.5.
  const int i = static_cast<int>(anchor);
  const float column = static_cast<float>(i % 3) * 0.5f;
  const float row = 1.0f - static_cast<float>(i / 3) * 0.5f;
  return {column, row};
}

void TextMesh::SetText(std::string_view text) { text_.assign(text.data(), text.size()); }

}  // namespace zz
