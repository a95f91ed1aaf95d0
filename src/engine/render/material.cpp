/*
 * Stores properties in a fixed array, filled in the order they are first set and searched from the
 * front. Setters go through FindOrAdd, write their own field and raise the version; getters go
 * through Find and check the type before they read. Slots are not given back, so count_ only
 * grows.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cstring>

namespace zz {

Material::Material(std::string shaderName, std::string materialName)
    : shader(std::move(shaderName)), name(std::move(materialName)) {}

const Material::Property* Material::Find(std::string_view property) const {
  for (int i = 0; i < count_; ++i) {
    const Property& p = properties_[i];
    // Names are compared by length first, so "_Main" does not match "_MainTex".
    if (p.nameLength == property.size() && std::memcmp(p.name.data(), property.data(), property.size()) == 0)
      return &p;
  }
  return nullptr;
}

Material::Property* Material::FindOrAdd(std::string_view property, PropertyType type) {
  if (auto* found = const_cast<Property*>(Find(property))) {
    // Setting a property as another type retypes its slot. After SetFloat and then SetColor on one
    // name, GetFloat gives 0 because the type no longer fits.
    found->type = type;
    return found;
  }
  // Reached only for new names, so properties already held can still be set when the array is
  // full.
  if (property.empty() || property.size() > kMaxNameLength || count_ == kMaxProperties) {
    if (!warned_) {
      warned_ = true;
      Log::Warning("material \"" + name + "\": cannot hold property \"" + std::string(property) +
                   "\" (names up to 31 characters, 16 properties)");
    }
    return nullptr;
  }
  Property& p = properties_[count_++];
  p = Property{};
  std::memcpy(p.name.data(), property.data(), property.size());
  p.nameLength = static_cast<uint8_t>(property.size());
  p.type = type;
  return &p;
}

bool Material::SetFloat(std::string_view property, float value) {
  Property* p = FindOrAdd(property, PropertyType::Float);
  if (!p) return false;
  p->value = value;
  // Raised even when the value is the same as before.
  ++version_;
  return true;
}

float Material::GetFloat(std::string_view property) const {
  const Property* p = Find(property);
  return p && p->type == PropertyType::Float ? p->value : 0.0f;
}

bool Material::SetColor(std::string_view property, Color value) {
  Property* p = FindOrAdd(property, PropertyType::Color);
  if (!p) return false;
  p->color = value;
  ++version_;
  return true;
}

Color Material::GetColor(std::string_view property) const {
  const Property* p = Find(property);
  return p && p->type == PropertyType::Color ? p->color : Color::Clear();
}

bool Material::SetTexture(std::string_view property, const Texture* texture) {
  Property* p = FindOrAdd(property, PropertyType::Texture);
  if (!p) return false;
  // Only the address is kept, so the texture must outlive its use through this material.
  p->texture = texture;
  ++version_;
  return true;
}

const Texture* Material::GetTexture(std::string_view property) const {
  const Property* p = Find(property);
  return p && p->type == PropertyType::Texture ? p->texture : nullptr;
}

bool Material::SetTextureScale(std::string_view property, Vec2 scale) {
  // A scale may be set before its texture: the slot is made with a null texture, and a later
  // SetTexture keeps the scale.
  Property* p = FindOrAdd(property, PropertyType::Texture);
  if (!p) return false;
  p->scale = scale;
  ++version_;
  return true;
}

Vec2 Material::GetTextureScale(std::string_view property) const {
  const Property* p = Find(property);
  return p && p->type == PropertyType::Texture ? p->scale : Vec2{1, 1};
}

bool Material::SetTextureOffset(std::string_view property, Vec2 offset) {
  Property* p = FindOrAdd(property, PropertyType::Texture);
  if (!p) return false;
  p->offset = offset;
  ++version_;
  return true;
}

Vec2 Material::GetTextureOffset(std::string_view property) const {
  const Property* p = Find(property);
  return p && p->type == PropertyType::Texture ? p->offset : Vec2{};
}

// Also true for a texture property that has only a scale or an offset so far.
bool Material::HasProperty(std::string_view property) const { return Find(property) != nullptr; }

}  // namespace zz
