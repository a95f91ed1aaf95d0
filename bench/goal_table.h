// GoalTable: the rows of the performance table that `make bench` prints at its end, one line
// each: what is measured, our figure, the reference beside it (an empty SDL window, bare Box2D,
// a tap replay), the goal, and whether it is met. A benchmark function runs several times while
// the library settles its iteration count; the row of its last run is the one printed, when
// the program ends.
//
//   GoalTable::Row("physics step / bare Box2D step", Fmt("%.2f", ratio), Fmt("%.1f us", bare),
//                  "<= 1.15", ratio <= 1.15);
//
// Each row is one line starting with "goal-row|", its cells separated by '|' (scripts/run-bench
// gathers them).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>

namespace zz::bench {

inline std::string Fmt(const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

class GoalTable {
 public:
  static void Row(const std::string& measure, const std::string& ours, const std::string& reference,
                  const std::string& goal, bool met) {
    Get().rows_[measure] = measure + "|" + ours + "|" + reference + "|" + goal + "|" + (met ? "met" : "NOT met");
  }

 private:
  static GoalTable& Get() {
    static GoalTable table;
    return table;
  }
  ~GoalTable() {
    for (const auto& [measure, row] : rows_) std::printf("goal-row|%s\n", row.c_str());
    std::fflush(stdout);
  }
  std::map<std::string, std::string> rows_;
};

}  // namespace zz::bench
