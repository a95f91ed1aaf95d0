/*
 * Draws pictures on worker threads and hands them over in job order. Workers claim job indices
 * from a shared counter, fill the result slot of that index and then raise its flag; TakeReady
 * empties finished slots from the front on the caller's thread.
 */
#include "presentation/art/art_loader.h"

#include <algorithm>

namespace zz::art {

ArtLoader::~ArtLoader() { Join(); }

void ArtLoader::Start(std::vector<ArtJob> jobs, int threads) {
  if (started() || jobs.empty()) return;
  for (ArtJob& job : jobs) jobs_.push_back(std::make_shared<const ArtJob>(std::move(job)));
  results_.resize(jobs_.size());
  ready_ = std::make_unique<std::atomic<bool>[]>(jobs_.size());
  if (threads <= 0) threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  threads = std::min<int>(threads, static_cast<int>(jobs_.size()));
  // Jobs, results and flags have their final size before the first worker starts, so no slot moves
  // while a worker uses it.
  for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
}

void ArtLoader::Work() {
  for (std::size_t i = next_++; i < jobs_.size(); i = next_++) {
    if (!jobs_[i]->onDemand) results_[i] = jobs_[i]->draw();
    // This release pairs with the acquire in TakeReady: whoever sees the flag set also sees the
    // finished pictures.
    ready_[i].store(true, std::memory_order_release);
  }
}

void ArtLoader::Join() {
  for (std::thread& t : workers_) t.join();
  workers_.clear();
}

bool ArtLoader::TakeReady(ImageLibrary& library, int maxPictures) {
  int moved = 0;
  // Stops at the first unfinished job even when later ones are ready, which keeps the order fixed.
  while (taken_ < jobs_.size() && ready_[taken_].load(std::memory_order_acquire) &&
         (maxPictures <= 0 || moved < maxPictures)) {
    int n = 1;
    if (jobs_[taken_]->onDemand)
      DescribeOnDemand(jobs_[taken_], library);
    else
      n = TakePictures(jobs_[taken_], std::move(results_[taken_]), library);
    results_[taken_] = {};
    moved += n;
    pictures_ += n;
    ++taken_;
  }
  if (done()) Join();
  return done();
}

void ArtLoader::Finish(ImageLibrary& library) {
  Join();
  TakeReady(library);
}

}  // namespace zz::art
