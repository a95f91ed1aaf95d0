// WebPages: the few web pages the game opens in the system browser: the privacy policy, the
// terms of use and the game's page in the app store. Their addresses are build settings; only
// http and https addresses are ever opened.
//
//   WebPages::Open(WebPages::Page::PrivacyPolicy);   // false when it could not be opened
//
// The browser is reached through a UrlOpener (SDL_OpenURL unless another is set).
#pragma once

#include <string>
#include <string_view>

namespace zz {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // True when the system took the address.
  virtual bool Open(const std::string& url) = 0;
};

class WebPages {
 public:
  enum class Page { PrivacyPolicy, TermsOfUse, StorePage };

  static constexpr std::string_view kPrivacyPolicyPath = "/privacy_policy.html";
  static constexpr std::string_view kTermsOfUsePath = "/tmp/privacy_and_terms/terms.html";

  // The page's address as the build was given it.
  static std::string Address(Page page);
  // Opens the page unless its address is not a plain http(s) address; false when not opened.
  static bool Open(Page page);
  // "http://" or "https://" (any case), a host of letters, digits, "." and "-" with an optional
  // ":port", then printable ASCII without spaces.
  static bool IsWebAddress(std::string_view url);

  // Not owned; null: the system browser through SDL.
  static void SetOpener(UrlOpener* opener);
};

}  // namespace zz
