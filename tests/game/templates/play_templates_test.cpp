// The play factories the game scene calls: the lava (see lava_script_test) and the tutorial's
// hint under the UI canvas.
#include "game/templates/play_templates.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/render/ui/button.h"
#include "engine/render/ui/image.h"
#include "game/level_rig.h"
#include "game/tutor_controller.h"
#include "persistence/data_manager.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

class PlayTemplatesTest : public testing::EngineTest {};

TEST_F(PlayTemplatesTest, Tutorial_TheHintWaitsHiddenAndDisabled) {
  Node* canvas = Node::Create("Canvas");
  TutorController* tutor = MakeTutor(canvas);
  ASSERT_NE(tutor, nullptr);
  EXPECT_FALSE(tutor->enabled());  // the game loop enables it in the first level
  EXPECT_FALSE(tutor->tutorSplash->activeSelf());
  EXPECT_FALSE(tutor->tutorTap->activeSelf());
  // Its target is a button the scene wires to the HUD's first tap.
  Button* tap = tutor->tutorTap->GetComponent<Button>();
  ASSERT_NE(tap, nullptr);
  const Image* hit = tutor->tutorTap->GetComponent<Image>();
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->raycastTarget);
  // Building it reads no progress.
  Engine::Get().RunFrames(2);
  EXPECT_EQ(World::FindObjectOfType<DataManager>(), nullptr);
  EXPECT_EQ(tutor->node()->parent(), canvas);
}

TEST_F(PlayTemplatesTest, OpeningTheHintShowsBothParts) {
  TutorController* tutor = MakeTutor(Node::Create("Canvas"));
  tutor->OpenTutor();
  EXPECT_TRUE(tutor->tutorSplash->activeInHierarchy());
  EXPECT_TRUE(tutor->tutorTap->activeInHierarchy());
  tutor->CloseTutor();
  EXPECT_FALSE(tutor->tutorSplash->activeInHierarchy());
}

}  // namespace
}  // namespace zz
