/*
 * Walks the player through reading the cloud record, comparing it with the device and merging the
 * two. Each file job runs on a detached worker that gets copies of what it needs and posts its
 * result to the main thread, where OnRead or OnWritten stores it and opens the next step. The
 * state carried between steps is the last read result, the folder it came from and a busy flag
 * that admits one job at a time. MergeData works only on a result that an earlier read left
 * behind.
 */
#include "screens/cloud_progress_node_script.h"

#include "engine/core/node.h"
#include "engine/net/main_thread_queue.h"
#include "engine/render/ui/text.h"
#include "persistence/data_manager.h"
#include "presentation/ball_buy_type.h"
#include "presentation/ball_settings.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace zz {
namespace {

// Entry i of a comma-separated list; empty when the list has no such entry.
class EntryList {
 public:
  // Keeps a view, so the text of the list must outlive this object.
  explicit EntryList(std::string_view list) : list_(list) {}
  // "1,,0" gives "1", "", "0" and then empty views for good. A gap and the end of the list look
  // alike to the caller, and both count as not owned.
  std::string_view next() {
    if (done_) return {};
    const size_t end = list_.find(',', pos_);
    std::string_view e = list_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    if (end == std::string_view::npos) done_ = true;
    else pos_ = end + 1;
    return e;
  }

 private:
  std::string_view list_;
  size_t pos_ = 0;
  bool done_ = false;
};

// Levels are stored from zero: level 0 is shown as LEVEL 1.
std::string LevelLabel(std::int64_t level) { return "LEVEL " + std::to_string(level + 1); }
std::string BallsLabel(int owned) { return std::to_string(owned) + (owned == 1 ? " BALL" : " BALLS"); }

void SetLabel(Text* label, std::string_view text) {
  if (label) label->SetText(text);
}

}  // namespace

int CloudProgressNodeScript::CountSkinsServer(std::string_view server) const {
  const int n = balls ? static_cast<int>(balls->balls.size()) : 0;
  // An empty list has no entries at all.
  if (server.empty()) return 0;
  EntryList entries(server);
  int owned = 0;
  // The ball count sets the bound: entries beyond it are ignored, and a list that is too short
  // leaves the remaining balls not owned.
  for (int i = 0; i < n; ++i) {
    const std::string_view e = entries.next();
    if (!e.empty() && CloudSave::ParseEntry(e) == 1) ++owned;
  }
  return owned;
}

int CloudProgressNodeScript::CountSkinsLocal() const {
  DataManager* dm = DataManager::instance();
  if (!balls || !dm) return 0;
  int owned = 0;
  for (int i = 0; i < static_cast<int>(balls->balls.size()); ++i)
    if (BallBuyType::Parse(balls->balls[static_cast<size_t>(i)].ballBuyType).CountsForCloud() &&
        dm->GetBallState(i) == 1)
      ++owned;
  return owned;
}

// With three balls that all count, device states 1, 0, 0 and the server list "0,1" give "1,1,0",
// and ball 1 becomes owned on the device. Without balls or a DataManager the result is empty and
// nothing is changed.
std::string CloudProgressNodeScript::MergeSkins(std::string_view server) {
  DataManager* dm = DataManager::instance();
  std::string merged;
  if (!balls || !dm) return merged;
  EntryList entries(server);
  for (int i = 0; i < static_cast<int>(balls->balls.size()); ++i) {
    const std::string_view e = server.empty() ? std::string_view() : entries.next();
    // A missing, empty or unreadable entry is 0.
    const std::int32_t b = e.empty() ? 0 : CloudSave::ParseEntry(e).value_or(0);
    const std::int32_t a = dm->GetBallState(i);
    // A ball whose buy type does not count still takes its place as "0", since the position in the
    // list is the ball's index; its device state is left alone.
    const bool counts = BallBuyType::Parse(balls->balls[static_cast<size_t>(i)].ballBuyType).CountsForCloud();
    if (i > 0) merged.push_back(',');
    if (counts && (a == 1 || b == 1)) {
      merged.push_back('1');
      dm->SetBallState(i, 1);
    } else {
      merged.push_back('0');
    }
  }
  return merged;
}

void CloudProgressNodeScript::CloseAll() {
  for (Node* n : {node1, node2, node3})
    if (n) n->SetActive(false);
}

// Showing the panel again starts at step 1 but does not cancel a running job; when that job ends,
// its handler moves on to step 2 or 3.
void CloudProgressNodeScript::OnEnable() { OpenNode(1); }

void CloudProgressNodeScript::OpenNode(int i) {
  // The clamp also keeps the array index below within 0 to 2.
  curIndex = std::clamp(i, 1, 3);
  CloseAll();
  Node* shown[] = {node1, node2, node3};
  if (shown[curIndex - 1]) shown[curIndex - 1]->SetActive(true);
  if (curIndex == 1) {
    const std::string folder = CloudSave::Folder();
    SetMessage(folder.empty() ? "The cloud copy is off.\nChoose a folder of your own that your sync service keeps:\n"
                                "zigzag prefs set-string cloudFolder DIR"
                              : "Your cloud copy lives in\n" + folder);
  }
}

void CloudProgressNodeScript::Next() {
  if (curIndex == 1) CloudSynchronise();
  else if (curIndex == 2) MergeData();
  else if (node()) node()->SetActive(false);
}

void CloudProgressNodeScript::SetMessage(std::string_view text) { SetLabel(messageText, text); }

void CloudProgressNodeScript::CloudSynchronise() {
  if (busy_) return;
  // Remembered so that the merge writes to the folder that was read, even if the setting changes
  // in between.
  folder_ = CloudSave::Folder();
  if (folder_.empty()) {
    OnRead(CloudSave::Read(folder_));  // the "off" answer, no file work
    return;
  }
  busy_ = true;
  SetMessage("Reading the cloud copy...");
  MainThreadQueue& queue = MainThreadQueue::Get();
  // The worker touches only its own copy of the folder. `self` is resolved back on the main
  // thread, and the result is dropped if the panel is gone by then.
  std::thread([&queue, folder = folder_, self = Ref<CloudProgressNodeScript>(this)] {
    CloudReadResult r = CloudSave::Read(folder);
    queue.Post([self, r = std::move(r)] {
      if (CloudProgressNodeScript* s = self.get()) s->OnRead(r);
    });
  }).detach();
}

void CloudProgressNodeScript::OnRead(CloudReadResult result) {
  busy_ = false;
  cloud_ = std::move(result);
  OpenNode(2);
  ShowComparison();
}

void CloudProgressNodeScript::ShowComparison() {
  DataManager* dm = DataManager::instance();
  if (dm) {
    SetLabel(levelCurText, LevelLabel(dm->curLevel));
    SetLabel(skinsCurText, BallsLabel(CountSkinsLocal()));
  }
  const bool ok = cloud_.status == CloudStatus::Ok;
  SetLabel(levelCloudText, ok ? LevelLabel(cloud_.record.level) : "-");
  SetLabel(skinsCloudText, ok ? BallsLabel(CountSkinsServer(cloud_.record.balls)) : "-");
  // A missing copy can still be merged, because the write then creates it.
  const bool usable = ok || cloud_.status == CloudStatus::Missing;
  if (mergeBtnGO) mergeBtnGO->SetActive(usable);
  if (ok) SetMessage("Merge keeps the higher level and every ball owned on either side.");
  else if (usable) SetMessage(cloud_.why + ".\nMerge saves this device's progress there.");
  else SetMessage("Nothing was changed: " + cloud_.why + ".");
}

// The device is updated first and the file written afterwards, so a failed write still leaves the
// merged progress on the device.
void CloudProgressNodeScript::MergeData() {
  DataManager* dm = DataManager::instance();
  const bool ok = cloud_.status == CloudStatus::Ok;
  if (busy_ || !dm || !(ok || cloud_.status == CloudStatus::Missing)) return;
  CloudRecord merged;
  // The view points into `cloud_`, which therefore must not be cleared until the merge is done.
  merged.balls = MergeSkins(ok ? std::string_view(cloud_.record.balls) : std::string_view());
  // Device level 7 and cloud level 12 give 12; with a missing copy the device's 7 stands against
  // 0.
  merged.level = std::max<std::int32_t>(dm->curLevel, ok ? cloud_.record.level : 0);
  if (merged.level > dm->curLevel) {
    dm->curLevel = merged.level;
    dm->UpdateBestScore();
  }
  // Called after both balls and level are merged, so the start screen sees the final state.
  if (StartScreenLink* screen = sc ? sc : StartScreenLink::current()) screen->UpdateAfterCloud(true);
  // The next merge starts from a fresh read.
  cloud_ = CloudReadResult{};
  busy_ = true;
  SetMessage("Saving the cloud copy...");
  MainThreadQueue& queue = MainThreadQueue::Get();
  std::thread([&queue, folder = folder_, merged = std::move(merged), self = Ref<CloudProgressNodeScript>(this)] {
    std::string why;
    const bool written = CloudSave::Write(folder, merged, why);
    queue.Post([self, written, why = std::move(why)] {
      if (CloudProgressNodeScript* s = self.get()) s->OnWritten(written, why);
    });
  }).detach();
}

// Level and balls are read afresh from the device, so the message reports the merged totals
// whether or not the write succeeded.
void CloudProgressNodeScript::OnWritten(bool ok, std::string why) {
  busy_ = false;
  OpenNode(3);
  DataManager* dm = DataManager::instance();
  const std::string now = dm ? LevelLabel(dm->curLevel) + ", " + BallsLabel(CountSkinsLocal()) : std::string();
  SetMessage(ok ? "Progress merged: " + now + ".\nThe cloud copy is up to date."
                : "Progress merged on this device: " + now + ".\nBut " + why + ".");
}

}  // namespace zz
