// The commands on a data folder that is read-only or full: reads work, and a change that could
// not be saved is never reported as done, in the message or in the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/run_binary.h"
#include "support/scratch_mount.h"

namespace zz::testing {
namespace {

RunResult In(const test::ScratchMount& disk, std::vector<std::string> args) {
  args.insert(args.begin(), {"--data-dir", disk.path()});
  return RunZigzag(args);
}

TEST(StoreTroubleCliTest, Tutorial_AReadOnlyDataFolderIsReadByPrefsGet) {
  test::ScratchMount disk(1 << 20);
  if (!disk.available()) GTEST_SKIP() << disk.why();
  ASSERT_EQ(In(disk, {"prefs", "set-int", "kgcc", "42"}).exitCode, 0);
  ASSERT_TRUE(disk.SetReadOnly(true));
  RunResult get = In(disk, {"prefs", "get", "kgcc"});
  EXPECT_EQ(get.exitCode, 0) << get.err;
  EXPECT_EQ(get.out, "42\n");
}

TEST(StoreTroubleCliTest, EachCommandOnAReadOnlyOrFullFolder) {
  struct Case {
    const char* name;
    bool readOnly;  // else full
    std::vector<std::string> args;
    int exitCode;
    const char* out;  // a part of stdout, or "" for none wanted
    const char* err;  // a part of stderr, or "" for none wanted
  };
  const Case cases[] = {
      {"dump, read-only", true, {"prefs", "dump"}, 0, "des\tkgcc\t42\t", ""},
      {"get, full", false, {"prefs", "get", "kgcc"}, 0, "42\n", ""},
      {"set, read-only", true, {"prefs", "set-int", "kgcc", "7"}, 1, "", "nothing was changed"},
      {"set, full", false, {"prefs", "set-string", "big", std::string(100 * 1024, 'x')}, 1, "", "nothing was changed"},
      {"reset, read-only", true, {"prefs", "reset"}, 1, "", "nothing was changed"},
      {"sim, full", false, {"sim", "--level", "2", "--max-frames", "200"}, 1, "level 2: unfinished",
       "could not be saved"},
      {"sim, read-only", true, {"sim", "--level", "2", "--max-frames", "200"}, 1, "level 2: unfinished",
       "could not be saved"},
      {"gift, read-only", true, {"gift", "--hosts", ""}, 0, "gift: ", ""},
      {"gift collected, read-only", true, {"gift", "--hosts", "", "--collect"}, 1, "", "could not be saved"},
      {"gift collected, full", false, {"gift", "--hosts", "", "--collect"}, 1, "", "could not be saved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchMount disk(512 * 1024);
    if (!disk.available()) GTEST_SKIP() << disk.why();
    ASSERT_EQ(In(disk, {"prefs", "set-int", "kgcc", "42"}).exitCode, 0);
    if (c.readOnly) {
      ASSERT_TRUE(disk.SetReadOnly(true));
    } else {
      disk.Fill();
    }

    RunResult r = In(disk, c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;

    // Whatever the command tried, the stored progress is as it was, and nothing went aside.
    disk.SetReadOnly(false);
    disk.FreeFill();
    EXPECT_EQ(In(disk, {"prefs", "get", "kgcc"}).out, "42\n");
    EXPECT_EQ(In(disk, {"prefs", "dump"}).out.find("big"), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(disk.path())) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
}  // namespace zz::testing
