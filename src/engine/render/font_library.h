// FontLibrary: the game's fonts over SDL2_ttf, found by path. A font name maps to a list of
// candidate files; the first that opens is used. The default font is League Spartan Bold
// (fonts-league-spartan) with DejaVu Sans Bold as the fall-back; an unknown name, or a name whose
// files do not open, gets the default. When no file opens at all, text is simply not drawn
// (said once in the log): the game never fails to start for a font.
//
//   FontLibrary fonts;
//   fonts.Register("title", {"/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf"});
//   TTF_Font* f = fonts.Get("title", 48);     // 48 pixels to the em; null when nothing opens
//
// Open fonts are kept per size in a small fixed table (least recently used one closed first).
#pragma once

#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

class FontLibrary {
 public:
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 512;
  static constexpr int kMaxOpenFonts = 24;

  // The default candidates, best first.
  static const std::vector<std::string>& DefaultFontPaths();
  // The size to render text of `pixels` to the em at: whole pixels below 16, above that one of
  // a series of sizes about 9 % apart, so text whose size animates reuses a few renderings.
  // Within kMin/kMaxPixelSize.
  static int BucketSize(float pixels);

  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Names a font; a name registered again gets the new candidates (the empty name: the
  // default font's).
  void Register(std::string name, std::vector<std::string> paths);
  // The font `name` (empty or unknown: the default) at `pixelSize` pixels to the em (clamped);
  // null when neither it nor the default opens.
  TTF_Font* Get(std::string_view name, int pixelSize);
  // The file the font `name` (empty: the default) comes from; empty when none opens.
  const std::string& PathOf(std::string_view name);
  // False when not even the default font opens.
  bool available() { return !PathOf({}).empty(); }
  // Closes every open font (and its glyph cache); the next Get opens the one it needs again.
  void CloseAll();
  int openCount() const;

 private:
  struct Face {
    std::string name;
    std::vector<std::string> candidates;
    std::string path;   // the candidate that opened
    bool tried = false;
  };
  struct Open {
    int face = -1;
    int size = 0;
    TTF_Font* font = nullptr;
    uint64_t lastUse = 0;
  };
  int FaceIndex(std::string_view name);
  // Resolves the face's file; false when none of its candidates opens.
  bool Resolve(Face& face);

  std::vector<Face> faces_;  // [0] is the default
  std::array<Open, kMaxOpenFonts> open_{};
  uint64_t useClock_ = 0;
  bool ttfStarted_ = false;
  bool warned_ = false;
};

}  // namespace zz
