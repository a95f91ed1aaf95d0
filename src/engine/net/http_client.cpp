/*
 * Fetches one URL with a blocking curl transfer and sorts the result into an HttpOutcome. HttpGet
 * checks the scheme and host before it connects, then sets up a handle whose callbacks share one
 * Transfer on its stack. OnData fills the result's body and enforces the cap, while OnProgress
 * polls the stop token. Afterwards the curl code, the tooLarge flag and the HTTP status decide the
 * outcome.
 */
#include "engine/net/http_client.h"

#include "engine/net/address.h"
#include "engine/net/curl_library.h"

#include <memory>

namespace zz::net {
namespace {

struct Transfer {
  std::string* body;
  size_t maxBytes;
  bool tooLarge = false;
  std::stop_token stop;
};

size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // Curl delivers a body in pieces, so the sum is tested before appending and the body never
  // passes the cap. With maxBytes 65536 and 65000 bytes held, a piece of 536 fits and one of 537
  // ends the transfer.
  if (t->body->size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  t->body->append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A nonzero return makes curl end with CURLE_ABORTED_BY_CALLBACK, which HttpGet reports as
  // Cancelled.
  return static_cast<Transfer*>(user)->stop.stop_requested() ? 1 : 0;
}

HttpGetResult Fail(HttpOutcome outcome, std::string error, long status = 0) {
  // Starts from an empty result, so a partly received body is dropped on failure.
  HttpGetResult r;
  r.outcome = outcome;
  r.error = std::move(error);
  r.status = status;
  return r;
}

// The scheme and host of the URL, as curl itself will read them.
bool SplitUrl(const CurlApi& c, const std::string& url, std::string& scheme, std::string& host) {
  std::unique_ptr<CURLU, decltype(c.url_cleanup)> handle(c.url(), c.url_cleanup);
  // With no flags set, curl rejects a URL without a scheme, so "example.org/a" ends as BadUrl.
  if (!handle || c.url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  char* part = nullptr;
  if (c.url_get(handle.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK) return false;
  scheme = part;
  // Curl allocated this string, so curl's own free must release it once it is copied.
  c.free(part);
  if (c.url_get(handle.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK) return false;
  host = part;
  c.free(part);
  return true;
}

}  // namespace

std::string_view ToString(HttpOutcome outcome) {
  switch (outcome) {
    case HttpOutcome::Ok: return "ok";
    case HttpOutcome::BadUrl: return "bad url";
    case HttpOutcome::InsecureUrl: return "insecure url";
    case HttpOutcome::Unreachable: return "unreachable";
    case HttpOutcome::TimedOut: return "timed out";
    case HttpOutcome::TooLarge: return "too large";
    case HttpOutcome::HttpStatus: return "http status";
    case HttpOutcome::TlsFailed: return "tls failed";
    case HttpOutcome::Cancelled: return "cancelled";
    case HttpOutcome::Failed: return "failed";
  }
  return "failed";
}

HttpGetResult HttpGet(const HttpGetRequest& request, std::stop_token stop) {
  std::string why;
  const CurlApi* api = CurlLibrary(&why);
  if (!api) return Fail(HttpOutcome::Failed, why);
  const CurlApi& c = *api;
  std::string scheme, host;
  if (!SplitUrl(c, request.url, scheme, host) || (scheme != "http" && scheme != "https"))
    return Fail(HttpOutcome::BadUrl, "not an http or https address: " + request.url);
  if (scheme == "http" && !IsLoopbackHost(host))
    return Fail(HttpOutcome::InsecureUrl, "plain http is allowed only to loopback: " + request.url);

  std::unique_ptr<CURL, decltype(c.easy_cleanup)> curl(c.easy_init(), c.easy_cleanup);
  if (!curl) return Fail(HttpOutcome::Failed, "curl could not start");

  HttpGetResult result;
  Transfer transfer{&result.body, request.maxBytes, false, stop};
  // Zeroed so that an empty first byte later means curl wrote no detail.
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* h = curl.get();
  c.easy_setopt(h, CURLOPT_URL, request.url.c_str());
  c.easy_setopt(h, CURLOPT_PROTOCOLS_STR, scheme.c_str());
  c.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for its time-outs, which would be process-wide and unsuited to a
  // worker thread.
  c.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  c.easy_setopt(h, CURLOPT_TIMEOUT_MS, request.timeoutMs);
  c.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, request.timeoutMs);
  c.easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  c.easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  // Stops early when the server announces a length over the cap; OnData catches a body whose
  // length was not announced.
  c.easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
  c.easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
  c.easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  // Progress callbacks are off by default; without this line OnProgress would not run and a stop
  // request would go unnoticed.
  c.easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  c.easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  c.easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  c.easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  c.easy_setopt(h, CURLOPT_USERAGENT, "zigzag");
  // Loopback requests go direct even when the environment names a proxy.
  c.easy_setopt(h, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1");

  const CURLcode rc = c.easy_perform(h);
  c.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
  const std::string reason = errorText[0] ? errorText : c.easy_strerror(rc);
  const std::string limit = std::to_string(request.maxBytes);
  switch (rc) {
    case CURLE_OK: break;
    case CURLE_ABORTED_BY_CALLBACK: return Fail(HttpOutcome::Cancelled, "cancelled");
    case CURLE_FILESIZE_EXCEEDED: return Fail(HttpOutcome::TooLarge, "body over " + limit + " bytes");
    case CURLE_WRITE_ERROR:
      // Curl reports any short return from OnData as a write error, so the flag tells the cap from
      // other causes.
      if (transfer.tooLarge) return Fail(HttpOutcome::TooLarge, "body over " + limit + " bytes");
      return Fail(HttpOutcome::Failed, reason);
    case CURLE_OPERATION_TIMEDOUT: return Fail(HttpOutcome::TimedOut, reason);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_PROXY: return Fail(HttpOutcome::Unreachable, reason);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: return Fail(HttpOutcome::TlsFailed, reason);
    default: return Fail(HttpOutcome::Failed, reason, result.status);
  }
  // Since redirects are not followed, a 301 ends here, as does a 204.
  if (result.status != 200)
    return Fail(HttpOutcome::HttpStatus, "status " + std::to_string(result.status), result.status);
  result.outcome = HttpOutcome::Ok;
  return result;
}

}  // namespace zz::net
