// The settings of the screen the user can change: the kind of screen, the
// style its recipe rows are rendered in, imperial or metric figures, and
// where the data files are.  The program holds one and gives it to the
// screens that use it.
#pragma once

#include <cstdint>
#include <string>

#include "format/render.h"

struct SettingsState {
  uint8_t colourScreen = 1;                       // 0: monochrome screen
  OutputStyle outputStyle = OutputStyle::Colour;  // of the screen
  uint8_t metric = 0;
  std::string dataDirectory;  // CSNRPATH, or empty
};

// How the screen renders recipe rows: its output style and units.
inline RenderOptions screenRenderOptions(const SettingsState& settings) {
  return RenderOptions{settings.outputStyle, settings.metric != 0, nullptr};
}
