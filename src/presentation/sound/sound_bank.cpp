#include "presentation/sound/sound_bank.h"

#include "presentation/sound/music.h"
#include "presentation/sound/sound_effects.h"
#include "presentation/sound/synth.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace zz {

namespace {

using Synth = std::vector<float> (*)();

std::vector<float> MenuMusic() { return sound::MenuTheme().pcm; }
std::vector<float> PlayMusic() { return sound::PlayTheme().pcm; }

struct Entry {
  std::string_view name;
  Synth synth;
};

// What each clip sounds like. The super ball's two clips are named the other way round from
// the moment they play (PowerDown when it switches on), so the rising sweep goes to PowerDown.
constexpr Entry kEntries[kGameSoundCount] = {
    {"MainTheme", MenuMusic},
    {"GameTheme", PlayMusic},
    {"Buy", sound::CashChime},
    {"PopUpUp", sound::BlipUp},
    {"PopUpDown", sound::BlipDown},
    {"StartWin", sound::Fanfare},
    {"StartLoose", sound::GentleFall},
    {"Coin", sound::CoinChime},
    {"CoinGame", sound::Ding},
    {"Win", sound::RisingArpeggio},
    {"Defeat", sound::FallingTone},
    {"Revive", sound::RisingSweep},
    {"CannonShot", sound::CannonThump},
    {"CannonContact", sound::Crack},
    {"Bounce", sound::Boop},
    {"BounceWall", sound::Knock},
    {"PowerUp", sound::PowerFall},
    {"PowerDown", sound::PowerRise},
    {"ButtonNormal", sound::Tick},
};

}  // namespace

std::string_view SoundBank::NameOf(GameSound sound) { return kEntries[static_cast<size_t>(sound)].name; }

std::array<std::vector<float>, kGameSoundCount> SoundBank::Synthesise(int threads) {
  std::array<std::vector<float>, kGameSoundCount> pcm;
  // The music first: the longest jobs start earliest.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < kGameSoundCount;) pcm[static_cast<size_t>(i)] = kEntries[i].synth();
  };
  const int workers = std::clamp(threads, 1, kGameSoundCount) - 1;
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(workers));
  for (int t = 0; t < workers; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return pcm;
}

SoundBank::SoundBank(bool synthesise) {
  if (!synthesise) {
    for (int i = 0; i < kGameSoundCount; ++i)
      clips_[static_cast<size_t>(i)] =
          std::make_unique<AudioClip>(std::string(kEntries[i].name), 1, sound::kRate, std::vector<float>{});
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  const unsigned cores = std::thread::hardware_concurrency();
  auto pcm = Synthesise(static_cast<int>(std::clamp(cores, 1u, 4u)));
  for (int i = 0; i < kGameSoundCount; ++i)
    clips_[static_cast<size_t>(i)] =
        std::make_unique<AudioClip>(std::string(kEntries[i].name), 1, sound::kRate, std::move(pcm[static_cast<size_t>(i)]));
  buildSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const SoundBank& SoundBank::Get() {
  static const SoundBank* bank = new SoundBank(true);
  return *bank;
}

const SoundBank& SoundBank::Silent() {
  static const SoundBank* bank = new SoundBank(false);
  return *bank;
}

}  // namespace zz
