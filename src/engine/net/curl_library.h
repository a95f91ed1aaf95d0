// CurlLibrary: libcurl opened with dlopen the first time a transfer needs it, so a run that asks
// for nothing over the network (every headless command, the first frames of a start) neither
// loads it nor the two dozen libraries it brings (TLS, HTTP/2, SSH, LDAP, ...), which took a
// quarter of the program's start.
//
//   std::string why;
//   const CurlApi* curl = CurlLibrary(&why);   // null when libcurl cannot be loaded
//   CURL* h = curl->easy_init();
//
// Thread-safe; the library stays loaded for the rest of the run.
#pragma once

#include <curl/curl.h>

#include <string>

namespace zz::net {

// The functions of libcurl the game calls, with their own signatures.
struct CurlApi {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_free) free = nullptr;
};

// libcurl, loaded (and globally initialised) at the first call; null with `error` set (when
// given) when it is not installed or lacks one of the functions.
const CurlApi* CurlLibrary(std::string* error = nullptr);

}  // namespace zz::net
