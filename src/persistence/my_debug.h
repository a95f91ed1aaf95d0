// MyDebug: the game's coloured debug log. The calls stay in the game's code and, in the game as
// shipped, write nothing. A development build can turn them on (SetEnabled) to see them on the
// engine log, with the level or colour as a tag.
#pragma once

#include <string_view>

namespace zz {

class MyDebug {
 public:
  static void Info(std::string_view x) { Write("info", x); }
  static void Warning(std::string_view x) { Write("warning", x); }
  static void Error(std::string_view x) { Write("error", x); }
  static void Red(std::string_view x) { Write("red", x); }
  static void Green(std::string_view x) { Write("green", x); }
  static void Blue(std::string_view x) { Write("blue", x); }
  static void Yellow(std::string_view x) { Write("yellow", x); }
  static void White(std::string_view x) { Write("white", x); }
  static void Magenta(std::string_view x) { Write("magenta", x); }
  static void Black(std::string_view x) { Write("black", x); }
  static void WithSize(std::string_view x, int size);

  static void SetEnabled(bool enabled);
  static bool enabled();

 private:
  static void Write(std::string_view tag, std::string_view x);
};

}  // namespace zz
