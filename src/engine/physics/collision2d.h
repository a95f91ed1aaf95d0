// Collision2D: what a component hears about a contact between two solid colliders, from its own
// side: the other collider, its rigidbody and node, the contact points (the first one first) and
// how fast the other moves relative to us. Valid only during the callback.
#pragma once

#include "engine/core/math.h"

#include <array>

namespace zz {

class Collider2D;
class Node;
class Rigidbody2D;

struct ContactPoint2D {
  // World position of the contact, in world units.
  Vec2 point;
  // Unit surface normal at the point, pointing from the other collider towards ours.
  Vec2 normal;
  // Distance between the surfaces along the normal, world units (negative when overlapping).
  float separation = 0;
};

struct Collision2D {
  static constexpr int kMaxContacts = 2;

  // The other side of the contact.
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // null when the other collider has no rigidbody
  Node* node = nullptr;
  // Our own side.
  Collider2D* otherCollider = nullptr;
  Rigidbody2D* otherRigidbody = nullptr;

  // Linear velocity of the other body minus ours at the moment the contact began, units per
  // second (on an exit: at the moment it ended).
  Vec2 relativeVelocity;

  // Contact points when the contact began; none on an exit.
  int contactCount = 0;
  std::array<ContactPoint2D, kMaxContacts> contacts{};

  // The contact at `index`, clamped to 0 ... kMaxContacts - 1.
  const ContactPoint2D& GetContact(int index) const {
    return contacts[static_cast<size_t>(index < 0 ? 0 : (index >= kMaxContacts ? kMaxContacts - 1 : index))];
  }
};

}  // namespace zz
