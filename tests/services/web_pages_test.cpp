// WebPages: the privacy policy, the terms of use and the store page open in the browser, and
// nothing but plain http(s) addresses is ever handed to the system.
#include "services/web_pages.h"

#include "build_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zz {
namespace {

// Keeps each url it is given in call order and returns the preset answer, so a test can see what
// would reach the system without starting a browser.
class RecordingOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return answer;
  }
  bool answer = true;
  std::vector<std::string> opened;
};

class WebPagesTest : public ::testing::Test {
 protected:
  // WebPages takes the opener through a static setter, so the setting would outlast the test.
  // TearDown resets it before the fixture, which owns the opener, is destroyed.
  void SetUp() override { WebPages::SetOpener(&opener); }
  void TearDown() override { WebPages::SetOpener(nullptr); }
  RecordingOpener opener;
};

TEST_F(WebPagesTest, Tutorial_OpenThePrivacyPolicy) {
  EXPECT_TRUE(WebPages::Open(WebPages::Page::PrivacyPolicy));
  EXPECT_EQ(opener.opened, std::vector<std::string>{std::string(build::kWebPagesHost) + "/privacy_policy.html"});
}

TEST_F(WebPagesTest, EachPageHasItsAddress) {
  EXPECT_EQ(WebPages::Address(WebPages::Page::TermsOfUse),
            std::string(build::kWebPagesHost) + "/tmp/privacy_and_terms/terms.html");
  EXPECT_EQ(WebPages::Address(WebPages::Page::StorePage), build::kStorePageUrl);
  for (auto page : {WebPages::Page::PrivacyPolicy, WebPages::Page::TermsOfUse, WebPages::Page::StorePage})
    EXPECT_TRUE(WebPages::IsWebAddress(WebPages::Address(page)));
  // Open records the url before it returns the answer, so a refused page still counts as one
  // entry. The size of 1 below also shows that Address and IsWebAddress opened nothing.
  opener.answer = false;  // the system refused
  EXPECT_FALSE(WebPages::Open(WebPages::Page::StorePage));
  EXPECT_EQ(opener.opened.size(), 1u);
}

TEST(WebAddressTest, OnlyPlainHttpAddressesPass) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The scheme passes in either case, and a port, query and fragment are allowed. A missing host
  // (":80/"), a colon without a port ("host:/x"), and a space, control character or non-ASCII byte
  // each make the address fail.
  const Case cases[] = {
      {"https://example.com", true},
      {"http://example.com/privacy_policy.html", true},
      {"HTTPS://Example.COM:8443/a?b=c#d", true},
      {"https://play.google.com/store/apps/details?id=com.example.zigzag", true},
      {"https:/example.com", false},
      {"https://", false},
      {"https://:80/", false},
      {"https://host:/x", false},
      {"https://user@host/", false},  // no credentials in the address
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"ftp://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n", false},
      {"https://example.com/\xC3\xA9", false},
      {" https://example.com", false},
      {"", false},
  };
  // Streaming the url names the failing row, since all rows share this one expectation.
  for (const Case& c : cases) EXPECT_EQ(WebPages::IsWebAddress(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace zz
