/*
 * Finds font files by name and keeps a small table of them open at the sizes in use. A lookup goes
 * from name to face index, then to the face's file, which is probed once and remembered, and last
 * to an open slot matched by index and size. Faces are appended or replaced in place, so an index
 * stays good for the library's life. A pointer from Get lasts only until its slot is reused, its
 * name is registered again or CloseAll runs.
 */
#include "engine/render/font_library.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace zz {

const std::vector<std::string>& FontLibrary::DefaultFontPaths() {
  static const std::vector<std::string> paths = {
      "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
  };
  return paths;
}

int FontLibrary::BucketSize(float pixels) {
  // Negated so that NaN ends up at the smallest size.
  if (!(pixels > kMinPixelSize)) return kMinPixelSize;
  if (pixels >= kMaxPixelSize) return kMaxPixelSize;
  // Small text in whole pixels; above that whole pixels are finer than the steps.
  if (pixels < 16) return static_cast<int>(std::lround(pixels));
  // Eight steps to each doubling: 48 and 50 both round to step 45, and 2^(45/8) gives 49 for
  // either.
  const float step = std::round(std::log2(pixels) * 8.0f);
  const int size = static_cast<int>(std::lround(std::exp2(step / 8.0f)));
  return std::clamp(size, kMinPixelSize, kMaxPixelSize);
}

FontLibrary::FontLibrary() {
  ttfStarted_ = TTF_Init() == 0;
  if (!ttfStarted_) Log::Warning(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  faces_.push_back({"", DefaultFontPaths(), {}, false});
}

FontLibrary::~FontLibrary() {
  // Fonts have to be closed while SDL_ttf is still running, so before TTF_Quit.
  CloseAll();
  if (ttfStarted_) TTF_Quit();
}

void FontLibrary::CloseAll() {
  for (Open& o : open_) {
    if (o.font) TTF_CloseFont(o.font);
    o = Open{};
  }
}

int FontLibrary::openCount() const {
  return static_cast<int>(std::count_if(open_.begin(), open_.end(), [](const Open& o) { return o.font != nullptr; }));
}

void FontLibrary::Register(std::string name, std::vector<std::string> paths) {
  const int at = FaceIndex(name);
  if (at >= 0) {
    // Slots are matched by face index and size alone, so one left open here would keep serving the
    // old file.
    for (Open& o : open_)
      if (o.face == at && o.font) {
        TTF_CloseFont(o.font);
        o = Open{};
      }
    faces_[static_cast<size_t>(at)] = Face{std::move(name), std::move(paths), {}, false};
    return;
  }
  faces_.push_back({std::move(name), std::move(paths), {}, false});
}

int FontLibrary::FaceIndex(std::string_view name) {
  if (name.empty()) return 0;
  for (size_t i = 1; i < faces_.size(); ++i)
    if (faces_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool FontLibrary::Resolve(Face& face) {
  if (face.tried) return !face.path.empty();
  // Set before the attempt, so a failure is remembered too and the disk is not probed on each
  // lookup. Registering the name again resets it.
  face.tried = true;
  if (!ttfStarted_) return false;
  for (const std::string& candidate : face.candidates) {
    // Opening once tells whether the file is a font SDL_ttf can read.
    if (TTF_Font* probe = TTF_OpenFont(candidate.c_str(), 16)) {
      TTF_CloseFont(probe);
      face.path = candidate;
      return true;
    }
  }
  return false;
}

const std::string& FontLibrary::PathOf(std::string_view name) {
  int at = FaceIndex(name);
  if (at < 0 || !Resolve(faces_[static_cast<size_t>(at)])) at = 0;
  Resolve(faces_[0]);
  return faces_[static_cast<size_t>(at)].path;
}

TTF_Font* FontLibrary::Get(std::string_view name, int pixelSize) {
  int at = FaceIndex(name);
  if (at < 0 || !Resolve(faces_[static_cast<size_t>(at)])) at = 0;
  // A missing default matters only when it is the face needed; a named face that opened is still
  // used.
  if (!Resolve(faces_[0]) && at == 0) {
    if (!warned_) {
      warned_ = true;
      Log::Warning("no font could be opened (install fonts-league-spartan or fonts-dejavu-core); text is not drawn");
    }
    return nullptr;
  }
  const int size = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  ++useClock_;
  Open* oldest = &open_[0];
  for (Open& o : open_) {
    if (o.font && o.face == at && o.size == size) {
      o.lastUse = useClock_;
      return o.font;
    }
    // Once a free slot is found no used one can replace it; otherwise the smallest lastUse wins.
    if (!o.font || (oldest->font && o.lastUse < oldest->lastUse)) oldest = &o;
  }
  if (oldest->font) TTF_CloseFont(oldest->font);
  *oldest = Open{};
  TTF_Font* font = TTF_OpenFont(faces_[static_cast<size_t>(at)].path.c_str(), size);
  // The slot was emptied above, so a failed open leaves it free.
  if (!font) return nullptr;
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  *oldest = Open{at, size, font, useClock_};
  return font;
}

}  // namespace zz
