// TransformUtil: one-line position helpers for UI nodes (anchored canvas units) and world nodes.
//
//   TransformUtil::SetAnchorY(label, -300);   // keeps its anchored x
//   TransformUtil::SetPosY(node, 4.5f);        // world y; keeps x and z
#pragma once

#include "engine/core/math.h"

namespace zz {

class Node;

struct TransformUtil {
  static void SetAnchorY(Node* node, float y);
  static void SetPosY(Node* node, float y);
  // A UI node's anchored position (a plain node's local x, y).
  static Vec2 AnchoredPosition(const Node* node);
  static void SetAnchoredPosition(Node* node, Vec2 pos);
};

}  // namespace zz
