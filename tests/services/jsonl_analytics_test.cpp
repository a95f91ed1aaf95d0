// JsonlAnalytics: every event, ad revenue and activation becomes one JSON line of events.jsonl,
// written behind the caller and never lost on a normal exit.
#include "services/jsonl_analytics.h"

#include "engine/core/log.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Gives each test its own empty folder and two ways to read the file back: as raw lines, to check
// how records are split, and as parsed JSON, to check their fields.
class JsonlAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-jsonl");
    fs::remove_all(dir);
  }
  void TearDown() override {
    std::error_code ec;
    // One test takes away the write permission, and without it the folder's contents couldn't be
    // deleted. The error code keeps a missing folder from throwing.
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir);
  }
  std::vector<std::string> RawLines() const {
    // A file that doesn't exist gives an empty list, since the first getline already fails.
    std::ifstream in(dir / JsonlAnalytics::kFileName);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Every line parsed; a line that is not JSON fails the test.
  std::vector<Json> Lines() const {
    std::vector<Json> out;
    for (const std::string& line : RawLines()) {
      // The last argument turns exceptions off: bad text gives a discarded value, which the next
      // line reports together with the text itself.
      Json j = Json::parse(line, nullptr, false);
      EXPECT_FALSE(j.is_discarded()) << line;
      out.push_back(j);
    }
    return out;
  }
  fs::path dir;
};

TEST_F(JsonlAnalyticsTest, Tutorial_AnEventBecomesALineOfTheFile) {
  {
    JsonlAnalytics analytics(dir.string());
    analytics.RecordEvent("ContinueComplete_", {{"type", "COINS"}});
  }  // the destructor writes what is queued
  const std::vector<Json> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["kind"], "event");
  EXPECT_EQ(lines[0]["name"], "ContinueComplete_");
  EXPECT_EQ(lines[0]["parameters"], Json({{"type", "COINS"}}));
  const std::string time = lines[0]["time"];
  // The date takes 10 characters, the T one, the time with milliseconds 12 and the Z one, which
  // makes 24.
  EXPECT_EQ(time.size(), 24u);  // 2026-12-23T05:18:20.125Z
  EXPECT_EQ(time.back(), 'Z');
}

TEST_F(JsonlAnalyticsTest, EachKindOfRecordHasItsFields) {
  JsonlAnalytics analytics(dir.string());
  analytics.Activate("5b2e9c41-7d08-4f6a-b3c5-91e04d7a28f6", true);
  analytics.RecordEvent("Notifications_Ask", {});
  analytics.RecordEvent("LevelWin_", {{"level", "12"}, {"ball", "3"}});
  analytics.ReportAdRevenue(0.01, "USD");
  // JSON has no way to write NaN, so the amount is expected as null and the line stays valid.
  analytics.ReportAdRevenue(std::nan(""), "USD");
  // The object is still alive here, so its destructor hasn't written the queue yet. Without the
  // flush the file could be read too early.
  analytics.Flush();
  const std::vector<Json> lines = Lines();
  ASSERT_EQ(lines.size(), 5u);
  struct Expect {
    const char* kind;
    Json fields;  // beside "time" and "kind"
  };
  // JSON objects compare by key, so the order of parameters doesn't matter: "level" was sent
  // before "ball" and is listed after it here.
  const Expect expected[] = {
      {"activation", {{"update", true}}},
      {"event", {{"name", "Notifications_Ask"}, {"parameters", Json::object()}}},
      {"event", {{"name", "LevelWin_"}, {"parameters", {{"ball", "3"}, {"level", "12"}}}}},
      {"ad_revenue", {{"amount", 0.01}, {"currency", "USD"}}},
      {"ad_revenue", {{"amount", nullptr}, {"currency", "USD"}}},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    // Works on a copy so that the two common fields can be taken out and the rest compared as a
    // whole. A field too many fails as surely as a missing one.
    Json rest = lines[i];
    EXPECT_EQ(rest["kind"], expected[i].kind);
    EXPECT_TRUE(rest.contains("time"));
    rest.erase("kind");
    rest.erase("time");
    EXPECT_EQ(rest, expected[i].fields);
  }
  EXPECT_TRUE(analytics.activated());
  EXPECT_EQ(RawLines()[0].find("5b2e9c41"), std::string::npos);  // the key is never written
}

TEST_F(JsonlAnalyticsTest, HostileTextStaysOneValidLine) {
  JsonlAnalytics analytics(dir.string());
  // Two kinds of broken UTF-8: C3 starts a two-byte character but its second byte is missing, and
  // FF can't occur in UTF-8 at all.
  const std::string broken = std::string("caf\xC3", 4) + "\xFF";
  analytics.RecordEvent("two\nlines\"quoted\"", {{broken, "tab\tand\x01"}, {"ok", broken}});
  analytics.Flush();
  const std::vector<std::string> raw = RawLines();
  // The name contains a line break. Unless it is escaped, the record would be split over two lines
  // of the file.
  ASSERT_EQ(raw.size(), 1u);
  const Json line = Json::parse(raw[0]);
  EXPECT_EQ(line["name"], "two\nlines\"quoted\"");
  EXPECT_EQ(line["parameters"]["ok"], "caf\xEF\xBF\xBD\xEF\xBF\xBD");  // U+FFFD for each bad byte
}

TEST_F(JsonlAnalyticsTest, ALineCutByAnEarlierCrashIsEndedFirst) {
  // The folder is created by hand because an ofstream makes the file but not the folder.
  fs::create_directories(dir);
  {
    std::ofstream earlier(dir / JsonlAnalytics::kFileName);
    // The second record stops in the middle of its time and has no line break, as after a crash
    // while writing.
    earlier << "{\"time\":\"2026-01-01T00:00:00.000Z\",\"kind\":\"event\",\"name\":\"A\",\"parameters\":{}}\n"
            << "{\"time\":\"2026-01-01T00:00:01.0";
  }
  {
    JsonlAnalytics analytics(dir.string());
    analytics.RecordEvent("B", {});
  }
  const std::vector<std::string> raw = RawLines();
  // Event B must start on a line of its own. Appended straight to the cut record it would be
  // unreadable too, and there would be two lines instead of three.
  ASSERT_EQ(raw.size(), 3u);
  EXPECT_EQ(Json::parse(raw[0])["name"], "A");  // kept
  EXPECT_TRUE(Json::parse(raw[1], nullptr, false).is_discarded());  // the cut one, on its own
  EXPECT_EQ(Json::parse(raw[2])["name"], "B");
}

TEST_F(JsonlAnalyticsTest, LinesFromManyThreadsAreAllKept) {
  constexpr int kThreads = 4, kEach = 500;
  {
    JsonlAnalytics analytics(dir.string());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&analytics, t] {
        for (int i = 0; i < kEach; ++i)
          analytics.RecordEvent("E", {{"thread", std::to_string(t)}, {"i", std::to_string(i)}});
      });
    // The threads use the analytics object by reference, so they must end before the block does
    // and destroys it.
    for (auto& thread : threads) thread.join();
  }
  const std::vector<Json> lines = Lines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kEach));
  // Lines of different threads may be mixed, so each thread has its own counter: the lines of
  // thread 2 must carry i = 0, 1, 2 and so on, whatever stands between them.
  std::vector<int> next(kThreads, 0);  // each thread's lines keep their order
  for (const Json& line : lines) {
    const int t = std::stoi(line["parameters"]["thread"].get<std::string>());
    EXPECT_EQ(std::stoi(line["parameters"]["i"].get<std::string>()), next[t]++);
  }
}

TEST_F(JsonlAnalyticsTest, AFolderThatCannotBeWrittenDropsTheLinesWithOneWarning) {
  if (::geteuid() == 0) {
    // Root writes anywhere; a file in place of the folder stops it just the same.
    fs::create_directories(dir.parent_path());
    std::ofstream(dir.string()) << "not a folder";
  } else {
    fs::create_directories(dir);
    // Read and execute still let the folder be opened and listed, but no file can be created in
    // it.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  }
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Warning) warnings.emplace_back(text);
  });
  {
    JsonlAnalytics analytics(dir.string());
    analytics.RecordEvent("A", {});
    // Flushing after each event makes two separate failed writes. The single warning at the end
    // then shows that it isn't repeated, and the flush must return even though nothing can be
    // written.
    analytics.Flush();
    analytics.RecordEvent("B", {});
    analytics.Flush();
    EXPECT_EQ(analytics.written(), 0u);
    EXPECT_EQ(analytics.dropped(), 2u);
  }
  // The sink refers to the local list of warnings, so it is removed before that list goes away.
  Log::SetSink(nullptr);
  EXPECT_EQ(warnings.size(), 1u);
  // Removes either form of the obstacle, since fs::remove deletes a plain file as well as an empty
  // folder.
  fs::remove(dir);
}

TEST_F(JsonlAnalyticsTest, ApiKeysHaveTheUsualForm) {
  const char* good[] = {"5b2e9c41-7d08-4f6a-b3c5-91e04d7a28f6", "00000000-0000-0000-0000-000000000000"};
  // Each entry breaks one rule: empty, upper case, one character short, an underscore in place of
  // a dash, one character too many, and a z among the hex digits.
  const char* bad[] = {"", "5B2E9C41-7D08-4F6A-B3C5-91E04D7A28F6", "5b2e9c41-7d08-4f6a-b3c5-91e04d7a28f",
                       "5b2e9c41_7d08-4f6a-b3c5-91e04d7a28f6", "5b2e9c41-7d08-4f6a-b3c5-91e04d7a28f6x",
                       "zb2e9c41-7d08-4f6a-b3c5-91e04d7a28f6"};
  for (const char* key : good) EXPECT_TRUE(JsonlAnalytics::IsApiKey(key)) << key;
  for (const char* key : bad) EXPECT_FALSE(JsonlAnalytics::IsApiKey(key)) << key;
}

}  // namespace
}  // namespace zz
