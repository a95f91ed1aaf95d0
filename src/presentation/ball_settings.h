// BallSettings: the ball skin table. Each skin has its picture and store outline, the theme
// colours it brings (accent and background bottom) and its unlock type. The table's text is
// assets/balls.json, built into the game; the pictures come from the image library (drawn at
// start-up by the art, see presentation/art/ball_art.h).
//
//   BallSettings skins = BallSettings::BuiltIn(ImageLibrary::Main());
//   const BallSetting& ball = skins.balls[dm->curSkin];
//   icon->sprite = ball.sprite;
//   skins.ApplyColor();                 // the selected ball's colours become the theme
//   std::string list = skins.CreateString();  // "opened,coins_300,...", the remote list's form
#pragma once

#include "engine/core/math.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zz {

class ImageLibrary;
struct Sprite;

// The unlock type; the names are the tokens of the ball types list.
enum class BallSettingType : int32_t {
  coins_300 = 0,
  coins_600 = 1,
  coins_800 = 2,
  coins_1000 = 3,
  video_6 = 4,
  video_8 = 5,
  video_10 = 6,
  video_12 = 7,
  subscription = 8,  // available without unlocking, like opened
  instagramm_1 = 9,  // the two social-page balls: shown as "FREE", never made owned by play
  instagramm_2 = 10,
  opened = 11,
};
inline constexpr int kBallSettingTypeCount = 12;

// "coins_300" ... "opened"; "" for a value outside the enumeration.
std::string_view BallSettingTypeName(BallSettingType type);
// The type of a token; empty for an unknown one.
std::optional<BallSettingType> ParseBallSettingType(std::string_view name);

struct BallSetting {
  const Sprite* sprite = nullptr;   // the ball, in play and in the store
  const Sprite* outline = nullptr;  // the store's outline around it
  Color ballColor;                  // theme accent when this ball is selected
  Color backColor;                  // background bottom colour when it is selected
  int globalIndex = 0;              // the ball's number; not read by game logic
  // Unlock kind and amount, "coins_300", "video_6", "opened" ...; replaced at start-up from
  // the remote ball types list and read by the store.
  std::string ballBuyType;
  BallSettingType ballSettingType = BallSettingType::opened;
};

// One row of the table text: the skin's record and what its picture is drawn from.
struct BallTableRow {
  int globalIndex = 0;
  std::string name;                 // shown to authors only
  std::string pattern;              // the picture's design ("solid", "stripes", ...)
  std::array<Color, 3> colors{};    // the picture's main, second and detail colours
  Color ballColor;
  Color backColor;
  BallSettingType ballSettingType = BallSettingType::opened;
  std::string ballBuyType;
};

class BallSettings {
 public:
  // The two positions Transfer swaps (table maintenance).
  int from = 0;
  int to = 0;
  // A colour table kept with the skins for the authors; the game does not read it.
  std::string colorsTable;
  // In store order: index = skin number.
  std::vector<BallSetting> balls;

  // Swaps balls[from] and balls[to]; false (nothing moved) when either is outside the table.
  bool Transfer();
  // The names of every ball's type in table order joined by "," (the remote "BallsTypes" form),
  // written to the log; when the table does not hold exactly two "instagramm" balls it also says
  // "ERROR: <count> BALLS FOR INSTAGRAMM" through MyDebug::White.
  std::string CreateString() const;
  // The selected ball's (DataManager curSkin) colours become the theme of the live colour
  // manager. A stored skin outside the table counts as skin 0; without a colour manager or
  // balls nothing happens.
  void ApplyColor() const;

  // --- the table text ---
  // Reads a table: {"balls": [{"globalIndex", "name", "pattern", "colors": [3 x "RRGGBBAA"],
  // "ballColor", "backColor", "ballSettingType", "ballBuyType"}, ...]} (an optional
  // "colorsTable" text). On failure `error` says which ball and field, and `rows` is untouched.
  static bool ParseTable(std::string_view json, std::vector<BallTableRow>& rows, std::string& error,
                         std::string* colorsTable = nullptr);
  // assets/balls.json as built into the game.
  static std::string_view BuiltInTableText();
  // The built-in table, read once.
  static const std::vector<BallTableRow>& BuiltInTable();

  // Skins from table rows; pictures are the library's entries BallPictureName(i) and
  // BallOutlineName (reserved when not drawn yet, so they fill in once the art is drawn).
  static BallSettings FromTable(const std::vector<BallTableRow>& rows, ImageLibrary& library);
  static BallSettings BuiltIn(ImageLibrary& library);
};

}  // namespace zz
