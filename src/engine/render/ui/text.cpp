/*
 * Copies label text into the string the label already holds.
 */
#include "engine/render/ui/text.h"

namespace zz {

void Text::SetText(std::string_view text) { text_.assign(text.data(), text.size()); }

}  // namespace zz
