// A plain HTTP GET over libcurl, with a time-out and a size cap. It blocks: run it on a worker
// thread. https verifies the server's certificate and name; plain http is allowed only to this
// machine's loopback (test servers); redirects are not followed.
//
//   HttpGetRequest request;
//   request.url = "https://config.example.org/zigzag.json";
//   HttpGetResult r = HttpGet(request, stopToken);
//   if (r.outcome == HttpOutcome::Ok) Use(r.body); else Log::Info(r.error);
#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

namespace zz::net {

struct HttpGetRequest {
  std::string url;
  long timeoutMs = 5000;          // the whole transfer, connection included
  size_t maxBytes = 64 * 1024;    // a longer body fails with TooLarge
};

enum class HttpOutcome {
  Ok,           // status 200, body complete
  BadUrl,       // not a URL, or not http/https
  InsecureUrl,  // plain http to a host that is not loopback
  Unreachable,  // name or connection failed
  TimedOut,
  TooLarge,     // the body is longer than maxBytes
  HttpStatus,   // the server answered with another status than 200
  TlsFailed,    // certificate or handshake
  Cancelled,    // the stop token was triggered
  Failed,       // anything else curl reports
};

std::string_view ToString(HttpOutcome outcome);

struct HttpGetResult {
  HttpOutcome outcome = HttpOutcome::Failed;
  long status = 0;     // the HTTP status, when one came
  std::string body;    // complete only for Ok
  std::string error;   // readable reason for every other outcome
};

HttpGetResult HttpGet(const HttpGetRequest& request, std::stop_token stop = {});

}  // namespace zz::net
