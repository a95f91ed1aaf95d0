// Graphic: the base of what a canvas draws (Image, Text): a colour, an optional material, and
// whether it takes pointer hits. It lives on a node with a RectTransform (added when missing).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

#include <cstdint>

namespace zz {

class Material;
class RectTransform;

class Graphic : public Component {
 public:
  Graphic() { ++changes_; }
  ~Graphic() override { ++changes_; }
  Graphic(const Graphic&) = delete;
  Graphic& operator=(const Graphic&) = delete;

  // Bumped whenever a graphic is made or destroyed, anywhere.
  static uint32_t changes() { return changes_; }

  Color color = Color::White();
  Material* material = nullptr;  // not owned; null: the default UI drawing
  // Takes pointer hits (and so hides the widgets below it from the pointer).
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // True when this graphic can take the hit at a screen point (pixels): active, enabled, a
  // raycast target, and the point inside its rectangle.
  virtual bool Raycast(Vec2 screenPoint) const;

 protected:
  void Awake() override;

 private:
  static inline uint32_t changes_ = 0;
};

}  // namespace zz
