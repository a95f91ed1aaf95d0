// The notice that progress is not being saved: there while a store cannot save, gone when it
// saves again, above every other overlay, and its frames allocate nothing.
#include "screens/storage_notice.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/text.h"
#include "engine/storage/storage_status.h"
#include "screens/ad_video_overlay.h"
#include "screens/leaderboard_screen.h"
#include "support/alloc_counter.h"

namespace zz {
namespace {

class StorageNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    StorageStatus::Reset();
  }
  void TearDown() override {
    Engine::Get().Reset();
    StorageStatus::Reset();
  }
};

TEST_F(StorageNoticeTest, Tutorial_ShownWhileAStoreIsNotSaving) {
  Node* root = BuildStorageNotice();
  StorageNotice* notice = root->GetComponent<StorageNotice>();
  ASSERT_NE(notice->notice, nullptr);
  EXPECT_EQ(notice->notice->Find("Text")->GetComponent<Text>()->text(), "Progress is not being saved");
  EXPECT_GT(StorageNotice::kSortingOrder, AdVideoOverlay::kSortingOrder);
  EXPECT_GT(StorageNotice::kSortingOrder, LeaderboardScreen::kSortingOrder);
  EXPECT_EQ(root->GetComponent<Canvas>()->sortingOrder, StorageNotice::kSortingOrder);
  EXPECT_FALSE(notice->notice->GetComponent<Image>()->raycastTarget);  // play goes on under it
  Engine::Get().RunFrames(2);
  EXPECT_FALSE(notice->notice->activeSelf());

  StorageStatus::SetSaving("prefs.sqlite3", false, "database or disk is full");
  StorageStatus::SetSaving("leaderboard.sqlite3", false, "read-only");
  Engine::Get().RunFrames(1);
  EXPECT_TRUE(notice->notice->activeSelf());
  StorageStatus::SetSaving("prefs.sqlite3", true);
  Engine::Get().RunFrames(1);
  EXPECT_TRUE(notice->notice->activeSelf());  // the leaderboard still is not saving
  StorageStatus::SetSaving("leaderboard.sqlite3", true);
  Engine::Get().RunFrames(1);
  EXPECT_FALSE(notice->notice->activeSelf());
}

TEST_F(StorageNoticeTest, ABuiltNoticeStartsAsTheStoresAreAndItsFramesAllocateNothing) {
  StorageStatus::SetSaving("prefs.sqlite3", false, "read-only");
  StorageNotice* notice = BuildStorageNotice()->GetComponent<StorageNotice>();
  EXPECT_TRUE(notice->notice->activeSelf());  // from its first frame
  Engine::Get().RunFrames(2);
  test::CountAllocations count;
  Engine::Get().RunFrames(60);
  EXPECT_EQ(count.count(), 0u);
}

}  // namespace
}  // namespace zz
