/*
 * Builds UI nodes in layers: one function creates and places a rectangle, the image and text
 * makers add a component to such a rectangle, and the button maker hangs a stretched image under
 * the node that carries the UIButton. Images and texts start with raycasts off, so among the nodes
 * built here only a button's picture takes the pointer.
 */
#include "screens/widgets/ui_build.h"

#include "engine/core/node.h"
#include "engine/render/image_library.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "screens/widgets/ui_button.h"

namespace zz::ui {

const Sprite* FindSprite(std::string_view name) {
  if (name.empty()) return nullptr;
  return ImageLibrary::Main().FindSprite(name);
}

RectTransform* Rect(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size) {
  RectTransform* rt = RectTransform::Create(std::move(name), parent);
  rt->SetAnchors(anchor.min, anchor.max);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

Image* MakeImage(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size,
                 std::string_view sprite, Color color) {
  RectTransform* rt = Rect(std::move(name), parent, anchor, pos, size);
  Image* image = rt->node()->AddComponent<Image>();
  image->sprite = FindSprite(sprite);
  image->color = color;
  image->raycastTarget = false;
  image->preserveAspect = true;
  return image;
}

Text* MakeText(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size,
               std::string_view text, int fontSize, Color color) {
  RectTransform* rt = Rect(std::move(name), parent, anchor, pos, size);
  Text* label = rt->node()->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = fontSize;
  label->color = color;
  label->alignment = TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

UIButton* MakeButton(std::string name, Node* parent, Anchor anchor, Vec2 pos, Vec2 size,
                     std::string_view sprite, Color color) {
  RectTransform* rt = Rect(std::move(name), parent, anchor, pos, size);
  Node* n = rt->node();
  // With stretch anchors the size is growth over the parent, so a zero size makes the picture
  // exactly as large as the button, 420 by 150 for a 420 by 150 button.
  Image* picture = MakeImage("Picture", n, kStretch, {}, {}, sprite, color);
  picture->type = ImageType::Sliced;
  // Lifts MakeImage's aspect lock so the picture can fill the whole rectangle.
  picture->preserveAspect = false;
  picture->raycastTarget = true;
  UIButton* button = n->AddComponent<UIButton>();
  // The child is scaled, not the button's own node, so the button's rectangle keeps its size
  // during a squash.
  button->objectsToScale = {picture->node()};
  return button;
}

}  // namespace zz::ui
