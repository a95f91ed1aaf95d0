/*
 * Keeps each player's best score per board in memory and stores improvements in a SQLite file. The
 * constructor fills boards_ from the file; after that ReportScore compares and updates in memory
 * and posts the write, while Entries reads memory alone. Reports and the leaderboard screen need a
 * successful Authenticate, which in turn needs the service to be active.
 */
#include "services/local_game_services.h"

#include "engine/core/log.h"

#include <algorithm>
#include <chrono>

namespace zz {
namespace {

// One row per board and player; the ON CONFLICT clause in ReportScore depends on this primary key.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores(board TEXT NOT NULL, player TEXT NOT NULL,"
    " score INTEGER NOT NULL, reported_at INTEGER NOT NULL, PRIMARY KEY(board, player));";

std::int64_t NowSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

LocalGameServices::LocalGameServices(const std::string& dataDir, std::string playerName)
    : file_(SqliteFile::Open(dataDir, kFileName, kSchema)), playerName_(std::move(playerName)) {
  // Loads the bests of earlier runs, so a lower score in this run does not count as a new best.
  file_->Read([this](sqlite3* db) {
    SqliteStatement rows(db, "SELECT board, player, score FROM scores");
    while (rows.Step()) boards_[rows.Text(0)][rows.Text(1)] = rows.Int(2);
    return !rows.failed();
  });
}

LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::Authenticate(AuthenticateCallback callback) {
  if (!active_) {
    signedIn_ = false;
    if (callback) callback(false, "the game service is not active");
    return;
  }
  // Having a name is all that sign-in takes. The callback runs before Authenticate returns, after
  // signedIn_ is set, so it can report scores right away.
  signedIn_ = !playerName_.empty();
  if (debugLog_) Log::Info("Local game service: sign-in of " + playerName_);
  if (callback) callback(signedIn_, signedIn_ ? "signed in as " + playerName_ : "no local player name");
}

void LocalGameServices::ReportScore(std::string_view leaderboardId, std::int64_t score) {
  if (!signedIn_ || leaderboardId.empty()) return;
  auto board = boards_.find(leaderboardId);
  if (board == boards_.end()) board = boards_.emplace(std::string(leaderboardId), std::map<std::string, std::int64_t>{}).first;
  // emplace stores the score only if the player has none on this board, so a first score of 0 or
  // less counts too. With a best of 12, reports of 10 and 12 stop at the next line and 15 goes on
  // to the file.
  auto [best, inserted] = board->second.emplace(playerName_, score);
  if (!inserted && best->second >= score) return;
  best->second = score;
  if (debugLog_) Log::Info("Local game service: " + playerName_ + " scored " + std::to_string(score));
  // The strings are copied because leaderboardId is only a view, and the time is taken at the
  // report, not at the write. The WHERE clause keeps a stored score from being lowered.
  file_->Post([id = std::string(leaderboardId), player = playerName_, score, at = NowSeconds()](sqlite3* db) {
    return SqliteStatement(db,
                           "INSERT INTO scores(board, player, score, reported_at) VALUES(?, ?, ?, ?)"
                           " ON CONFLICT(board, player) DO UPDATE SET score = excluded.score,"
                           " reported_at = excluded.reported_at WHERE excluded.score > scores.score")
        .Bind(1, id)
        .Bind(2, player)
        .Bind(3, score)
        .Bind(4, at)
        .Run();
  });
}

void LocalGameServices::ShowLeaderboardUI() {
  if (signedIn_) OnShowRequested.Invoke();
}

std::vector<LocalGameServices::Entry> LocalGameServices::Entries(std::string_view leaderboardId) const {
  std::vector<Entry> rows;
  auto board = boards_.find(leaderboardId);
  if (board == boards_.end()) return rows;
  for (const auto& [player, score] : board->second) rows.push_back({player, score});
  // The map yields players in name order and the stable sort keeps it for ties: A 5, B 9, C 5
  // becomes B, A, C.
  std::stable_sort(rows.begin(), rows.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
  return rows;
}

}  // namespace zz
