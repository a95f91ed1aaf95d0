// The player's cloud copy: the record's check (every refusal names its reason), the read's
// bounds against files that are not what they claim, and the atomic write.
#include "persistence/cloud_save.h"
#include "support/test_scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zz {
namespace {

namespace fs = std::filesystem;

// Checks CloudSave at two levels: Parse and ParseEntry on texts alone, then Read and Write against
// a scratch folder. The fixture makes that folder anew for each test and deletes it afterwards.
// Its two helpers reach the record file through plain streams, so a test can plant broken content,
// or compare the bytes afterwards, without relying on the code under test. Bad content is reported
// as Malformed, while a path or file that cannot be read as a record is Unreadable.
class CloudSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = zz::testing::TestScratchDir("zz-cloud");
    // Cleared before use as well as after, since a run that was killed never reaches TearDown and
    // its leftovers would upset the test that lists the folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next Read.
  void WriteRecord(const std::string& text) { std::ofstream(dir / CloudSave::kFileName, std::ios::binary) << text; }
  std::string ReadRecord() const {
    std::ifstream in(dir / CloudSave::kFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir;
};

TEST(CloudRecordTest, ARecordIsCheckedBeforeAnythingUsesIt) {
  struct Row {
    std::string text;
    CloudStatus status;
    std::string why;  // a part of the reason
  };
  // The accepted rows show what is tolerated: level 0, blank or negative entries, a space before a
  // number, unknown keys. Among the refused ones, 18446744073709551615 is the largest unsigned
  // 64-bit value and must not wrap into a small level. Entries count from 1, so the x in 1,x,1 is
  // entry 2, and the space after that 2 in the expected text keeps entry 20 from matching. The
  // 2000 commas make 2001 entries, over the 1024 allowed. The last row is all spaces, yet its
  // reason is the size, so length is checked before the JSON.
  const std::vector<Row> rows = {
      {R"({"UserGameLevel": 12, "UserGameBalls": "1,0,1"})", CloudStatus::Ok, ""},
      {R"({"UserGameLevel": 0, "UserGameBalls": ""})", CloudStatus::Ok, ""},
      {R"({"UserGameLevel": 3, "UserGameBalls": "1,,2, 1,-1", "other": [1]})", CloudStatus::Ok, ""},
      {"", CloudStatus::Malformed, "not valid JSON"},
      {R"({"UserGameLevel": 12, "UserGameBalls": "1,0)", CloudStatus::Malformed, "not valid JSON"},
      {R"([12, "1,0"])", CloudStatus::Malformed, "not a JSON object"},
      {R"({"UserGameBalls": "1"})", CloudStatus::Malformed, "no \"UserGameLevel\""},
      {R"({"UserGameLevel": 1})", CloudStatus::Malformed, "no \"UserGameBalls\""},
      {R"({"UserGameLevel": "12", "UserGameBalls": "1"})", CloudStatus::Malformed, "not a whole number"},
      {R"({"UserGameLevel": 1.5, "UserGameBalls": "1"})", CloudStatus::Malformed, "not a whole number"},
      {R"({"UserGameLevel": -1, "UserGameBalls": "1"})", CloudStatus::Malformed, "outside 0"},
      {R"({"UserGameLevel": 18446744073709551615, "UserGameBalls": "1"})", CloudStatus::Malformed, "outside 0"},
      {R"({"UserGameLevel": 1000001, "UserGameBalls": "1"})", CloudStatus::Malformed, "outside 0"},
      {R"({"UserGameLevel": 1, "UserGameBalls": [1, 0]})", CloudStatus::Malformed, "not a text"},
      {R"({"UserGameLevel": 1, "UserGameBalls": "1,x,1"})", CloudStatus::Malformed, "entry 2 "},
      {R"({"UserGameLevel": 1, "UserGameBalls": "1,99999999999"})", CloudStatus::Malformed, "entry 2 "},
      {R"({"UserGameLevel": 1, "UserGameBalls": ")" + std::string(2000, ',') + "\"}", CloudStatus::Malformed,
       "more than 1024 entries"},
      {std::string(CloudSave::kMaxRecordBytes + 1, ' '), CloudStatus::Malformed, "larger than"},
  };
  for (const Row& r : rows) {
    // Cut to 80 characters so that the very long rows do not flood a failure message.
    SCOPED_TRACE(r.text.substr(0, 80));
    const CloudReadResult got = CloudSave::Parse(r.text);
    EXPECT_EQ(got.status, r.status);
    if (r.status == CloudStatus::Ok) {
      EXPECT_TRUE(got.why.empty());
    } else {
      EXPECT_NE(got.why.find(r.why), std::string::npos) << got.why;
    }
  }
  const CloudReadResult ok = CloudSave::Parse(R"({"UserGameLevel": 12, "UserGameBalls": "1,0,1"})");
  EXPECT_EQ(ok.record.level, 12);
  EXPECT_EQ(ok.record.balls, "1,0,1");
}

TEST(CloudRecordTest, EntriesReadAsWholeNumbersOrNotAtAll) {
  EXPECT_EQ(CloudSave::ParseEntry("1"), 1);
  EXPECT_EQ(CloudSave::ParseEntry(" 1 "), 1);
  EXPECT_EQ(CloudSave::ParseEntry("+1"), 1);
  EXPECT_EQ(CloudSave::ParseEntry("-2"), -2);
  EXPECT_EQ(CloudSave::ParseEntry("01"), 1);
  // 2147483648 is one more than a 32-bit int can hold, so it must give no value instead of
  // wrapping to a negative one.
  for (const char* bad : {"", " ", "1.0", "1x", "x", "2147483648", "--1", "+"})
    EXPECT_FALSE(CloudSave::ParseEntry(bad)) << bad;
}

TEST_F(CloudSaveTest, AWrittenRecordReadsBackAndReplacesTheOldOneWhole) {
  std::string why;
  ASSERT_TRUE(CloudSave::Write(dir.string(), {12, "1,0,1"}, why)) << why;
  CloudReadResult r = CloudSave::Read(dir.string());
  ASSERT_EQ(r.status, CloudStatus::Ok) << r.why;
  EXPECT_EQ(r.record.level, 12);
  EXPECT_EQ(r.record.balls, "1,0,1");
  // The same folder with a slash at its end must lead to the same file: the Read below, given the
  // path without it, has to see level 40.
  ASSERT_TRUE(CloudSave::Write(dir.string() + "/", {40, "1,1"}, why)) << why;
  r = CloudSave::Read(dir.string());
  EXPECT_EQ(r.record.level, 40);
  // Nothing but the record is left in the player's folder.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // A temporary file left behind by the write would appear here as a second name.
  EXPECT_EQ(names, std::vector<std::string>{std::string(CloudSave::kFileName)});
}

TEST_F(CloudSaveTest, WhatTheFolderHoldsDecidesTheAnswerAndNothingIsTouched) {
  EXPECT_EQ(CloudSave::Read("").status, CloudStatus::Off);
  EXPECT_EQ(CloudSave::Read(dir.string()).status, CloudStatus::Missing);
  // A folder that exists without a record is Missing; a folder that does not exist is Unreadable.
  EXPECT_EQ(CloudSave::Read((dir / "gone").string()).status, CloudStatus::Unreadable);

  WriteRecord("not json");
  CloudReadResult r = CloudSave::Read(dir.string());
  EXPECT_EQ(r.status, CloudStatus::Malformed);
  EXPECT_EQ(ReadRecord(), "not json");  // a refused record stays as it was

  WriteRecord(std::string(CloudSave::kMaxRecordBytes + 10, '{'));
  EXPECT_EQ(CloudSave::Read(dir.string()).status, CloudStatus::Malformed);

  // A pipe under the record's name: refused at once instead of waiting for a writer.
  fs::remove(dir / CloudSave::kFileName);
  // Opening a pipe for reading normally blocks until a writer comes, so if Read lost its check
  // this test would hang here, not fail.
  ASSERT_EQ(::mkfifo((dir / CloudSave::kFileName).c_str(), 0600), 0);
  r = CloudSave::Read(dir.string());
  EXPECT_EQ(r.status, CloudStatus::Unreadable);
  EXPECT_NE(r.why.find("not a plain file"), std::string::npos);

  fs::remove(dir / CloudSave::kFileName);
  // POSIX lets a directory be opened read-only, so a successful open alone does not prove that
  // there is a record to read.
  fs::create_directory(dir / CloudSave::kFileName);
  EXPECT_EQ(CloudSave::Read(dir.string()).status, CloudStatus::Unreadable);

  // A file given as the folder.
  std::ofstream(dir / "file") << "x";
  EXPECT_EQ(CloudSave::Read((dir / "file").string()).status, CloudStatus::Unreadable);
}

TEST_F(CloudSaveTest, AFolderThatCannotBeWrittenSaysSoAndKeepsTheRecord) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  WriteRecord(R"({"UserGameLevel": 1, "UserGameBalls": "1"})");
  // Without write permission on the folder nothing can be created or renamed in it, though the
  // existing record could still be overwritten in place. Write must fail here, which a version
  // that wrote straight into the old file would not.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  std::string why;
  EXPECT_FALSE(CloudSave::Write(dir.string(), {5, "1,1"}, why));
  EXPECT_NE(why.find("cannot be written"), std::string::npos) << why;
  // Given back so that TearDown can delete the folder. The checks above are EXPECT, not ASSERT, so
  // this line runs even when they fail.
  fs::permissions(dir, fs::perms::owner_all);
  // Still level 1, not the 5 of the failed write.
  EXPECT_EQ(CloudSave::Read(dir.string()).record.level, 1);
}

}  // namespace
}  // namespace zz
