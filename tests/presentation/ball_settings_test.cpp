// BallSettings: the ball skin table built into the game, its maintenance operations and the
// reading of table texts.
#include "presentation/ball_settings.h"

#include "engine/core/log.h"
#include "engine/render/image_library.h"
#include "persistence/default_settings.h"
#include "persistence/my_debug.h"
#include "presentation/art/art_names.h"
#include "presentation/art/ball_patterns.h"
#include "presentation/game_colors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zz {
namespace {

// Collects the log while it lives.
struct LogCapture {
  // MyDebug is switched on here because the tests look for text that arrives through the log. The
  // sink in place before is kept in previous, so captures can nest as long as they end in reverse
  // order.
  LogCapture() {
    // The sink holds a pointer to this object, so a capture must stay where it was built while it
    // is installed. Each line is copied into a string because the view need not outlive the call.
    previous = Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
    MyDebug::SetEnabled(true);
  }
  ~LogCapture() {
    MyDebug::SetEnabled(false);
    // Putting the old sink back here, before the members are destroyed, keeps a later log line
    // from being written into a dead vector.
    Log::SetSink(previous);
  }
  // A match anywhere within one line is enough, so prefixes added by the logger do no harm. Text
  // spread over two lines is not found.
  bool Has(std::string_view part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  Log::Sink previous;
  std::vector<std::string> lines;
};

TEST(BallSettingsTest, Tutorial_TheBuiltInSkins) {
  ImageLibrary library;
  BallSettings skins = BallSettings::BuiltIn(library);
  // An assertion rather than an expectation, since balls[0] is read next and a short table would
  // make that read invalid.
  ASSERT_EQ(skins.balls.size(), 44u);

  const BallSetting& classic = skins.balls[0];
  EXPECT_EQ(classic.ballSettingType, BallSettingType::opened);
  EXPECT_EQ(classic.ballBuyType, "opened");
  // The text is RRGGBBAA: FF, 4F, 5E and FF give red 255, green 79, blue 94 and full alpha, each
  // out of 255.
  EXPECT_EQ(classic.ballColor, GameColors::getColorFromHexStr("FF4F5EFF"));
  // The pictures are the library's entries, filled in once the art is drawn.
  EXPECT_EQ(classic.sprite, library.FindSprite(art::BallPictureName(0)));
  EXPECT_EQ(classic.outline, library.FindSprite(art::kBallOutline));

  // The list of unlock types, the remote setting's form, is the built-in default.
  LogCapture log;
  // CreateString returns the list and also logs it, so the capture has to exist before this call.
  EXPECT_EQ(skins.CreateString(), DefaultSettings::ballsType);
  EXPECT_TRUE(log.Has(DefaultSettings::ballsType));
}

TEST(BallSettingsTest, BuiltInTableIsWhole) {
  const std::vector<BallTableRow>& rows = BallSettings::BuiltInTable();
  ASSERT_EQ(rows.size(), 44u);
  std::set<std::string> patterns;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    // A row's globalIndex must equal its position, so inserting or reordering rows means
    // renumbering them.
    EXPECT_EQ(rows[i].globalIndex, static_cast<int>(i));
    EXPECT_NE(art::FindBallPattern(rows[i].pattern), nullptr) << rows[i].pattern;
    // The unlock type is stored twice, as an enum value and as text; this keeps the two from
    // drifting apart.
    EXPECT_EQ(BallSettingTypeName(rows[i].ballSettingType), rows[i].ballBuyType);
    patterns.insert(rows[i].pattern);
  }
  EXPECT_EQ(patterns.size(), rows.size());  // every ball its own design
  // With the rows' patterns all found and all different, an equal count means no pattern is left
  // without a ball.
  EXPECT_EQ(art::BallPatterns().size(), rows.size());
}

// CreateString counts instagramm_1 and instagramm_2 together and logs an error unless the total is
// two. The rows cover totals of 0, 1, 2 and 3. The list is returned in full either way, and an
// empty table gives an empty list plus the error for 0.
TEST(BallSettingsTest, InstagrammCountIsChecked) {
  struct Case {
    std::vector<BallSettingType> types;
    std::string list;
    std::string error;  // empty: none
  };
  using T = BallSettingType;
  const std::vector<Case> cases = {
      {{T::opened, T::coins_300, T::coins_300}, "opened,coins_300,coins_300", "ERROR: 0 BALLS FOR INSTAGRAMM"},
      {{T::opened, T::instagramm_1}, "opened,instagramm_1", "ERROR: 1 BALLS FOR INSTAGRAMM"},
      {{T::instagramm_1, T::video_6, T::instagramm_2}, "instagramm_1,video_6,instagramm_2", ""},
      {{T::instagramm_1, T::instagramm_2, T::instagramm_2}, "instagramm_1,instagramm_2,instagramm_2",
       "ERROR: 3 BALLS FOR INSTAGRAMM"},
      {{}, "", "ERROR: 0 BALLS FOR INSTAGRAMM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    BallSettings skins;
    for (T t : c.types) {
      BallSetting b;
      // Only the enum is set, so the expected list has to be built from it and not from
      // ballBuyType.
      b.ballSettingType = t;
      skins.balls.push_back(b);
    }
    LogCapture log;
    EXPECT_EQ(skins.CreateString(), c.list);
    // With no error expected, the search uses the wording common to all the messages, so a report
    // with any count would fail. Otherwise the exact count and the [white] tag must match.
    if (c.error.empty())
      EXPECT_FALSE(log.Has("BALLS FOR INSTAGRAMM"));
    else
      EXPECT_TRUE(log.Has("[white] " + c.error));
  }
}

TEST(BallSettingsTest, TransferSwapsTwoBalls) {
  BallSettings skins;
  for (int i = 0; i < 4; ++i) {
    BallSetting b;
    // The index marks where each ball started, which makes a move visible later.
    b.globalIndex = i;
    skins.balls.push_back(b);
  }
  skins.from = 1;
  skins.to = 3;
  // Swapping positions 1 and 3 turns the order 0, 1, 2, 3 into 0, 3, 2, 1. The globalIndex travels
  // with its ball and is not renumbered.
  EXPECT_TRUE(skins.Transfer());
  EXPECT_EQ(skins.balls[1].globalIndex, 3);
  EXPECT_EQ(skins.balls[3].globalIndex, 1);
  // Positions outside the table move nothing.
  for (auto [from, to] : {std::pair{0, 4}, std::pair{-1, 2}, std::pair{5, 5}}) {
    // With four balls the valid positions are 0 to 3. The pairs try one past the end, one below
    // zero, and two equal positions that are both outside.
    skins.from = from;
    skins.to = to;
    EXPECT_FALSE(skins.Transfer());
  }
  EXPECT_EQ(skins.balls[0].globalIndex, 0);
  EXPECT_EQ(skins.balls[2].globalIndex, 2);
}

TEST(BallSettingsTest, TypeNamesRoundTrip) {
  // Walking the plain integers requires the enum to run from 0 without gaps, as each value must
  // have a name that parses back to it.
  for (int v = 0; v < kBallSettingTypeCount; ++v) {
    const auto type = static_cast<BallSettingType>(v);
    const std::string_view name = BallSettingTypeName(type);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(ParseBallSettingType(name), type);
  }
  EXPECT_EQ(BallSettingTypeName(BallSettingType::instagramm_2), "instagramm_2");
  // The number itself is pinned, so adding a type ahead of opened fails here.
  EXPECT_EQ(static_cast<int>(BallSettingType::opened), 11);
  // Names must match whole and in the same case: neither a bare prefix nor a capital letter is
  // accepted.
  EXPECT_FALSE(ParseBallSettingType("instagramm"));
  EXPECT_FALSE(ParseBallSettingType("Opened"));
  // 12 lies just past opened, and an unknown value yields an empty name.
  EXPECT_TRUE(BallSettingTypeName(static_cast<BallSettingType>(12)).empty());
}

TEST(BallSettingsTest, BrokenTableTextsAreRefusedWithTheirFault) {
  // One valid ball, from which most broken texts are made by a single change, so each refusal has
  // one cause.
  const std::string good =
      R"({"globalIndex": 0, "name": "A", "pattern": "solid", "colors": ["FFFFFFFF", "000000FF", "FF0000FF"],)"
      R"( "ballColor": "FF0000FF", "backColor": "000000FF", "ballSettingType": "opened", "ballBuyType": "opened"})";
  auto table = [](const std::string& ball) { return R"({"balls": [)" + ball + "]}"; };
  auto with = [&](const std::string& from, const std::string& to) {
    std::string b = good;
    // Only the first occurrence is replaced, and from must occur in good, because replace throws
    // when find returns npos. That is why the colour list case includes the closing bracket:
    // "FF0000FF" alone would not say which place is meant.
    b.replace(b.find(from), from.size(), to);
    return table(b);
  };
  struct Case {
    std::string text;
    std::string error;
  };
  // Each error is a fragment that must appear in the message. Balls are numbered from 0, so an
  // empty object after a valid ball is reported as ball 1, and one bad ball refuses the whole
  // table.
  const std::vector<Case> cases = {
      {"{\"balls\": [", "not valid JSON"},
      {"[]", "no \"balls\" list"},
      {R"({"balls": {}})", "no \"balls\" list"},
      {R"({"balls": []})", "holds no ball"},
      {table("3"), "ball 0: not an object"},
      {table(good + ", {}"), "ball 1: \"globalIndex\" is missing"},
      {with("\"globalIndex\": 0", "\"globalIndex\": \"0\""), "\"globalIndex\" is not a whole number"},
      {with("\"ballColor\": \"FF0000FF\"", "\"ballColor\": \"red\""), "\"ballColor\" is not an RRGGBBAA colour"},
      {with("\"backColor\": \"000000FF\"", "\"backColor\": \"000000\""), "\"backColor\" is not an RRGGBBAA colour"},
      {with("\"FF0000FF\"]", "\"FF0000FF\", \"FF0000FF\"]"), "\"colors\" is not a list of 3"},
      {with("\"ballSettingType\": \"opened\"", "\"ballSettingType\": \"free\""), "\"free\" is not an unlock type"},
      {with("\"name\": \"A\"", "\"name\": \"\""), "\"name\" is not a text"},
      {with(", \"ballBuyType\": \"opened\"", ""), "\"ballBuyType\" is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Two rows are put in beforehand so that a failed parse that cleared or filled the output
    // would show.
    std::vector<BallTableRow> rows(2);
    std::string error;
    EXPECT_FALSE(BallSettings::ParseTable(c.text, rows, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(rows.size(), 2u);  // untouched
  }
  std::vector<BallTableRow> rows;
  std::string error;
  // The unchanged text parses, which proves that the refusals above come from the edits.
  ASSERT_TRUE(BallSettings::ParseTable(table(good), rows, error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].colors[2], Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace zz
