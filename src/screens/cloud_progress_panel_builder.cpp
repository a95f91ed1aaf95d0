/*
 * Builds the popup's node tree and wires it to the script that runs it. Title, message and close
 * button sit directly on the panel and stay visible throughout, while each step is a node of its
 * own that the script switches on and off. Buttons capture the script or the root by pointer,
 * which holds because they live under that same root.
 */
#include "engine/core/node.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "engine/render/ui/text.h"
#include "presentation/art/art_names.h"
#include "screens/cloud_progress_node_script.h"
#include "screens/cloud_progress_panel.h"
#include "screens/widgets/popup_kit.h"
#include "screens/widgets/ui_build.h"
#include "screens/widgets/ui_button.h"
#include "screens/widgets/ui_button_manager.h"
#include "screens/widgets/menu_palette.h"

namespace zz {
namespace {

constexpr Color kGo = palette::kGo;
constexpr Color kSoft{1, 1, 1, 0.75f};

// The steps' buttons share one position, which works because the script shows one step at a time.
UIButton* StepButton(const char* name, Node* parent, std::string_view label) {
  return ui::MakeLabelledButton(name, parent, ui::kCenter, {0, -440}, {560, 160}, art::kUiPanel, kGo, label, 72)
      .button;
}

// An empty rectangle filling the panel; switching it off hides everything placed under it.
Node* Step(const char* name, Node* panel) { return ui::Rect(name, panel, ui::kStretch, {}, {})->node(); }

// One side of the comparison: a heading, the level and the owned balls.
void Column(Node* step, const char* heading, float x, Text** level, Text** skins) {
  // The heading is also the stem of the node names, and the two value texts start empty until the
  // comparison fills them.
  ui::MakeText(std::string(heading), step, ui::kCenter, {x, 300}, {420, 80}, heading, 44, kSoft);
  *level = ui::MakeText(std::string(heading) + "Level", step, ui::kCenter, {x, 200}, {420, 100}, "", 64);
  *skins = ui::MakeText(std::string(heading) + "Balls", step, ui::kCenter, {x, 100}, {420, 90}, "", 52);
}

}  // namespace

CloudProgressNodeScript* BuildCloudProgressPanel(Node* parent, BallSettings* balls) {
  ui::Popup p = ui::MakePopup("CloudProgress", {960, 1300}, {}, parent);
  Node* root = p.root;
  Node* panel = p.panel;
  // Added only when no button manager exists yet; in that case it lives on this popup's root.
  if (!UIButtonManager::instance) root->AddComponent<UIButtonManager>();
  CloudProgressNodeScript* script = root->AddComponent<CloudProgressNodeScript>();
  script->balls = balls;

  ui::MakeText("Title", panel, ui::kTop, {0, -120}, {800, 110}, "CLOUD PROGRESS", 80);
  Text* message = ui::MakeText("Message", panel, ui::kCenter, {0, -120}, {840, 300}, "", 40, kSoft);
  message->alignment = TextAnchor::MiddleCenter;
  script->messageText = message;

  Node* step1 = Step("Step1", panel);
  StepButton("Check", step1, "CHECK")->onClick.Add([script] {
    script->CloudSynchronise();
  });
  script->node1 = step1;

  Node* step2 = Step("Step2", panel);
  // Columns 420 wide centred at -220 and 220 span -430 to -10 and 10 to 430, leaving a gap of 20.
  Column(step2, "THIS DEVICE", -220, &script->levelCurText, &script->skinsCurText);
  Column(step2, "CLOUD COPY", 220, &script->levelCloudText, &script->skinsCloudText);
  UIButton* merge = StepButton("Merge", step2, "MERGE");
  merge->onClick.Add([script] { script->MergeData(); });
  // Kept apart from its step so that the comparison can stay visible while merging is unavailable.
  script->mergeBtnGO = merge->node();
  script->node2 = step2;

  Node* step3 = Step("Step3", panel);
  StepButton("Done", step3, "DONE")->onClick.Add([root] {
    root->SetActive(false);
  });
  script->node3 = step3;

  UIButton* close = ui::MakeButton("Close", panel, ui::kTopRight, {-90, -90}, {110, 110}, art::kIconClose);
  // Relies on the button listing its picture first among the objects it scales.
  close->objectsToScale.front()->GetComponent<Image>()->type = ImageType::Simple;
  close->onClick.Add([root] { root->SetActive(false); });
  // No step is left showing; the script's OnEnable opens the first one.
  script->CloseAll();
  return script;
}

}  // namespace zz
