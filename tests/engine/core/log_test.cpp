// The log: standard error hears warnings and errors, and the notes only in a verbose run; a
// sink hears everything.
#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zz {
namespace {

// What `write` puts on standard error.
template <class Write>
std::string StandardErrorOf(Write write) {
  // mkstemp writes the name it picks over the six X's, so this has to be a writable array; the
  // same name is read and unlinked below.
  char path[] = "/tmp/zigzag-log-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  std::fflush(stderr);
  // Keeps the real standard error open under another number while descriptor 2 points at the file.
  // Without it nothing could put the terminal back afterwards.
  const int saved = dup(2);
  dup2(fd, 2);
  write();
  // Pushes out what `write` left in the buffer while descriptor 2 is still the file.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(fd);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  unlink(path);
  return text.str();
}

TEST(LogTest, NotesReachTheTerminalOnlyInAVerboseRun) {
  struct Case {
    bool verbose;
    const char* expected;
  };
  const Case cases[] = {
      {false, "zigzag: warning: running low\nzigzag: error: gone wrong\n"},
      {true, "zigzag: a note\nzigzag: warning: running low\nzigzag: error: gone wrong\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verbose);
    Log::SetVerbose(c.verbose);
    const std::string err = StandardErrorOf([] {
      Log::Info("a note");
      Log::Warning("running low");
      Log::Error("gone wrong");
    });
    EXPECT_EQ(err, c.expected);
  }
  // The flag belongs to the whole program, so it would outlast this test.
  Log::SetVerbose(false);
}

TEST(LogTest, ASinkHearsEveryLevelWhateverTheTerminalShows) {
  Log::SetVerbose(false);
  std::vector<std::string> heard;
  // The sink holds `heard` by reference, so it is taken out again before `heard` goes away.
  Log::SetSink([&](LogLevel, std::string_view text) { heard.emplace_back(text); });
  Log::Info("a note");
  Log::Warning("running low");
  Log::SetSink(nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"a note", "running low"}));
}

}  // namespace
}  // namespace zz
