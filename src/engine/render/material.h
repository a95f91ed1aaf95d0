// Material: named drawing properties, the way shaders see them: floats ("_Flash", "_Close"),
// colours ("_Color", "_WhiteColor", "_BlackColor", "_BottomColor") and textures with a scale and
// offset ("_MainTex", "_TileTex"). The `shader` names the drawing code that reads them.
//
//   Material duo("TwoColor");
//   duo.SetColor("_WhiteColor", Color::White());
//   duo.SetColor("_BlackColor", theme.spike);
//   duo.GetColor("_BlackColor");
//
// Storage is fixed: up to kMaxProperties properties with names of up to kMaxNameLength
// characters. Setting a property never allocates. A name that does not fit, or a new name when
// every slot is taken, is refused (logged once per material) and the setter returns false.
// Reads of a missing property give 0, transparent black, null and a unit scale.
#pragma once

#include "engine/core/math.h"
#include "engine/render/sprite.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zz {

class Material {
 public:
  static constexpr int kMaxProperties = 16;
  static constexpr int kMaxNameLength = 31;

  enum class PropertyType : uint8_t { Float, Color, Texture };

  explicit Material(std::string shader = "Sprite", std::string name = {});

  std::string shader;
  std::string name;

  bool SetFloat(std::string_view property, float value);
  float GetFloat(std::string_view property) const;
  bool SetColor(std::string_view property, Color value);
  Color GetColor(std::string_view property) const;
  bool SetTexture(std::string_view property, const Texture* texture);
  const Texture* GetTexture(std::string_view property) const;
  // Texture tiling (repeats per draw) and offset (0 ... 1 of the texture), per texture property.
  bool SetTextureScale(std::string_view property, Vec2 scale);
  Vec2 GetTextureScale(std::string_view property) const;
  bool SetTextureOffset(std::string_view property, Vec2 offset);
  Vec2 GetTextureOffset(std::string_view property) const;

  // True when the property has been set (any type).
  bool HasProperty(std::string_view property) const;
  int propertyCount() const { return count_; }

  // "_Color" and "_MainTex", the main colour and texture.
  Color color() const { return GetColor("_Color"); }
  void SetMainColor(Color c) { SetColor("_Color", c); }
  const Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(const Texture* t) { SetTexture("_MainTex", t); }
  Vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureScale(Vec2 s) { SetTextureScale("_MainTex", s); }

  // Bumped on every change, so a renderer can cache what it derived.
  uint32_t version() const { return version_; }

 private:
  struct Property {
    std::array<char, kMaxNameLength + 1> name{};
    uint8_t nameLength = 0;
    PropertyType type = PropertyType::Float;
    float value = 0;
    Color color{0, 0, 0, 0};
    const Texture* texture = nullptr;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
  };
  const Property* Find(std::string_view property) const;
  // The property's slot, made when missing; null when it cannot be made.
  Property* FindOrAdd(std::string_view property, PropertyType type);

  std::array<Property, kMaxProperties> properties_{};
  int count_ = 0;
  uint32_t version_ = 0;
  bool warned_ = false;
};

}  // namespace zz
