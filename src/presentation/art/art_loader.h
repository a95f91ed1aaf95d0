// ArtLoader: art drawn on worker threads while the game runs, taken into the image library on
// the thread that owns it, a few pictures a frame, in job order (so the library's order is the
// same on every run). The window's start-up draws the first frame's pictures itself and leaves
// the rest to a loader; a scene that needs them all waits with Finish. Pictures drawn on demand
// are not drawn here: they go into the library by their footprint.
//
//   ArtLoader loader;
//   loader.Start(std::move(jobs));                        // workers start drawing now
//   ... each frame: loader.TakeReady(library, 8);         // true once every picture is in
//   loader.Finish(library);                               // waits for the rest
//
// The workers touch only their jobs; the library is written by the caller alone. Destroying a
// loader waits for its workers (their pictures are dropped).
#pragma once

#include "presentation/art/game_art.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace zz::art {

class ArtLoader {
 public:
  ArtLoader() = default;
  ~ArtLoader();
  ArtLoader(const ArtLoader&) = delete;
  ArtLoader& operator=(const ArtLoader&) = delete;

  // Starts drawing `jobs` on `threads` workers (0: the machine's cores, at most 8). A loader
  // starts once.
  void Start(std::vector<ArtJob> jobs, int threads = 0);
  // Moves the pictures of the finished jobs at the front of the queue into `library`, stopping
  // once `maxPictures` are in (0: no limit; a job's pictures come together, so a two-layer
  // picture may make it one more); true once every job's pictures are in.
  bool TakeReady(ImageLibrary& library, int maxPictures = 0);
  // Waits for the workers and moves every picture left into `library`.
  void Finish(ImageLibrary& library);

  bool started() const { return !jobs_.empty(); }
  bool done() const { return taken_ == jobs_.size(); }
  // Pictures moved into a library so far.
  int pictures() const { return pictures_; }

 private:
  void Work();
  void Join();

  std::vector<std::shared_ptr<const ArtJob>> jobs_;
  std::vector<std::vector<Picture>> results_;
  std::unique_ptr<std::atomic<bool>[]> ready_;
  std::atomic<std::size_t> next_{0};
  std::vector<std::thread> workers_;
  std::size_t taken_ = 0;
  int pictures_ = 0;
};

}  // namespace zz::art
