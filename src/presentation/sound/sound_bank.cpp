/*
 * Pairs each GameSound with a name and a synth function, and builds AudioClips from that table.
 * The constructor gives the music clips a stream and the rest a future, which a detached worker
 * fulfils in its own order; Synthesise runs the same table over a pool of threads and returns
 * plain PCM without a bank. Get() and Silent() each build one bank on first call and set a flag,
 * and MakeLoop reads both flags, so which of them ran before it decides its result.
 */
#include "presentation/sound/sound_bank.h"

#include "presentation/sound/music.h"
#include "presentation/sound/music_stream.h"
#include "presentation/sound/sound_effects.h"
#include "presentation/sound/synth.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <iterator>
#include <string>
#include <utility>
#include <thread>

namespace zz {

namespace {

using Synth = std::vector<float> (*)();

// The whole loop as one buffer, reached through the table by Synthesise; the bank's own music
// clips are streamed and don't call this.
std::vector<float> MenuMusic() { return sound::MenuTheme().pcm; }
std::vector<float> PlayMusic() { return sound::PlayTheme().pcm; }

// A row is found by position alone: row k must describe the GameSound whose value is k, or a sound
// plays under another's name.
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
    // fetch_add hands each index to one thread, so no two write the same slot and pcm needs no
    // lock.
    for (int i; (i = next.fetch_add(1)) < kGameSoundCount;) pcm[static_cast<size_t>(i)] = kEntries[i].synth();
  };
  // The calling thread works too, hence the minus one: 4 asks for 3 extra threads, 0 or 1 for
  // none, and 100 is held to 18.
  const int workers = std::clamp(threads, 1, kGameSoundCount) - 1;
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(workers));
  for (int t = 0; t < workers; ++t) pool.emplace_back(work);
  work();
  // The threads hold pcm and next by reference, so they must finish before this function returns.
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
  clips_[static_cast<size_t>(GameSound::MainTheme)] = std::make_unique<AudioClip>(
      "MainTheme", 1, sound::kRate, sound::kMenuTempo.frames(), sound::MenuThemeStream());
  clips_[static_cast<size_t>(GameSound::GameTheme)] = std::make_unique<AudioClip>(
      "GameTheme", 1, sound::kRate, sound::kPlayTempo.frames(), sound::PlayThemeStream());
  // The sounds of the menus first: they are the first a player hears.
  constexpr GameSound kFirst[] = {GameSound::ButtonNormal, GameSound::PopUpUp, GameSound::PopUpDown};
  std::vector<GameSound> order(std::begin(kFirst), std::end(kFirst));
  for (int i = 0; i < kGameSoundCount; ++i) {
    const auto s = static_cast<GameSound>(i);
    // The search keeps the three sounds above from being listed twice, which would build their
    // clips again on a second promise.
    if (!IsMusic(s) && std::find(order.begin(), order.end(), s) == order.end()) order.push_back(s);
  }
  // promises[k] belongs to order[k]: its future goes to the clip, then the promise moves to the
  // worker, so the two vectors must stay in step.
  std::vector<std::promise<std::vector<int16_t>>> promises(order.size());
  for (size_t k = 0; k < order.size(); ++k) {
    const auto i = static_cast<size_t>(order[k]);
    clips_[i] = std::make_unique<AudioClip>(std::string(kEntries[i].name), 1, sound::kRate,
                                            promises[k].get_future(), kEntries[i].synth);
  }
  std::thread worker([order = std::move(order), promises = std::move(promises)]() mutable {
    for (size_t k = 0; k < order.size(); ++k) {
      const std::vector<float> pcm = kEntries[static_cast<size_t>(order[k])].synth();
      std::vector<int16_t> samples(pcm.size());
      std::transform(pcm.begin(), pcm.end(), samples.begin(), AudioClip::ToPcm16);
      promises[k].set_value(std::move(samples));
    }
  });
  worker.detach();  // the clips wait on their futures; the bank is never destroyed
}

void SoundBank::WaitUntilMade() const {
  for (const auto& clip : clips_) clip->WaitForSamples();
}

namespace {
std::atomic<bool> made{false};
std::atomic<bool> silent{false};
}  // namespace

bool SoundBank::Made() { return made.load(); }

const AudioClip* SoundBank::MakeLoop(std::string name, AudioClip::Maker synth) {
  // Get() outranks Silent(): once the real bank has been asked for, loops get sound even if the
  // silent one was asked for as well. The synth runs on the calling thread.
  const bool quiet = silent.load() && !made.load();
  return new AudioClip(std::move(name), 1, sound::kRate, quiet ? std::vector<float>{} : synth());
}

const SoundBank& SoundBank::Get() {
  // Set ahead of the bank's construction, so Made() is already true while that runs.
  made = true;
  // Never destroyed: its worker may still be making sounds when the program ends.
  static const SoundBank* bank = new SoundBank(true);
  return *bank;
}

const SoundBank& SoundBank::Silent() {
  silent = true;
  static const SoundBank* bank = new SoundBank(false);
  return *bank;
}

}  // namespace zz
