// The process-wide settings of the command line, and where data files are.
#pragma once

#include <cstdint>
#include <string>

#include "format/render.h"

struct SettingsState {
  uint8_t colourScreen = 1;                       // 0: monochrome screen
  OutputStyle outputStyle = OutputStyle::Colour;  // of the screen
  uint8_t metric = 0;
  int16_t mouse = 1;          // 0 keyboard only, else the button count
  std::string dataDirectory;  // CSNRPATH, or empty
};
extern SettingsState Settings;

inline constexpr const char VersionText[] = "CUISINOR v2.33";
inline constexpr const char DateText[] = "12-Nov-91";
inline constexpr const char CreditName[] = "The Cuisinor developers";
inline constexpr const char CreditAddress[] = "https://cuisinor.invalid";

// The path of a data file ("CUISINOR.EGA", "CUISINOR.H1", "CUISINOR.PRN"):
// CSNRPATH joined with "/"; without it the current directory when the file
// is there, else the data directory the program was built or installed with.
std::string dataFilePath(const char* name);
// Where data files are looked for, in that order, for messages.
std::string dataFilePlaces();

// How the screen renders recipe rows: its output style and units.
RenderOptions screenRenderOptions();

// Defaults again, the data directory from the environment.
void resetSettings();
