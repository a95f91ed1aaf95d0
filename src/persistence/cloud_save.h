// CloudSave: the player's own cloud copy of the progress: one small JSON record in a folder the
// player picks (a folder that their own sync service keeps, say). Off until a folder is set; the
// folder is a setting of the player's store ("cloudFolder", plain text).
//
//   zigzag prefs set-string cloudFolder ~/Sync/zigzag     (or CloudSave::SetFolder(path))
//   CloudReadResult r = CloudSave::Read(CloudSave::Folder());   // blocking: run it on a worker
//   if (r.status == CloudStatus::Ok) use(r.record.level, r.record.balls);
//   std::string why;
//   CloudSave::Write(folder, {12, "1,0,1"}, why);              // blocking; atomic replace
//
// The record, "zigzag-progress.json":  {"UserGameLevel": 12, "UserGameBalls": "1,0,1,..."}
// with the 0-based level index and one decimal entry per ball, in ball order.
//
// A record is read with bounds and checked before anything uses it: a missing, unreadable,
// oversized, malformed or out-of-range record is refused with a reason for the player, and
// nothing is changed by it. A write goes to a temporary file that is synced and then renamed over
// the record, so a crash leaves the old record or the new one, never half of one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zz {

struct CloudRecord {
  std::int32_t level = 0;  // 0-based level index
  std::string balls;       // "1,0,1,...": decimal entries, one per ball
};

enum class CloudStatus {
  Ok,
  Off,         // no folder set
  Missing,     // the folder holds no record yet
  Unreadable,  // the folder or file cannot be read, or is not a plain file
  Malformed,   // too big, not JSON, or a field missing, of the wrong kind or out of range
};

struct CloudReadResult {
  CloudStatus status = CloudStatus::Off;
  CloudRecord record;  // valid only with Ok
  std::string why;     // for the player; empty with Ok
};

class CloudSave {
 public:
  static constexpr std::string_view kFolderKey = "cloudFolder";
  static constexpr std::string_view kFileName = "zigzag-progress.json";
  static constexpr std::string_view kLevelKey = "UserGameLevel";
  static constexpr std::string_view kBallsKey = "UserGameBalls";
  static constexpr std::size_t kMaxRecordBytes = 16 * 1024;
  static constexpr std::size_t kMaxBallEntries = 1024;
  static constexpr std::int32_t kMaxLevel = 1'000'000;

  // The chosen folder; empty: the cloud copy is off. Main thread (the store).
  static std::string Folder();
  static void SetFolder(std::string_view folder);

  static std::string RecordPath(std::string_view folder);

  // Blocking file work, safe on any thread.
  static CloudReadResult Read(std::string_view folder);
  static bool Write(std::string_view folder, const CloudRecord& record, std::string& why);

  // The record's text and its check.
  static CloudReadResult Parse(std::string_view text);
  static std::string Format(const CloudRecord& record);

  // One entry of a ball list as an integer: optional spaces, an optional sign and decimal digits
  // in 32-bit range; none for anything else (an empty entry included).
  static std::optional<std::int32_t> ParseEntry(std::string_view entry);
};

}  // namespace zz
