/*
 * Builds a warning band on a canvas that survives scene changes, then polls the storage status to
 * show or hide it.
 */
#include "screens/storage_notice.h"

#include "engine/core/node.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/storage/storage_status.h"
#include "presentation/art/art_names.h"
#include "screens/widgets/ui_build.h"

namespace zz {
namespace {

constexpr Color kBand{0.1f, 0.08f, 0.06f, 0.85f};
constexpr Color kWarning{1, 0.78f, 0.3f, 1};

}  // namespace

void StorageNotice::Update() {
  if (!notice) return;
  const bool show = StorageStatus::notSaving();
  // The node is touched only when the state differs, so an unchanged frame does no work.
  if (notice->activeSelf() != show) notice->SetActive(show);
}

Node* BuildStorageNotice() {
  Node* root = ui::MakeCanvas(StorageNotice::kRootName, StorageNotice::kSortingOrder)->node();
  Node::DontDestroyOnLoad(root);

  Image* band = ui::MakeImage("Notice", root, ui::kBottom, {0, 70}, {760, 76}, art::kUiPanel, kBand);
  band->type = ImageType::Sliced;
  band->preserveAspect = false;
  ui::MakeText("Text", band->node(), ui::kStretch, {}, {}, StorageNotice::kText, 40, kWarning);

  // The component sits on the root, not on the band it hides, so its Update keeps running while
  // the band is inactive.
  StorageNotice* component = root->AddComponent<StorageNotice>();
  component->notice = band->node();
  band->node()->SetActive(StorageStatus::notSaving());
  return root;
}

}  // namespace zz
