// The engine's log: one line per message on standard error, with a level.
// A test can capture the lines (SetSink) to check what was said.
#pragma once

#include <functional>
#include <string_view>

namespace zz {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  using Sink = std::function<void(LogLevel, std::string_view)>;
  // Replaces where lines go (null: back to standard error). Returns the previous sink.
  static Sink SetSink(Sink sink);
};

}  // namespace zz
