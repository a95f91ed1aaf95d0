/*
 * Opens the system's libcurl at run time and fills a table of function pointers for callers.
 * CurlLibrary runs Load once under a once_flag and keeps the outcome in a static, so a failed load
 * is not tried again and later callers get the same error text. The table is handed out only when
 * each Bind and the global start succeeded.
 */
#include "engine/net/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace zz::net {
namespace {

struct Loaded {
  CurlApi api;
  bool ok = false;
  std::string error;
};

template <class F>
bool Bind(void* lib, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  // Only the first missing name is kept, because later calls find the text already set.
  if (!out && error.empty()) error = std::string("libcurl has no ") + name;
  return out != nullptr;
}

Loaded Load() {
  Loaded l;
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    l.error = std::string("libcurl cannot be loaded: ") + (why ? why : "not found");
    return l;
  }
  CurlApi& a = l.api;
  bool ok = Bind(lib, "curl_global_init", a.global_init, l.error);
  ok &= Bind(lib, "curl_easy_init", a.easy_init, l.error);
  ok &= Bind(lib, "curl_easy_cleanup", a.easy_cleanup, l.error);
  ok &= Bind(lib, "curl_easy_setopt", a.easy_setopt, l.error);
  ok &= Bind(lib, "curl_easy_perform", a.easy_perform, l.error);
  ok &= Bind(lib, "curl_easy_getinfo", a.easy_getinfo, l.error);
  ok &= Bind(lib, "curl_easy_strerror", a.easy_strerror, l.error);
  ok &= Bind(lib, "curl_url", a.url, l.error);
  ok &= Bind(lib, "curl_url_cleanup", a.url_cleanup, l.error);
  ok &= Bind(lib, "curl_url_set", a.url_set, l.error);
  ok &= Bind(lib, "curl_url_get", a.url_get, l.error);
  ok &= Bind(lib, "curl_free", a.free, l.error);
  if (!ok) return l;  // the handle stays open: nothing else would use it, nothing is lost
  // Runs inside CurlLibrary's call_once, so two threads cannot start curl together, and it comes
  // before a caller can create a handle.
  if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.error = "libcurl could not start";
    return l;
  }
  l.ok = true;
  return l;
}

}  // namespace

const CurlApi* CurlLibrary(std::string* error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace zz::net
