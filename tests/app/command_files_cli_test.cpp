// The files the subcommands are given, through the real binary: every read is bounded (a clear
// error past its stated size, even on an endless device), a folder is refused as a file, an
// output is checked before the work runs, and a picture is written only under a .png name.
#include "app/run_binary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zz::testing {
namespace {

class CommandFilesCliTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.path() + "/" + name; }
  // A file of `bytes` bytes of comment lines (a valid, empty tap file or levels text body).
  std::string CommentFile(const std::string& name, size_t bytes) const {
    std::ofstream out(Path(name), std::ios::binary);
    const std::string line = "# nothing here, only padding to make the file as large as asked\n";
    size_t written = 0;
    for (; written + line.size() <= bytes; written += line.size()) out << line;
    out << std::string(bytes - written, '#');
    return Path(name);
  }
  TempDir dir;
};

struct FileCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* says;  // on standard error
  bool ran;          // the attempt or the drawing ran (it printed its outcome)
};

TEST_F(CommandFilesCliTest, BadInputAndOutputFilesFailAtOnceWithTheirReason) {
  const std::string folder = dir.path();
  const std::string over = CommentFile("over.taps", (size_t{1} << 20) + 1);
  const std::string under = CommentFile("under.taps", (size_t{1} << 20) - 100);
  const std::string noFolder = Path("no/such/folder/out");
  const FileCase cases[] = {
      // Reads: bounded, never a folder.
      {"sim reading an endless device", {"sim", "--level", "2", "--taps", "/dev/zero"}, 1,
       "the tap file /dev/zero is larger than 1 MiB", false},
      {"shot reading an endless device", {"shot", "--scene", "game", "--out", Path("a.png"), "--taps", "/dev/zero"},
       2, "the tap file /dev/zero is larger than 1 MiB", false},
      {"layout reading an endless device", {"layout", "--level", "2", "--levels", "/dev/zero"}, 1,
       "the levels text /dev/zero is larger than 4 MiB", false},
      {"a tap file one byte too large", {"sim", "--level", "2", "--taps", over}, 1, "is larger than 1 MiB", false},
      {"a tap file within the size is read", {"sim", "--level", "2", "--taps", under, "--max-frames", "30"}, 3, "",
       true},
      {"sim given a folder", {"sim", "--level", "2", "--taps", folder}, 1, "is a folder, not a file", false},
      {"shot given a folder", {"shot", "--scene", "game", "--out", Path("b.png"), "--taps", folder}, 2,
       "is a folder, not a file", false},
      {"layout given a folder", {"layout", "--level", "2", "--levels", folder}, 1, "is a folder, not a file", false},
      {"a missing tap file", {"sim", "--level", "2", "--taps", Path("none.taps")}, 1, "cannot read the tap file",
       false},
      // Outputs: checked before the attempt or the drawing runs.
      {"a recording into a missing folder", {"sim", "--level", "2", "--record", noFolder}, 1,
       "cannot write the recording", false},
      {"a recording onto a folder", {"sim", "--level", "2", "--record", folder}, 1, "it is a folder", false},
      {"a start-up report into a missing folder", {"--timings", noFolder + ".json"}, 1,
       "cannot write the start-up report", false},
      {"a shot into a missing folder", {"shot", "--scene", "game", "--out", noFolder + ".png"}, 1,
       "cannot write the picture", false},
      {"a shot named as a JPEG", {"shot", "--scene", "game", "--out", Path("x.jpg")}, 2, "name ending in .png",
       false},
      {"a sheet named as a JPEG", {"art-sheet", "--out", Path("x.jpg")}, 2, "name ending in .png", false},
      {"a shot with no extension", {"shot", "--scene", "test-pattern", "--out", Path("x")}, 2,
       "name ending in .png", false},
      {"a shot in capitals is a PNG", {"shot", "--scene", "test-pattern", "--out", Path("X.PNG")}, 0, "", true},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = RunZigzag(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(!r.out.empty(), c.ran) << r.out;
  }
  // Nothing was left behind by a refused command, not even a file made to try the path.
  for (const char* name : {"a.png", "b.png", "x.jpg", "x"}) EXPECT_FALSE(std::filesystem::exists(Path(name))) << name;
  EXPECT_TRUE(std::filesystem::exists(Path("X.PNG")));
}

TEST_F(CommandFilesCliTest, AnExistingOutputIsKeptUntilTheWorkIsDone) {
  // The check opens an existing file without touching it; a refused run leaves it as it was.
  const std::string record = Path("kept.taps");
  std::ofstream(record) << "100\n";
  const RunResult bad = RunZigzag({"sim", "--level", "2", "--record", record, "--taps", Path("none.taps")});
  EXPECT_EQ(bad.exitCode, 1);
  std::ifstream in(record);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "100\n");
  const RunResult good = RunZigzag({"sim", "--level", "2", "--record", record});
  EXPECT_EQ(good.exitCode, 0) << good.err;
  std::ifstream again(record);
  std::string recorded((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  EXPECT_NE(recorded, "100\n");
}

}  // namespace
}  // namespace zz::testing
