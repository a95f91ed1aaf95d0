#include "app/startup.h"

#include "app/leak_check.h"

#include "engine/audio/audio_device.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/screen.h"
#include "engine/render/image_library.h"
#include "engine/render/renderer.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/storage_status.h"
#include "persistence/remote_config.h"
#include "presentation/audio/audio_manager.h"
#include "presentation/art/art_loader.h"
#include "presentation/art/game_art.h"
#include "presentation/ball_settings.h"
#include "presentation/color_manager.h"
#include "screens/ad_video_overlay.h"
#include "screens/scene_flow.h"
#include "screens/storage_notice.h"
#include "services/local_services.h"

#include <SDL.h>

#include <future>
#include <utility>

namespace zz::app {
namespace {

// Taken while the program's statics are set up, before main: the nearest we get to the exec.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

// The game's frames per second; vsync alone may give more on fast screens.
constexpr int kTargetFrameRate = 60;

// Pictures the loader hands to the library in one frame (each is uploaded in that frame's
// draw), so the splash keeps its pace while the art comes in.
constexpr int kArtPicturesPerFrame = 8;

}  // namespace

std::chrono::steady_clock::time_point StartupTimings::ProcessStart() { return kProcessStart; }

double StartupTimings::MsSinceStart(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(t - kProcessStart).count();
}

void StartupTimings::Mark(std::string_view phase) {
  marks_.push_back({std::string(phase), MsSinceStart(std::chrono::steady_clock::now())});
}

Startup::Startup(PlayOptions options, std::string dataDir)
    : options_(std::move(options)), dataDir_(std::move(dataDir)) {}

Startup::~Startup() { Shutdown(); }

bool Startup::Run(std::string& error) {
  // The folder first: a second copy of the game stops here, before it opens a window.
  lock_ = DataDirLock::Acquire(dataDir_, error);
  if (!lock_) return false;  // the store says itself when it cannot save
  timings_.Mark("store");

  std::optional<LevelsError> levelsError;
  gameSettings_ = GameSettings::Shipped(levelsError);
  if (levelsError) {
    error = "zigzag: the built-in level table is broken: " + levelsError->ToString();
    return false;
  }
  timings_.Mark("levels");

  RemoteConfig::Start(dataDir_);
  services_ = std::make_unique<LocalServices>(dataDir_);
  videoOverlay_ = std::make_unique<AdVideoOverlayHook>(services_->ads());
  timings_.Mark("settings and services");

  if (!StartVideo(error)) return false;
  timings_.Mark("video");
  if (!OpenWindow(error)) return false;
  KeepGraphicsDriverLoadedForLeakCheck();
  WireInput();

  // The art is drawn once, for the pixels the window has now: a later fullscreen toggle scales
  // it, and the next start draws for the remembered mode. The first frame's pictures are drawn
  // on a worker while the sound starts here (nothing else touches the image library until they
  // are in); the rest on more workers, taken in a few a frame while the splash shows.
  ImageLibrary& library = ImageLibrary::Main();
  library.SetPixelScale(window_.pixelScale());
  std::vector<art::ArtJob> later = art::GameArtJobs(BallSettings::BuiltInTable(), library.pixelScale());
  const auto firstCount = static_cast<std::ptrdiff_t>(art::MoveToFront(later, FirstFramePictures()));
  std::vector<art::ArtJob> first(std::make_move_iterator(later.begin()), std::make_move_iterator(later.begin() + firstCount));
  later.erase(later.begin(), later.begin() + firstCount);
  laterArt_ = std::move(later);
  std::future<int> art =
      std::async(std::launch::async, [&library, &first] { return art::RunArtJobs(first, library, 1); });
  // Neither waits: the device opens on a worker and the short sounds are made on another, each
  // taken in by the frame step once there; the music is made while it plays.
  AudioDevice::Get().OpenDefaultInBackground();
  audioOpened_ = true;
  AudioManagerTemplate();
  timings_.Mark("sound");
  art.get();
  renderer_ = std::make_unique<Renderer>(window_.renderer(), window_.logicalWidth(), window_.logicalHeight());
  renderer_->SetLibrary(&library);
  timings_.Mark("first frame art");

  BuildStorageNotice();

  RegisterScenes();
  SceneManager::LoadScene(BuildIndex(SceneId::Splash));
  timings_.Mark("splash scene");
  renderer_->textures().Sync();
  timings_.Mark("art upload");
  return true;
}

void Startup::TakeArt() {
  // The workers start once the first frame is out, so they do not hold it up.
  if (!artLoader_.started()) {
    if (framesBeforeArt_-- > 0) return;
    artLoader_.Start(std::move(laterArt_));
  }
  if (!artLoader_.done()) artLoader_.TakeReady(ImageLibrary::Main(), kArtPicturesPerFrame);
}

bool Startup::StartVideo(std::string& error) {
  SDL_SetHint(SDL_HINT_APP_NAME, "Zigzag");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("zigzag: cannot start the display (") + SDL_GetError() +
            "); the game needs a window. `zigzag sim` plays without one.";
    return false;
  }
  sdlStarted_ = true;
  // Without a desktop SDL falls back to drivers that show nothing; only a run that asks for
  // one by name (SDL_VIDEODRIVER) gets it.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(requested && *requested)) {
    error = "zigzag: cannot start the display (no desktop session found, only SDL's \"" + std::string(driver) +
            "\" driver); the game needs a window. `zigzag sim` plays without one.";
    return false;
  }
  return true;
}

bool Startup::OpenWindow(std::string& error) {
  WindowOptions wo;
  wo.tall = options_.tall;
  wo.fullscreen = options_.fullscreen;
  wo.vsync = true;
  wo.settingsPath = dataDir_ + "/window.json";
  wo.stepDone = [this](std::string_view step) { timings_.Mark(step); };
  std::string why;
  if (!window_.Open(wo, why)) {
    error = "zigzag: " + why;
    return false;
  }
  Screen::SetSize(window_.logicalWidth(), window_.logicalHeight());
  return true;
}

void Startup::WireInput() {
  InputSystem& input = InputSystem::Get();
  Window* window = &window_;
  input.eventFilter = [window](const SDL_Event& e) { return window->HandleEvent(e); };
  input.windowToScreen = [window](float x, float y) {
    const SDL_FPoint p = window->WindowToLogical(static_cast<int>(x), static_cast<int>(y));
    return Vec2{p.x, p.y};
  };
  // One touch at a time, and the game's own pace.
  Input::SetMultiTouchEnabled(false);
  Application::SetTargetFrameRate(kTargetFrameRate);
}

void Startup::RegisterScenes() {
  balls_ = BallSettings::BuiltIn(ImageLibrary::Main());
  GameSceneContent content;
  content.gameSettings = &gameSettings_;
  content.balls = &balls_;
  content.reduceFlashingThisRun = options_.reduceFlashing;
  content.awaitArt = [this] {
    artLoader_.Start(std::move(laterArt_));  // when no frame has started it yet
    artLoader_.Finish(ImageLibrary::Main());
  };
  content.letGoOfPictures = [this](const std::vector<std::string>& names) {
    if (renderer_) renderer_->LetGoForScene(names);
  };
  zz::RegisterScenes(content, SceneSet::Window);
}

bool Startup::Finish(std::string& why) {
  Shutdown();
  if (!allSaved_) why = StorageStatus::Summary();
  return allSaved_;
}

void Startup::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (window_.isOpen()) window_.SaveSettings();
  // Quitting sends the game to the background as a phone would, so the reminders (the gift's
  // among them) are scheduled while the services are still there.
  Engine::Get().SetApplicationFocus(false);
  // The scenes go while everything they use is still there; the renderer before its window.
  Engine::Get().Reset();
  // Whatever the scenes left pending (their last writes as they went) is committed.
  if (lock_) {
    PreferenceStore& store = PreferenceStore::Current();
    if (store.HasPendingWrites() && !store.Save()) Log::Error("the last progress could not be saved to " + store.path());
  }
  InputSystem::Get().eventFilter = nullptr;
  InputSystem::Get().windowToScreen = nullptr;
  renderer_.reset();
  if (audioOpened_) AudioDevice::Get().Close();
  audioOpened_ = false;
  window_.Close();
  videoOverlay_.reset();
  services_.reset();  // their last writes are done when they go
  if (lock_) allSaved_ = PreferenceStore::Current().AllWritesSaved() && !StorageStatus::notSaving();
  lock_.reset();
  if (sdlStarted_) SDL_Quit();
  sdlStarted_ = false;
}

}  // namespace zz::app
