// StorageNotice: a small line at the foot of the window, "Progress is not being saved", shown
// while any of the player's stores cannot save (a full disk, a read-only folder, an I/O error;
// see engine/storage/storage_status.h) and gone again when saving works. It sits above every
// other overlay (its own canvas, sort order 2500), takes no press, never blinks, and its frames
// only read one flag: they allocate nothing.
//
//   BuildStorageNotice();   // once at start-up; it lives across scene changes
//
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "screens/widgets/popup_kit.h"

namespace zz {

class Node;

class StorageNotice : public Component {
 public:
  static constexpr int kSortingOrder = sort_order::kStorageNotice;
  static constexpr const char* kRootName = "(storage) Notice";
  static constexpr const char* kText = "Progress is not being saved";

  // --- set by BuildStorageNotice ---
  Node* notice = nullptr;  // shown while a store is not saving

 protected:
  void Update() override;
};

// The notice's canvas, kept across scene changes; returns its root node.
Node* BuildStorageNotice();

}  // namespace zz
