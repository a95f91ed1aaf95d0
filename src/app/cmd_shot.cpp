// `zigzag shot --scene NAME --out FILE.png [--frames N] [--level N] [--taps FILE] [--tall]`:
// builds a scene with no window, runs N frames of exactly 1/60 s and draws the last one with
// SDL's software renderer at 540 x 960 (540 x 1170 with --tall) into a PNG. The same drawing
// code as the window's, so a shot shows what a player would see in that frame.
//
// Scenes (any letter case): "game" (an attempt at level N, on a store in memory: the player's progress is never
// read or touched), "chest" (the free chest popup; a tap opens it), the menus "splash", "start",
// "settings" (the start screen with the settings open), "skip" (with the skip offer open) and
// "store" (with the ball store open; --touch N touches ball N, else the ball in use stays touched),
// drawn from a copy in memory of the stored progress of --data-dir (never written back; a folder
// without progress is a first launch), and "test-pattern" (every drawing feature; --level and
// --taps change nothing in it). --after win or loss: the start screen as it is entered after a
// won or lost level (the stored level coins are counted in); without it, as at launch.
// --taps FILE: frame numbers at which the pointer is pressed (and released one
// frame later), counted from 1, the first frame after the scene is built, as `zigzag sim`
// takes and records them: numbers separated by spaces, commas or new lines, '#' starts a
// comment; a JSON array, or a JSON object with a "taps" array, is read too. In the game the
// press lands where a player's would (the first-tap button, the tutorial's target).
#include "app/command_files.h"
#include "app/command_registry.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/platform/window.h"
#include "engine/render/draw_test_pattern.h"
#include "engine/render/renderer.h"
#include "engine/render/renderer_software.h"
#include "engine/storage/preference_store.h"
#include "game/bot/tap_input.h"
#include "game/game_controller.h"
#include "game/game_settings.h"
#include "persistence/data_manager.h"
#include "persistence/random_helper.h"
#include "persistence/remote_config.h"
#include "persistence/time_manager.h"
#include "presentation/art/game_art.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/ball_settings.h"
#include "engine/render/ui/canvas.h"
#include "engine/render/ui/image.h"
#include "engine/render/ui/rect_transform.h"
#include "presentation/color_manager.h"
#include "presentation/sound/sound_bank.h"
#include "screens/game_scene.h"
#include "screens/start/free_chest_node_script.h"
#include "screens/widgets/popup_kit.h"
#include "screens/scene_flow.h"
#include "screens/start/start_ui_controller.h"
#include "screens/store_scroll_view.h"
#include "screens/store_ui_controller.h"
#include "game/scene_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <climits>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace zz::app {
namespace {

struct ShotOptions {
  std::string scene;
  std::string out;
  int frames = 1;
  int level = 1;
  std::string tapsFile;
  bool tall = false;
  std::string after;  // "", "win" or "loss"
  std::string dataDir;
  int touch = -1;  // the store's touched ball; -1: the one in use
};

// The tap frames of a taps file; false with `error` for text that is not a list of frames.
bool ReadTaps(const std::string& path, std::vector<uint64_t>& taps, std::string& error) {
  std::string text;
  if (!ReadCommandFile(path, "tap file", kMaxTapFileBytes, text, error)) return false;
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && (text[first] == '[' || text[first] == '{')) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    const nlohmann::json* list = &j;
    if (j.is_object()) list = j.contains("taps") ? &j["taps"] : nullptr;
    if (!list || !list->is_array()) {
      error = path + ": expected a JSON array of frame numbers or an object with \"taps\"";
      return false;
    }
    for (const nlohmann::json& v : *list) {
      if (!v.is_number_unsigned() || v.get<uint64_t>() == 0) {
        error = path + ": tap frames are whole numbers from 1";
        return false;
      }
      taps.push_back(v.get<uint64_t>());
    }
  } else {
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(lines, line)) {
      ++lineNo;
      if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      std::replace(line.begin(), line.end(), ',', ' ');
      std::istringstream words(line);
      std::string word;
      while (words >> word) {
        const bool digits = std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
        uint64_t v = 0;
        if (digits && word.size() <= 12) v = std::stoull(word);
        if (v == 0) {
          error = path + ":" + std::to_string(lineNo) + ": \"" + word + "\" is not a frame number (1 or more)";
          return false;
        }
        taps.push_back(v);
      }
    }
  }
  std::sort(taps.begin(), taps.end());
  return true;
}

// What a scene needs to be shot: its builder, its pictures, and where a tap lands.
struct ShotScene {
  ImageLibrary* library = nullptr;
  SceneBuilder builder;  // null: the registered scene `sceneName`
  std::string sceneName;
  std::function<Vec2()> tapPoint;
  std::function<void()> afterBuild;  // once the scene is built (its first frame runs next)
};

// The game's world for one attempt at `level`: progress in memory, the art, sounds, balls.
struct GameWorld {
  GameSettings settings;
  BallSettings balls;
};

bool PrepareGame(const ShotOptions& o, GameWorld& world, ShotScene& scene, std::string& error) {
  std::optional<LevelsError> levelsError;
  world.settings = GameSettings::Shipped(levelsError);
  if (levelsError) {
    error = "the built-in level table is broken: " + levelsError->ToString();
    return false;
  }
  PreferenceStore::Close();  // a store in memory: nothing stored is read or written
  // The trusted clock plays no part in a shot; never ask the public time servers for it.
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  DataManager* dm = DataManager::Init();
  dm->curLevel = o.level - 1;
  AudioManagerTemplate(SoundBank::Silent());  // a picture has no sound
  ImageLibrary& library = ImageLibrary::Main();
  // Only the ball the player has on shows in the game scene, and nothing of the menus.
  const auto& balls = BallSettings::BuiltInTable();
  const int skin = static_cast<int>(dm->curSkin);
  if (library.size() == 0)
    art::DrawGameArt(library, balls, 0, skin >= 0 && skin < static_cast<int>(balls.size()) ? skin : 0,
                     art::OnDemandArt::Describe, /*withMenus=*/false);
  world.balls = BallSettings::BuiltIn(library);
  GameSceneContent content;
  content.gameSettings = &world.settings;
  content.balls = &world.balls;
  scene.library = &library;
  scene.builder = [content](Scene& s) { BuildGameScene(s, content); };
  scene.tapPoint = [] { return TapInput::DefaultPoint(LastGameScene().gc); };
  return true;
}

// The free chest popup as the start screen offers it, open on its first frame, on a store in
// memory (two free openings: the OPEN button); a tap presses OPEN, so --taps and --frames shoot
// the opening.
void PrepareChest(ShotScene& scene) {
  PreferenceStore::Close();
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  DataManager::Init();
  AudioManagerTemplate(SoundBank::Silent());
  ImageLibrary& library = ImageLibrary::Main();
  if (library.size() == 0) art::DrawGameArt(library, BallSettings::BuiltInTable(), 0, -1, art::OnDemandArt::Describe);
  static Ref<FreeChestNodeScript> chest;
  scene.library = &library;
  scene.builder = [](Scene&) {
    Canvas* menu = ui::MakeCanvas("Menu", sort_order::kScene);
    Image* back = ui::MakeImage("Back", menu->node(), ui::kStretch, {}, {}, "", ColorManager::kDefaultBackColor);
    back->preserveAspect = false;
    chest = BuildFreeChestPopup();
    chest->node()->SetActive(true);
  };
  scene.tapPoint = [] {
    FreeChestNodeScript* c = chest.get();
    if (!c || !c->openBtnGO) return Vec2{};
    const Rect r = RectTransform::Of(c->openBtnGO)->screenRect();
    return Vec2{r.x + r.width / 2, r.y + r.height / 2};
  };
}

// The stored progress of `dataDir` copied into the store in memory: nothing is written back.
void CopyStoredProgress(const std::string& dataDir) {
  std::vector<std::pair<std::string, std::string>> entries;
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::path(dataDir) / PreferenceStore::kFileName, ec)) {
    PreferenceStore::Open(dataDir);
    entries = PreferenceStore::Current().Entries();
  }
  PreferenceStore::Close();
  for (const auto& [key, value] : entries) PreferenceStore::Current().SetString(key, value);
}

// Opens the start screen's store in the first frame, after the menu has set itself up (which
// hides the store), and touches a ball in it.
class StoreOpener : public Component {
 public:
  int touch = -1;

 protected:
  void Update() override {
    SetEnabled(false);
    StartUIController* sui = StartUIController::instance.get();
    if (!sui || !sui->storeNode) return;
    sui->OpenStore();
    if (touch < 0 || touch >= sui->storeNode->ballCount()) return;
    sui->storeNode->ShopNodeTouched(touch);
    if (auto* scroll = sui->storeNode->node()->GetComponentInChildren<StoreScrollView>()) scroll->EnsureVisible(touch);
  }
};

bool IsMenuScene(std::string_view name) {
  return name == "splash" || name == "start" || name == "settings" || name == "skip" || name == "store";
}

// The menus: the splash or the start scene built as the game builds it, from the stored progress.
bool PrepareMenu(const ShotOptions& o, const std::string& name, GameWorld& world, ShotScene& scene,
                 std::string& error) {
  std::optional<LevelsError> levelsError;
  world.settings = GameSettings::Shipped(levelsError);
  if (levelsError) {
    error = "the built-in level table is broken: " + levelsError->ToString();
    return false;
  }
  CopyStoredProgress(o.dataDir);
  RemoteConfig::Set(std::string(TimeManager::kUseServerTime), int64_t{0});
  DataManager* dm = DataManager::Init();
  if (!o.after.empty()) {
    dm->afterGame = true;
    dm->gameWin = o.after == "win";
  }
  AudioManagerTemplate(SoundBank::Silent());
  ImageLibrary& library = ImageLibrary::Main();
  if (library.size() == 0) art::DrawGameArt(library, BallSettings::BuiltInTable(), 0, -1, art::OnDemandArt::Describe);
  world.balls = BallSettings::BuiltIn(library);
  GameSceneContent content;
  content.gameSettings = &world.settings;
  content.balls = &world.balls;
  RegisterScenes(content, SceneSet::Window);
  scene.library = &library;
  const SceneId id = name == "splash" ? SceneId::Splash : SceneId::Start;
  scene.sceneName = std::string(SceneName(id));
  if (name == "settings") scene.afterBuild = [] {
    if (StartUIController* sui = StartUIController::instance.get()) sui->OpenSettings();
  };
  if (name == "skip") scene.afterBuild = [] {
    if (StartUIController* sui = StartUIController::instance.get()) sui->OpenSkip();
  };
  if (name == "store") scene.afterBuild = [touch = o.touch] {
    if (StartUIController* sui = StartUIController::instance.get())
      sui->node()->AddComponent<StoreOpener>()->touch = touch;
  };
  scene.tapPoint = [] { return Vec2{Screen::width() * 0.5f, Screen::height() * 0.5f}; };
  return true;
}

int RunShot(const ShotOptions& o) {
  std::vector<uint64_t> taps;
  std::string error;
  if (!HasPngName(o.out)) {
    std::cerr << "shot: --out writes a PNG: give it a name ending in .png (not " << o.out << ")\n";
    return 2;
  }
  if (!CheckOutputFile(o.out, "picture", error)) {
    std::cerr << "shot: " << error << "\n";
    return 1;
  }
  if (!o.tapsFile.empty() && !ReadTaps(o.tapsFile, taps, error)) {
    std::cerr << "shot: " << error << "\n";
    return 2;
  }
  const int width = Window::kLogicalWidth;
  const int height = o.tall ? Window::kTallLogicalHeight : Window::kLogicalHeight;
  Engine& engine = Engine::Get();
  engine.Reset();
  engine.renderEnabled = false;
  Screen::SetSize(width, height);
  // Scattered HUD coins and the like draw from the system generator: a shot must repeat.
  RandomHelper::SeedSystem(1);

  ShotScene scene;
  GameWorld world;
  std::string name = o.scene;
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  if (name == "game") {
    if (!PrepareGame(o, world, scene, error)) {
      std::cerr << "shot: " << error << "\n";
      return 1;
    }
  } else if (name == "chest") {
    PrepareChest(scene);
  } else if (IsMenuScene(name)) {
    if (!PrepareMenu(o, name, world, scene, error)) {
      std::cerr << "shot: " << error << "\n";
      return 1;
    }
  } else if (name == kTestPatternScene) {
    scene.library = &TestPatternArt();
    scene.builder = BuildTestPattern;
    scene.tapPoint = [width, height] { return Vec2{width * 0.5f, height * 0.5f}; };
  } else {
    std::cerr << "shot: unknown scene \"" << o.scene << "\" (known: game, chest, splash, start, settings, skip, store, "
              << kTestPatternScene << ")\n";
    return 2;
  }

  SoftwareRenderTarget target(width, height);
  if (!target.ok()) {
    std::cerr << "shot: " << target.error() << "\n";
    return 1;
  }
  int code = 0;
  {
    Renderer renderer(target.renderer(), width, height);
    renderer.SetLibrary(scene.library);
    renderer.presentOnRender = false;
    std::string sceneName = scene.sceneName;
    if (scene.builder) {
      sceneName = name == "game" ? std::string(kGameSceneName) : name;
      SceneManager::Register(sceneName, scene.builder);
    }
    SceneManager::LoadScene(sceneName);
    engine.RunFrames(1);  // the scene is built at the end of this frame
    if (scene.afterBuild) scene.afterBuild();

    TapInput tapper;
    size_t nextTap = 0;
    for (int frame = 1; frame <= o.frames; ++frame) {
      while (nextTap < taps.size() && taps[nextTap] < static_cast<uint64_t>(frame)) ++nextTap;
      const bool tap = nextTap < taps.size() && taps[nextTap] == static_cast<uint64_t>(frame);
      if (!tapper.held()) tapper.SetPoint(scene.tapPoint());
      tapper.BeforeFrame(tap);
      engine.renderEnabled = frame == o.frames;
      engine.RunFrames(1);
    }
    engine.renderEnabled = true;
    if (!target.SavePng(o.out, error)) {
      std::cerr << "shot: " << error << "\n";
      code = 1;
    } else {
      std::cout << "wrote " << o.out << " (" << name << ", frame " << o.frames << ", " << width << " x "
                << height << ")\n";
    }
  }
  engine.Reset();
  return code;
}

void SetupShot(CLI::App& root, CommandContext& ctx) {
  auto options = std::make_shared<ShotOptions>();
  CLI::App* cmd = root.add_subcommand("shot", "Draw a frame of a scene without a display and write it as a PNG");
  cmd->add_option("--scene", options->scene, "Scene to draw: game, chest, splash, start, settings, skip, store or test-pattern")
      ->required()
      ->type_name("NAME");
  cmd->add_option("--out", options->out, "PNG file to write (its name ends in .png)")->required()->type_name("FILE.png");
  cmd->add_option("--frames", options->frames, "Frames of 1/60 s to run; the last is drawn (default 1)")
      ->check(CLI::Range(1, 60 * 60 * 10))
      ->type_name("N");
  cmd->add_option("--level", options->level, "Level number of the game scene, counted from 1 (default 1)")
      ->check(CLI::Range(1, INT_MAX))
      ->type_name("N");
  cmd->add_option("--taps", options->tapsFile, "Frames at which to tap (a list of numbers, or JSON; at most 1 MiB)")
      ->type_name("FILE");
  cmd->add_flag("--tall", options->tall, "Draw the 9:19.5 canvas (540 x 1170)");
  cmd->add_option("--touch", options->touch, "Store scene: the ball touched, by index (default: the one in use)")
      ->check(CLI::Range(0, 1000))
      ->type_name("N");
  cmd->add_option("--after", options->after, "The start screen after a won or lost level (win or loss)")
      ->check(CLI::IsMember({"win", "loss"}))
      ->type_name("win|loss");
  cmd->callback([&ctx, options] {
    options->dataDir = DataDir(ctx);
    ctx.exitCode = RunShot(*options);
  });
}

const CommandRegistrar kShotCommand(60, SetupShot);

}  // namespace
}  // namespace zz::app
