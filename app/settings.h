// The process-wide settings of the command line, and where data files are.
#pragma once

#include <cstdint>
#include <string>

struct SettingsState {
  uint8_t colourScreen = 1;  // 0: monochrome screen
  uint8_t outputStyle = 2;   // 0 text, 1 monochrome, 2 colour, 3 printer run
  uint8_t metric = 0;
  int16_t mouse = 1;  // 0 keyboard only, else the button count
};
extern SettingsState Settings;

inline constexpr const char VersionText[] = "CUISINOR v2.33";
inline constexpr const char DateText[] = "12-Nov-91";
inline constexpr const char CreditName[] = "The Cuisinor developers";
inline constexpr const char CreditAddress[] = "https://cuisinor.invalid";

// CSNRPATH, or empty.
extern std::string dataDirectory;
// The path of a data file ("CUISINOR.EGA", "CUISINOR.H1", "CUISINOR.PRN"):
// CSNRPATH joined with "/"; without it the current directory when the file
// is there, else the data directory the program was built or installed with.
std::string dataFilePath(const char* name);

// Defaults again, the screen attributes too; dataDirectory from the
// environment (tests).
void resetSettings();
