// The engine's log: one line per message on standard error, with a level. Standard error gets
// warnings and errors only, unless the run is verbose (`--verbose`): then the notes (Info) too.
// A test can capture the lines (SetSink) to check what was said; a sink hears every level.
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

  // Info lines reach standard error too (off by default).
  static void SetVerbose(bool verbose);
  static bool verbose();

  using Sink = std::function<void(LogLevel, std::string_view)>;
  // Replaces where lines go (null: back to standard error). Returns the previous sink.
  static Sink SetSink(Sink sink);
};

}  // namespace zz
