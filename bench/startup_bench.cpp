// The game as a player starts it: build/zigzag in its window, from the exec to the first drawn
// frame of the game scene (art and sound made on the way), and its resident memory while the
// built-in player plays. Each run gets a fresh data folder, so every start is a first start.
//
// Needs a display: with none, the benchmark starts its own Xvfb (and sends sound to OpenAL's
// null device). The memory of a bare SDL window with the same renderer is measured too, so the
// game's own share can be told apart from the graphics driver's (Mesa's software rasteriser
// under Xvfb maps LLVM and keeps tens of megabytes of its own).
//
//   build/bench/bench_startup --benchmark_counters_tabular=true
//
// Counters: exec_to_frame_ms, from the spawn to the first drawn frame of the game scene (the
// goal is 200 ms at most, of which at most 100 ms beyond bare_window_start_ms, the same for an
// empty window with the same renderer); main_to_frame_ms, the same from the program's static set-up; then
// each start-up phase's own milliseconds, as the game's --timings report names them (video,
// window and renderer are SDL's and the driver's, as in the empty window; the first frame's
// pictures are drawn while the sound starts, so "first frame art" is only the wait left after
// it; "art upload" is their upload, "first frame" the drawing and presenting). rss_MB is the resident memory while the
// built-in player plays (peak of ten seconds), bare_window_MB that of an empty window with the
// same renderer, game_share_MB the difference (the goal is 40 MB at most), anon_MB the private
// memory alone; picture_window_MB that of the same window drawing one small picture a frame:
// what the graphics driver adds once anything is drawn (under Xvfb, LLVM's pages and heap as
// Mesa compiles its shaders). BM_SimProcessStart: `zigzag sim --max-frames 1` from spawn to exit (the goal is
// 30 ms at most).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "goal_table.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// --- processes ---

struct Child {
  pid_t pid = -1;
  bool Running() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) != 0) pid = -1;  // ended (and reaped)
    return pid > 0;
  }
  // SIGTERM (the game quits as from its close button), SIGKILL after five seconds.
  void Stop() {
    if (!Running()) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 500 && Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!Running()) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

Child Spawn(std::vector<std::string> argv, int passFd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  Child child;
  if (posix_spawnp(&child.pid, args[0], &actions, nullptr, args.data(), environ) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

// Our own Xvfb when there is no display, for the whole program.
Child g_xvfb;

bool EnsureDisplay(std::string& error) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return true;
  int fds[2];
  if (pipe(fds) != 0) return false;
  g_xvfb = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1080x1920x24", "-nolisten", "tcp", "+extension", "GLX"},
                 fds[1]);
  close(fds[1]);
  std::string number;
  pollfd pfd{fds[0], POLLIN, 0};
  for (int i = 0; i < 200 && number.find('\n') == std::string::npos; ++i) {
    if (poll(&pfd, 1, 100) <= 0) continue;
    char buf[16];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    error = "no DISPLAY and Xvfb did not start (scripts/install-deps --test installs it)";
    return false;
  }
  setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
  // A machine without a desktop has no sound card either.
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}

// --- memory (kB) of a process, from /proc ---

std::map<std::string, long> ProcStatus(pid_t pid) {
  std::map<std::string, long> out;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    out[line.substr(0, colon)] = std::atol(line.c_str() + colon + 1);
  }
  return out;
}

// --- the game ---

std::string GameBinary() {
  std::error_code ec;
  return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "zigzag").string();
}

struct GameStart {
  Child child;
  fs::path folder;
  double spawnToFrameMs = 0;
  nlohmann::json report;
  bool ok = false;
};

// Starts the game in a fresh folder and waits until its first frame is drawn.
GameStart StartGame(const std::vector<std::string>& extra) {
  GameStart g;
  char pattern[] = "/tmp/zigzag-bench-XXXXXX";
  if (!mkdtemp(pattern)) return g;
  g.folder = pattern;
  const fs::path data = g.folder / "data";
  fs::create_directories(data);
  // Nothing in a benchmark may wait on the public NTP servers.
  std::ofstream(data / "remote-config.json") << "{\"UseServerTime\": 0}\n";
  const fs::path report = g.folder / "timings.json";
  std::vector<std::string> argv{GameBinary(), "--data-dir", data.string(), "--timings", report.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());

  const Clock::time_point spawned = Clock::now();
  g.child = Spawn(argv);
  const Clock::time_point end = spawned + std::chrono::seconds(30);
  while (Clock::now() < end && g.child.Running()) {
    std::ifstream in(report);
    std::stringstream ss;
    ss << in.rdbuf();
    g.report = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!g.report.is_discarded() && g.report.contains("firstFrameSteadyNs")) {
      const auto frame = Clock::time_point(std::chrono::nanoseconds(g.report["firstFrameSteadyNs"].get<int64_t>()));
      g.spawnToFrameMs = std::chrono::duration<double, std::milli>(frame - spawned).count();
      g.ok = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return g;
}

void Finish(GameStart& g) {
  g.child.Stop();
  std::error_code ec;
  fs::remove_all(g.folder, ec);
}

// The report's phases as milliseconds each took (not since the start).
std::map<std::string, double> PhaseDurations(const nlohmann::json& report) {
  std::map<std::string, double> out;
  double previous = 0;
  for (const auto& mark : report["phases"]) {
    const double at = mark["ms"].get<double>();
    out[mark["phase"].get<std::string>()] = at - previous;
    previous = at;
  }
  return out;
}

std::string CounterName(std::string phase) {
  for (char& c : phase)
    if (c == ' ') c = '_';
  return phase + "_ms";
}

// From the spawn of an empty window with the game's renderer to its first presented frame
// (the child writes a file then), the mean of five.
double BareWindowStartMs() {
  double total = 0;
  int runs = 0;
  std::error_code ec;
  for (int i = 0; i < 5; ++i) {
    char pattern[] = "/tmp/zigzag-bench-start-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return 0;
    close(fd);
    std::remove(pattern);
    const Clock::time_point spawned = Clock::now();
    Child c = Spawn({fs::read_symlink("/proc/self/exe", ec).string(), "--bare-window-start", pattern});
    while (c.Running() && !fs::exists(pattern)) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (fs::exists(pattern)) {
      total += std::chrono::duration<double, std::milli>(Clock::now() - spawned).count();
      ++runs;
    }
    c.Stop();
    std::remove(pattern);
  }
  return runs > 0 ? total / runs : 0;
}

// `zigzag sim --level 1 --max-frames 1`, spawn to exit: the median of 21 runs, and its CPU time.
void BM_SimProcessStart(benchmark::State& state) {
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    for (int i = 0; i < 21; ++i) {
      const Clock::time_point spawned = Clock::now();
      Child c = Spawn({GameBinary(), "sim", "--level", "1", "--max-frames", "1"});
      int status = 0;
      rusage usage{};
      if (c.pid <= 0 || wait4(c.pid, &status, 0, &usage) < 0) {
        state.SkipWithError("zigzag sim did not run (is build/zigzag built?)");
        return;
      }
      wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - spawned).count());
      cpu.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    }
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  const double ms = wall[wall.size() / 2];
  state.counters["wall_ms"] = ms;
  state.counters["cpu_ms"] = cpu[cpu.size() / 2];
  zz::bench::GoalTable::Row("process start of zigzag sim (--max-frames 1), spawn to exit",
                            zz::bench::Fmt("%.0f ms (CPU %.0f ms)", ms, cpu[cpu.size() / 2]), "-", "<= 30 ms",
                            ms <= 30);
}
BENCHMARK(BM_SimProcessStart)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartUpToFirstFrame(benchmark::State& state) {
  std::string error;
  if (!EnsureDisplay(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::map<std::string, double> phases;
  double inProcess = 0, fromExec = 0;
  int runs = 0;
  for (auto _ : state) {
    GameStart g = StartGame({"--autoplay"});
    if (!g.ok) {
      Finish(g);
      state.SkipWithError("the game drew no frame within 30 s (is build/zigzag built?)");
      return;
    }
    state.SetIterationTime(g.spawnToFrameMs / 1000.0);
    fromExec += g.spawnToFrameMs;
    inProcess += g.report["firstFrameMs"].get<double>();
    for (const auto& [name, ms] : PhaseDurations(g.report)) phases[name] += ms;
    ++runs;
    Finish(g);
  }
  const double bare = BareWindowStartMs();
  const double ours = fromExec / runs;
  zz::bench::GoalTable::Row("window start to first drawn frame under Xvfb, fresh data folder",
                            zz::bench::Fmt("%.0f ms (own share %.0f ms)", ours, ours - bare),
                            zz::bench::Fmt("empty SDL window %.0f ms", bare), "<= 200 ms, own share <= 100 ms",
                            ours <= 200 && ours - bare <= 100);
  state.counters["bare_window_start_ms"] = bare;
  state.counters["exec_to_frame_ms"] = fromExec / runs;
  state.counters["main_to_frame_ms"] = inProcess / runs;
  for (const auto& [name, ms] : phases) state.counters[CounterName(name)] = ms / runs;
}
BENCHMARK(BM_StartUpToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory of a bare window with the game's renderer, run as a child of this program;
// with `drawing`, the window draws one small picture a frame (Mesa's software rasteriser then
// compiles its shaders with LLVM, which an empty window never does).
long BareWindowRssKb(bool drawing = false) {
  char pattern[] = "/tmp/zigzag-bench-rss-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return 0;
  close(fd);
  std::error_code ec;
  Child c = Spawn({fs::read_symlink("/proc/self/exe", ec).string(), drawing ? "--picture-window" : "--bare-window",
                   pattern});
  while (c.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  long kb = 0;
  std::ifstream(pattern) >> kb;
  std::remove(pattern);
  return kb;
}

void BM_MemoryWhilePlaying(benchmark::State& state) {
  std::string error;
  if (!EnsureDisplay(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const long bareKb = BareWindowRssKb();
  const long pictureKb = BareWindowRssKb(true);
  long peakRss = 0, peakAnon = 0, hwm = 0;
  double meanRss = 0;
  for (auto _ : state) {
    GameStart g = StartGame({"--autoplay"});
    if (!g.ok) {
      Finish(g);
      state.SkipWithError("the game drew no frame within 30 s");
      return;
    }
    // Ten seconds of the built-in player's play, sampled ten times a second.
    int samples = 0;
    const Clock::time_point start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(10) && g.child.Running()) {
      const auto status = ProcStatus(g.child.pid);
      peakRss = std::max(peakRss, status.count("VmRSS") ? status.at("VmRSS") : 0);
      peakAnon = std::max(peakAnon, status.count("RssAnon") ? status.at("RssAnon") : 0);
      hwm = std::max(hwm, status.count("VmHWM") ? status.at("VmHWM") : 0);
      meanRss += status.count("VmRSS") ? status.at("VmRSS") : 0;
      ++samples;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    meanRss /= std::max(samples, 1);
    Finish(g);
  }
  state.counters["rss_MB"] = peakRss / 1024.0;
  state.counters["rss_mean_MB"] = meanRss / 1024.0;
  state.counters["anon_MB"] = peakAnon / 1024.0;
  state.counters["peak_MB"] = hwm / 1024.0;
  state.counters["bare_window_MB"] = bareKb / 1024.0;
  state.counters["picture_window_MB"] = pictureKb / 1024.0;
  state.counters["game_share_MB"] = (peakRss - bareKb) / 1024.0;
  const double share = (peakRss - bareKb) / 1024.0;
  zz::bench::GoalTable::Row("resident memory while playing, minus an empty SDL window",
                            zz::bench::Fmt("%.1f MB (%.1f MB in all)", share, peakRss / 1024.0),
                            zz::bench::Fmt("empty SDL window %.1f MB (one drawn picture: %.1f MB)", bareKb / 1024.0,
                                           pictureKb / 1024.0),
                            "<= 40 MB", share <= 40);
}
BENCHMARK(BM_MemoryWhilePlaying)->Unit(benchmark::kMillisecond)->Iterations(1);

// The child of BareWindowRssKb: the window and renderer the game opens, a second of frames,
// each with one blended 64 x 64 picture when `drawing`.
int RunBareWindow(const char* outPath, bool drawing) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return 1;
  SDL_Texture* picture = nullptr;
  if (drawing) {
    picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 64, 64);
    std::vector<uint32_t> pixels(64 * 64, 0x80FF8040u);
    if (picture) SDL_UpdateTexture(picture, nullptr, pixels.data(), 64 * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
  }
  for (int i = 0; i < 60; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_RenderClear(r);
    if (picture) {
      const SDL_Rect to{10, 10, 100, 100};
      SDL_RenderCopy(r, picture, nullptr, &to);
    }
    SDL_RenderPresent(r);
  }
  std::ofstream(outPath) << ProcStatus(getpid())["VmRSS"] << "\n";
  if (picture) SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}


// The child of BareWindowStartMs: the window and renderer the game opens, one frame presented,
// then `outPath` written.
int RunBareWindowStart(const char* outPath) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!r) return 1;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  std::ofstream(outPath) << "1\n";
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--bare-window") == 0) return RunBareWindow(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "--picture-window") == 0) return RunBareWindow(argv[2], true);
  if (argc == 3 && std::strcmp(argv[1], "--bare-window-start") == 0) return RunBareWindowStart(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_xvfb.Stop();
  return 0;
}
