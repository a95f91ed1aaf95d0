/*
 * Hands each message to the one process-wide sink, which then decides alone what to do with it, or
 * prints it to standard error when none is set.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace zz {
namespace {
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
bool g_verbose = false;
}  // namespace

void Log::SetVerbose(bool verbose) { g_verbose = verbose; }
bool Log::verbose() { return g_verbose; }

void Log::Write(LogLevel level, std::string_view text) {
  if (auto& sink = CurrentSink()) {
    sink(level, text);
    return;
  }
  if (level == LogLevel::Info && !g_verbose) return;
  const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  // A string_view need not end in a null, so its length is passed.
  std::fprintf(stderr, "zigzag: %s%.*s\n", tag, static_cast<int>(text.size()), text.data());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink old = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return old;
}

}  // namespace zz
