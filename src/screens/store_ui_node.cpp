/*
 * Draws one store tile by setting colours, pictures and text on whichever parts exist; it knows
 * nothing of ball states. The last SetColor decides the colour of the cost line, and ShowPrice,
 * ShowVideosLeft and HideInfo each replace what the others left showing.
 */
#include "screens/store_ui_node.h"

#include "engine/core/node.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"

#include <charconv>

namespace zz {

void StoreUINode::SetIcon(const Sprite* iconSprite, const Sprite* iconOutlineSprite) {
  if (icon) icon->sprite = iconSprite;
  if (iconOutline) iconOutline->sprite = iconOutlineSprite;
}

void StoreUINode::SetOutline(Color color, bool active) {
  if (!iconOutline) return;
  iconOutline->color = color;
  iconOutline->node()->SetActive(active);
}

void StoreUINode::SetColor(Color bgColor, Color outlineColor) {
  if (bg) bg->color = bgColor;
  if (outline) outline->color = outlineColor;
  // The cost line stays readable on a light tile.
  const bool light = bgColor.a > 0.5f && 0.3f * bgColor.r + 0.59f * bgColor.g + 0.11f * bgColor.b > 0.6f;
  // White scores 1.0 and gets dark text; a background of (0.22, 0.25, 0.42) scores about 0.26 and
  // gets white. At an alpha of 0.5 or less the text is white whatever the colour.
  if (infoText) infoText->color = light ? kDarkText : Color::White();
}

void StoreUINode::SetFrame(bool active, Color color, std::string_view text) {
  if (frame) {
    frame->color = color;
    frame->node()->SetActive(active);
  }
  if (frameText) frameText->SetText(text);
}

void StoreUINode::ShowPrice(int coins) {
  if (infoText) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, coins).ptr;
    infoText->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
    infoText->node()->SetActive(true);
  }
  if (infoIcon) infoIcon->node()->SetActive(true);
}

void StoreUINode::ShowVideosLeft(int videos) {
  if (infoText) {
    char text[24];
    // An int takes at most 11 characters, within the 12 allowed, and the longer unit adds 7, so
    // the text fits in 24.
    char* end = std::to_chars(text, text + 12, videos).ptr;
    const std::string_view unit = videos == 1 ? " VIDEO" : " VIDEOS";
    for (char c : unit) *end++ = c;
    infoText->SetText(std::string_view(text, static_cast<size_t>(end - text)));
    infoText->node()->SetActive(true);
  }
  if (infoIcon) infoIcon->node()->SetActive(false);
}

void StoreUINode::HideInfo() {
  if (infoText) infoText->node()->SetActive(false);
  if (infoIcon) infoIcon->node()->SetActive(false);
}

}  // namespace zz
