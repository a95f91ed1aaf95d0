// CloudProgressNodeScript: the start screen's panel that reconciles the device's progress with
// the player's cloud copy (CloudSave: a record in a folder of their own). Three steps:
//   1 (node1) what the cloud copy is and where it lives; "CHECK" reads it (CloudSynchronise);
//   2 (node2) the device's and the cloud copy's level and owned balls side by side, or why the
//     cloud copy cannot be used; "MERGE" (MergeData) when it can;
//   3 (node3) the outcome.
// Merging takes the higher level and the union of the owned coin and opened balls (MergeSkins),
// writes the result back to the cloud copy, and refreshes the start screen
// (UpdateAfterCloud(true)). A cloud copy that is missing merges as an empty one (the device's
// progress is then saved to the cloud); one that is unreadable or malformed changes nothing and
// the panel says why.
//
//   CloudProgressNodeScript* merge = BuildCloudProgressPanel(canvas, &balls);  // hidden
//   merge->node()->SetActive(true);      // opens at step 1
//   int owned = merge->MergeSkins("1,1,0");  // the ball rule on its own
//
// The file work runs on a worker thread; its result comes back on the main thread.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "persistence/cloud_save.h"
#include "screens/start_screen_link.h"

#include <string>
#include <string_view>

namespace zz {

class BallSettings;
class Node;
class Text;

class CloudProgressNodeScript : public Component {
 public:
  static constexpr std::string_view kLvlKey = CloudSave::kLevelKey;
  static constexpr std::string_view kBallsKey = CloudSave::kBallsKey;

  // --- scene references (set by BuildCloudProgressPanel) ---
  StartScreenLink* sc = nullptr;  // not owned; null: StartScreenLink::current()
  BallSettings* balls = nullptr;
  Node* node1 = nullptr;
  Node* node2 = nullptr;
  Node* node3 = nullptr;
  Text* levelCurText = nullptr;
  Text* skinsCurText = nullptr;
  Text* levelCloudText = nullptr;
  Text* skinsCloudText = nullptr;
  Text* messageText = nullptr;  // step 1's folder, step 2's reason, step 3's outcome
  Node* mergeBtnGO = nullptr;   // step 2's merge button, shown when the cloud copy can be used
  int curIndex = 1;             // the step shown, 1 ... 3

  void CloseAll();
  // Owned balls in a cloud ball list: entry i (i below the number of balls) equal to 1.
  int CountSkinsServer(std::string_view server) const;
  // Owned coin and opened balls on the device (state exactly 1).
  int CountSkinsLocal() const;
  // Owns on the device every coin or opened ball that either side owns and returns the merged
  // list, one "0" or "1" per ball.
  std::string MergeSkins(std::string_view server);

  void OpenNode(int i);
  void Next();
  // Reads the cloud copy (on a worker) and then shows step 2.
  void CloudSynchronise();
  // Merges the cloud copy read in step 2 into the device and writes the result back.
  void MergeData();

  // What step 2 found, for tests and tools.
  const CloudReadResult& cloud() const { return cloud_; }
  bool busy() const { return busy_; }

 protected:
  void OnEnable() override;

 private:
  void ShowComparison();
  void OnRead(CloudReadResult result);
  void OnWritten(bool ok, std::string why);
  void SetMessage(std::string_view text);

  CloudReadResult cloud_;
  std::string folder_;
  bool busy_ = false;
};

}  // namespace zz
