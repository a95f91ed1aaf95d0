/*
 * Turns a page choice into an address and hands it to an opener. WebPages::Open builds the string
 * with Address, stops with a warning when IsWebAddress refuses it, and otherwise passes it to
 * whatever Opener() picks at that moment. That is the opener last given to SetOpener, or the SDL
 * one when the pointer is null.
 */
#include "services/web_pages.h"

#include "build_settings.h"
#include "engine/core/log.h"

#include <SDL.h>

#include <cctype>

namespace zz {
namespace {

class SdlUrlOpener : public UrlOpener {
 public:
  bool Open(const std::string& url) override {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning(std::string("The browser did not open a page: ") + SDL_GetError());
    return false;
  }
};

UrlOpener* g_opener = nullptr;

UrlOpener& Opener() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static SdlUrlOpener sdl;
  return g_opener ? *g_opener : sdl;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::string WebPages::Address(Page page) {
  switch (page) {
    case Page::PrivacyPolicy: return std::string(build::kWebPagesHost) + std::string(kPrivacyPolicyPath);
    case Page::TermsOfUse: return std::string(build::kWebPagesHost) + std::string(kTermsOfUsePath);
    case Page::StorePage: return build::kStorePageUrl;
  }
  // Reached only by a value outside the enum; the empty address then fails IsWebAddress, so Open
  // returns false.
  return {};
}

bool WebPages::Open(Page page) {
  const std::string url = Address(page);
  if (!IsWebAddress(url)) {
    Log::Warning("Not opening a page whose address is not http or https");
    return false;
  }
  return Opener().Open(url);
}

bool WebPages::IsWebAddress(std::string_view url) {
  size_t rest;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  size_t i = rest;
  while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '.' || url[i] == '-')) ++i;
  if (i == rest) return false;  // no host
  if (i < url.size() && url[i] == ':') {
    const size_t digits = ++i;
    while (i < url.size() && std::isdigit(static_cast<unsigned char>(url[i]))) ++i;
    if (i == digits) return false;
  }
  if (i < url.size() && url[i] != '/' && url[i] != '?' && url[i] != '#') return false;
  for (; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (c <= 0x20 || c >= 0x7F) return false;
  }
  return true;
}

void WebPages::SetOpener(UrlOpener* opener) { g_opener = opener; }

}  // namespace zz
