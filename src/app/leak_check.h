// In a sanitizer build (`make sanitize`), keeps the graphics driver that the window loaded
// mapped until the process ends. The leak check runs at exit, after SDL has unloaded the
// driver; its own leftovers would then show as leaks of an unknown module, which no suppression
// can name. Kept loaded, they carry the driver's name and its suppression applies. Does nothing
// in other builds.
#pragma once

namespace zz::app {

void KeepGraphicsDriverLoadedForLeakCheck();

}  // namespace zz::app
