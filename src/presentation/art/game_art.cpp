/*
 * Turns the list of pictures into drawing jobs, runs them on several threads and puts the results
 * into the image library. Workers read the shared job list and write only their own result slots;
 * the library is filled by the calling thread alone, once the workers have finished. Each library
 * entry shares ownership of its job, so a picture can be drawn anew after the job list is gone.
 */
#include "presentation/art/game_art.h"

#include "presentation/art/art_names.h"
#include "presentation/art/background_art.h"
#include "presentation/art/ball_art.h"
#include "presentation/art/hud_art.h"
#include "presentation/art/level_art.h"
#include "presentation/art/menu_art.h"
#include "presentation/art/reward_art.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace zz::art {

// An initializer list would copy the picture with its pixels; push_back can move it.
std::vector<Picture> OnePicture(Picture picture) {
  std::vector<Picture> out;
  out.push_back(std::move(picture));
  return out;
}

std::vector<ArtJob> GameArtJobs(const std::vector<BallTableRow>& balls, float scale, int onlyBall, bool withMenus) {
  std::vector<ArtJob> jobs;
  for (std::size_t i = 0; i < balls.size(); ++i) {
    // Skipping rows, rather than shortening the table, keeps the ball's name tied to its own row.
    // An index past the table adds no ball.
    if (onlyBall >= 0 && i != static_cast<std::size_t>(onlyBall)) continue;
    // The row is copied: a job may run again long after (to draw its picture anew).
    // Every ball is drawn on demand: the store shows them all, a game only the one in use.
    std::string name = BallPictureName(static_cast<int>(i));
    jobs.push_back({name, [row = balls[i], scale, name] { return OnePicture(DrawBall(row, scale, name)); },
                    BallFootprint(scale)});
  }
  jobs.push_back({std::string(kBallOutline), [scale] {
                    return OnePicture(DrawBallOutline(scale, std::string(kBallOutline)));
                  }});
  AppendLevelArtJobs(jobs, scale);
  AppendBackgroundJobs(jobs, scale);
  AppendHudJobs(jobs, scale);
  if (withMenus) {
    AppendRewardJobs(jobs, scale);
    AppendMenuJobs(jobs, scale);
  }
  return jobs;
}

int RunArtJobs(const std::vector<ArtJob>& jobs, ImageLibrary& library, int threads, OnDemandArt onDemand) {
  // hardware_concurrency may return 0 when the count is unknown, which becomes 1 thread here; 16
  // cores become 8.
  if (threads <= 0) threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
  threads = std::max(1, std::min<int>(threads, static_cast<int>(jobs.size())));
  const bool describe = onDemand == OnDemandArt::Describe;
  // One slot per job, sized before any thread starts, lets the workers store results without a
  // lock.
  std::vector<std::vector<Picture>> results(jobs.size());
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++)
      if (!(describe && jobs[i].onDemand)) results[i] = jobs[i].draw();
  };
  std::vector<std::thread> pool;
  // The calling thread works as well, so 8 threads means 7 started here.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  int count = 0;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    auto job = std::make_shared<const ArtJob>(jobs[i]);
    if (describe && job->onDemand) {
      DescribeOnDemand(job, library);
      ++count;
    } else {
      count += TakePictures(job, std::move(results[i]), library);
    }
  }
  return count;
}

int TakePictures(const std::shared_ptr<const ArtJob>& job, std::vector<Picture> pictures, ImageLibrary& library) {
  int count = 0;
  for (Picture& p : pictures) {
    // Drawing the job again gives every picture of it; the one of this name is kept.
    ImageLibrary::Redraw redraw = [job, name = p.name](std::vector<uint8_t>& rgba) {
      for (Picture& again : job->draw())
        if (again.name == name) {
          rgba = std::move(again.rgba);
          return true;
        }
      return false;
    };
    library.SetPixels(p.name, p.width, p.height, std::move(p.rgba), p.info, std::move(redraw));
    ++count;
  }
  return count;
}

void DescribeOnDemand(const std::shared_ptr<const ArtJob>& job, ImageLibrary& library) {
  // The footprint is read unchecked: call this only for a job whose onDemand is set, as RunArtJobs
  // does.
  const PictureFootprint& f = *job->onDemand;
  library.SetOnDemand(job->label, f.width, f.height, f.info, [job](std::vector<uint8_t>& rgba) {
    std::vector<Picture> pictures = job->draw();
    if (pictures.empty()) return false;
    // Only the first picture is used, and the entry goes by the job's label, so an on-demand job
    // must draw one picture of that name.
    rgba = std::move(pictures.front().rgba);
    return true;
  });
}

std::vector<std::string> MenuPictureNames() {
  std::vector<ArtJob> jobs;
  AppendRewardJobs(jobs, 1);
  AppendMenuJobs(jobs, 1);
  std::vector<std::string> names;
  names.reserve(jobs.size());
  for (ArtJob& job : jobs) names.push_back(std::move(job.label));
  return names;
}

// Rotating keeps the other jobs in their order: with jobs a b c d and names d, b the list becomes
// d a b c, then d b a c, and 2 is returned. Names without a job are skipped.
std::size_t MoveToFront(std::vector<ArtJob>& jobs, const std::vector<std::string_view>& names) {
  std::size_t front = 0;
  for (std::string_view name : names) {
    auto it = std::find_if(jobs.begin() + static_cast<std::ptrdiff_t>(front), jobs.end(),
                           [name](const ArtJob& j) { return j.label == name; });
    if (it == jobs.end()) continue;
    std::rotate(jobs.begin() + static_cast<std::ptrdiff_t>(front), it, it + 1);
    ++front;
  }
  return front;
}

int DrawGameArt(ImageLibrary& library, const std::vector<BallTableRow>& balls, int threads, int onlyBall,
                OnDemandArt onDemand, bool withMenus) {
  return RunArtJobs(GameArtJobs(balls, library.pixelScale(), onlyBall, withMenus), library, threads, onDemand);
}

std::vector<const Texture*> BackgroundTiles(ImageLibrary& library) {
  std::vector<const Texture*> tiles;
  for (int i = 0; i < kBackgroundTileCount; ++i) tiles.push_back(&library.Reserve(BackgroundTileName(i)).texture);
  return tiles;
}

}  // namespace zz::art
