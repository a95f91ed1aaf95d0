// The cipher keys are build settings; the configure step refuses malformed and weak ones, and
// never prints the value it refused (the keys are secrets of the build). Each case configures the
// project into a scratch folder with one setting overridden and expects the configure to fail.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zz {
namespace {

struct Configure {
  int exitCode = -1;
  std::string output;
};

Configure RunConfigure(const std::string& define) {
  char scratch[] = "/tmp/zz_build_settings_XXXXXX";
  EXPECT_NE(mkdtemp(scratch), nullptr);
  const std::string command = "cmake -S '" ZIGZAG_SOURCE_DIR "' -B '" + std::string(scratch) +
                              "' -DZIGZAG_TESTS=OFF -DZIGZAG_BENCH=OFF '-D" + define + "' 2>&1";
  Configure result;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::remove_all(scratch);
  return result;
}

TEST(BuildSettingsTest, Tutorial_AWeakDesKeyFailsTheConfigure) {
  Configure c = RunConfigure("ZIGZAG_DES_KEY_HEX=0101010101010101");
  EXPECT_NE(c.exitCode, 0);
  EXPECT_NE(c.output.find("ZIGZAG_DES_KEY_HEX is a weak or semi-weak DES key"), std::string::npos)
      << c.output;
}

TEST(BuildSettingsTest, MalformedAndWeakKeysFailWithoutShowingTheValue) {
  struct Case {
    const char* setting;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      // Weak with the other parity bits, and a semi-weak one in lower case.
      {"ZIGZAG_DES_KEY_HEX", "E1E1E1E1F0F0F0F0", "weak or semi-weak"},
      {"ZIGZAG_DES_KEY_HEX", "01fe01fe01fe01fe", "weak or semi-weak"},
      {"ZIGZAG_DES_KEY_HEX", "70A26E160E7A25F", "16 hexadecimal digits"},
      {"ZIGZAG_DES_KEY_HEX", "70A26E160E7A25FG", "16 hexadecimal digits"},
      {"ZIGZAG_DES_IV_HEX", "5F906D87ACD7030303", "16 hexadecimal digits"},
      {"ZIGZAG_AES_KEY", "Q63VulfB8MKwN5ic1q80PSy2C42WjLL", "32 ASCII letters and digits"},
      {"ZIGZAG_AES_KEY", "Q63VulfB8MKwN5ic1q80PSy2C42WjLL!", "32 ASCII letters and digits"},
  };
  for (const Case& c : cases) {
    Configure r = RunConfigure(std::string(c.setting) + "=" + c.value);
    EXPECT_NE(r.exitCode, 0) << c.setting << "=" << c.value;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find(c.value), std::string::npos) << "the value was shown:\n" << r.output;
  }
}

}  // namespace
}  // namespace zz
