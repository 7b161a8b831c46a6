// Saves what the window shows as a PNG (read back from the frame just drawn, before it is
// swapped to the screen).
#pragma once

#include <string>

namespace frontend {

// Empty on success; otherwise why the file could not be written.
std::string SaveScreenshot(const std::string& path, int width, int height);

}  // namespace frontend
