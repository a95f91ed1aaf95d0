/*
 * Signs the player in when the component awakes and sends scores and leaderboard requests to the
 * installed game services. Reporting, showing the leaderboard and reading the user name all pass
 * through the same sign-in check, which also covers a missing service, so the pointer can be used
 * without a further test after it.
 */
#include "services/game_center_manager.h"

#include "build_settings.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace zz {
namespace {
GameServices* g_services = nullptr;
}

void GameCenterManager::SetServices(GameServices* services) { g_services = services; }

GameServices* GameCenterManager::services() { return g_services; }

std::vector<Leaderboard> GameCenterManager::DefaultLeaderboards() {
  return {{"HIGH_LEVEL", "", build::kLeaderboardHighLevelId}};
}

void GameCenterManager::Awake() {
  // Only a node without a parent is marked to survive scene loads.
  if (node()->parent() == nullptr) Node::DontDestroyOnLoad(node());
  InitPlatform();
}

bool GameCenterManager::IsAuthenticated() const { return g_services && g_services->IsAuthenticated(); }

std::optional<std::string> GameCenterManager::Username() const {
  if (!IsAuthenticated()) return std::nullopt;
  return g_services->UserName();
}

void GameCenterManager::InitPlatform() {
  Log::Info("GCM: Init platform");
  if (!g_services) return;
  g_services->SetDebugLogEnabled(false);
  g_services->Activate();
  // The answer may arrive after this component is gone, so the callback holds a Ref and tests it
  // before storing the result; the log lines are written either way.
  Authenticate([self = Ref<GameCenterManager>(this)](bool success, std::string_view message) {
    Log::Info(std::string("[GameCenterManager] available: ") + (success ? "True" : "False"));
    Log::Info("[GameCenterManager] answer: " + std::string(message));
    if (GameCenterManager* gcm = self.get()) gcm->_serviceAvailable = success;
  });
}

void GameCenterManager::Authenticate(GameServices::AuthenticateCallback OnAuthenticate) {
  if (g_services) g_services->Authenticate(std::move(OnAuthenticate));
}

void GameCenterManager::ReportScore(std::string_view leaderboardName, std::int64_t score) {
  if (!IsAuthenticated()) return;
  for (const Leaderboard& board : _leaderboards) {
    if (board.name != leaderboardName) continue;
    // The first board with a matching name decides: if it has no ID, nothing is reported and later
    // entries are not tried.
    if (board.androidID.empty()) return;
    Log::Info("GCM: Reporting to LB with ID: " + board.androidID);
    g_services->ReportScore(board.androidID, score);
    return;
  }
}

void GameCenterManager::ReportScore(std::int64_t score) {
  // Reports to the first board in the list, and does nothing when the list is empty.
  if (!_leaderboards.empty()) ReportScore(_leaderboards.front().name, score);
}

void GameCenterManager::ShowLeaderboard() {
  if (IsAuthenticated()) g_services->ShowLeaderboardUI();
}

}  // namespace zz
