/*
 * Turns the ball table's JSON text into checked rows, and the rows into skins that point at
 * pictures in the image library. Reading is all or nothing: the first bad field ends it with a
 * message, and the caller's rows change only after the whole list has passed. The finished skins
 * then supply the list of type names and, through the stored skin number, the colours handed to
 * the live colour manager.
 */
#include "presentation/ball_settings.h"

#include "engine/core/log.h"
#include "engine/render/image_library.h"
#include "persistence/data_manager.h"
#include "persistence/my_debug.h"
#include "presentation/art/art_names.h"
#include "presentation/color_manager.h"
#include "presentation/game_colors.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace zz {

extern const unsigned char kBallsJson[];
extern const unsigned long kBallsJsonSize;

namespace {

// The order must match the enumeration's values, since both lookups below convert between position
// and value by a plain cast: position 4 is "video_6" and BallSettingType::video_6 is 4.
constexpr std::string_view kTypeNames[kBallSettingTypeCount] = {
    "coins_300", "coins_600", "coins_800", "coins_1000",   "video_6",      "video_8",
    "video_10",  "video_12",  "subscription", "instagramm_1", "instagramm_2", "opened"};

std::string BallError(std::size_t index, std::string_view what) {
  std::string e = "ball ";
  e.append(std::to_string(index)).append(": ").append(what);
  return e;
}

// Exactly eight characters are required before the conversion is tried, so "FF0000" without its
// alpha pair fails. `out` is written on success only.
bool ReadColor(const nlohmann::json& j, Color& out) {
  if (!j.is_string()) return false;
  const std::string& text = j.get_ref<const std::string&>();
  if (text.size() != 8) return false;
  auto c = GameColors::TryColorFromHexStr(text);
  if (!c) return false;
  out = *c;
  return true;
}

// Stops at the first fault with `error` set. By then `row` may be partly filled, so the caller has
// to drop it when this returns false.
bool ReadRow(const nlohmann::json& b, std::size_t index, BallTableRow& row, std::string& error) {
  if (!b.is_object()) {
    error = BallError(index, "not an object");
    return false;
  }
  // The three helpers set `error` themselves, which lets the code below simply return false. The
  // pointer returned here refers into `b` and is good only as long as the parsed document lives.
  auto field = [&](const char* key) -> const nlohmann::json* {
    auto it = b.find(key);
    if (it == b.end()) {
      error = BallError(index, std::string("\"") + key + "\" is missing");
      return nullptr;
    }
    return &*it;
  };
  auto text = [&](const char* key, std::string& out) {
    const nlohmann::json* j = field(key);
    if (!j) return false;
    // The type test has to come first, because get_ref throws when the value is not a string.
    if (!j->is_string() || j->get_ref<const std::string&>().empty()) {
      error = BallError(index, std::string("\"") + key + "\" is not a text");
      return false;
    }
    out = j->get<std::string>();
    return true;
  };
  auto colour = [&](const char* key, Color& out) {
    const nlohmann::json* j = field(key);
    if (!j) return false;
    if (!ReadColor(*j, out)) {
      error = BallError(index, std::string("\"") + key + "\" is not an RRGGBBAA colour");
      return false;
    }
    return true;
  };

  const nlohmann::json* gi = field("globalIndex");
  if (!gi) return false;
  // A number written with a fraction, such as 3.0, is stored as floating point and is turned down
  // here too.
  if (!gi->is_number_integer()) {
    error = BallError(index, "\"globalIndex\" is not a whole number");
    return false;
  }
  row.globalIndex = gi->get<int>();
  if (!text("name", row.name) || !text("pattern", row.pattern)) return false;
  const nlohmann::json* colors = field("colors");
  if (!colors) return false;
  if (!colors->is_array() || colors->size() != row.colors.size()) {
    error = BallError(index, "\"colors\" is not a list of 3 RRGGBBAA colours");
    return false;
  }
  for (std::size_t i = 0; i < row.colors.size(); ++i) {
    if (!ReadColor((*colors)[i], row.colors[i])) {
      error = BallError(index, "\"colors\" is not a list of 3 RRGGBBAA colours");
      return false;
    }
  }
  if (!colour("ballColor", row.ballColor) || !colour("backColor", row.backColor)) return false;
  std::string type;
  if (!text("ballSettingType", type)) return false;
  auto parsed = ParseBallSettingType(type);
  if (!parsed) {
    error = BallError(index, "\"ballSettingType\" \"" + type + "\" is not an unlock type");
    return false;
  }
  row.ballSettingType = *parsed;
  // This token is checked for being a non-empty text and nothing more; unlike ballSettingType, it
  // is not matched against the known names.
  return text("ballBuyType", row.ballBuyType);
}

}  // namespace

std::string_view BallSettingTypeName(BallSettingType type) {
  const int v = static_cast<int>(type);
  return v >= 0 && v < kBallSettingTypeCount ? kTypeNames[v] : std::string_view();
}

std::optional<BallSettingType> ParseBallSettingType(std::string_view name) {
  for (int i = 0; i < kBallSettingTypeCount; ++i)
    if (kTypeNames[i] == name) return static_cast<BallSettingType>(i);
  return std::nullopt;
}

// Both positions are tested before anything moves. Equal positions inside the table count as
// success and leave the order as it was.
bool BallSettings::Transfer() {
  const int n = static_cast<int>(balls.size());
  if (from < 0 || to < 0 || from >= n || to >= n) return false;
  std::swap(balls[from], balls[to]);
  return true;
}

// A type outside the enumeration adds an empty entry, so the commas still line up with the table
// positions. The count matches on part of the name, so instagramm_1 and instagramm_2 both add to
// it.
std::string BallSettings::CreateString() const {
  std::string list;
  int instagramm = 0;
  for (std::size_t i = 0; i < balls.size(); ++i) {
    const std::string_view name = BallSettingTypeName(balls[i].ballSettingType);
    if (i > 0) list.push_back(',');
    list.append(name);
    if (name.find("instagramm") != std::string_view::npos) ++instagramm;
  }
  Log::Info(list);
  if (instagramm != 2)
    MyDebug::White("ERROR: " + std::to_string(instagramm) + " BALLS FOR INSTAGRAMM");
  return list;
}

void BallSettings::ApplyColor() const {
  ColorManager* cm = ColorManager::instance.get();
  if (!cm || balls.empty()) return;
  int skin = DataManager::instance()->curSkin;
  // The fallback applies to this call's colours; the stored curSkin is not corrected. With 10
  // balls, a stored 12 shows the colours of ball 0.
  if (skin < 0 || skin >= static_cast<int>(balls.size())) skin = 0;
  cm->SetColor(balls[skin].ballColor, balls[skin].backColor);
}

// Rows gather in a local list and are moved out at the end, so a fault in a later row leaves the
// caller's data alone. `colorsTable` is likewise written only once every row has passed. Ball
// numbers in messages count from 0: a fault in the second row reads "ball 1: ...".
bool BallSettings::ParseTable(std::string_view json, std::vector<BallTableRow>& rows,
                              std::string& error, std::string* colorsTable) {
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "the ball table is not valid JSON";
    return false;
  }
  // The document is const, and indexing a const object with an absent key is undefined, so
  // contains must be tested before the lookup.
  if (!doc.is_object() || !doc.contains("balls") || !doc["balls"].is_array()) {
    error = "the ball table has no \"balls\" list";
    return false;
  }
  const nlohmann::json& list = doc["balls"];
  if (list.empty()) {
    error = "the ball table holds no ball";
    return false;
  }
  std::vector<BallTableRow> read;
  read.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    BallTableRow row;
    if (!ReadRow(list[i], i, row, error)) return false;
    read.push_back(std::move(row));
  }
  if (colorsTable) {
    auto it = doc.find("colorsTable");
    *colorsTable = it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
  }
  rows = std::move(read);
  return true;
}

std::string_view BallSettings::BuiltInTableText() {
  // The length is passed explicitly, so the text needs no terminating zero.
  return std::string_view(reinterpret_cast<const char*>(kBallsJson), kBallsJsonSize);
}

const std::vector<BallTableRow>& BallSettings::BuiltInTable() {
  // The function-local static runs the parse on the first call. If it fails, the error is logged
  // once and the empty list stays for the rest of the run.
  static const std::vector<BallTableRow> rows = [] {
    std::vector<BallTableRow> r;
    std::string error;
    if (!ParseTable(BuiltInTableText(), r, error)) Log::Error("Built-in ball table: " + error);
    return r;
  }();
  return rows;
}

BallSettings BallSettings::FromTable(const std::vector<BallTableRow>& rows, ImageLibrary& library) {
  BallSettings s;
  s.balls.reserve(rows.size());
  const Sprite* outline = &library.Reserve(art::kBallOutline).sprite;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const BallTableRow& row = rows[i];
    BallSetting b;
    // The picture is chosen by the row's position, not by its globalIndex, so reordering rows
    // changes which picture each one gets. The skins keep bare pointers into the library, whose
    // entries must therefore outlive them.
    b.sprite = &library.Reserve(art::BallPictureName(static_cast<int>(i))).sprite;
    b.outline = outline;
    b.ballColor = row.ballColor;
    b.backColor = row.backColor;
    b.globalIndex = row.globalIndex;
    b.ballBuyType = row.ballBuyType;
    b.ballSettingType = row.ballSettingType;
    s.balls.push_back(std::move(b));
  }
  return s;
}

BallSettings BallSettings::BuiltIn(ImageLibrary& library) { return FromTable(BuiltInTable(), library); }

}  // namespace zz
