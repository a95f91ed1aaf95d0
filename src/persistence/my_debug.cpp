/*
 * Writes debug messages to the engine log as "[tag] text" while a process-wide flag is on; the
 * flag starts off, and then a call writes nothing.
 */
#include "persistence/my_debug.h"

#include "engine/core/log.h"

#include <string>

namespace zz {
namespace {
bool g_enabled = false;
}

void MyDebug::SetEnabled(bool enabled) { g_enabled = enabled; }
bool MyDebug::enabled() { return g_enabled; }

void MyDebug::WithSize(std::string_view x, int size) {
  if (g_enabled) Write("size " + std::to_string(size), x);
}

void MyDebug::Write(std::string_view tag, std::string_view x) {
  if (!g_enabled) return;
  std::string line = "[";
  line.append(tag).append("] ").append(x);
  Log::Info(line);
}

}  // namespace zz
