// Attribute bytes shared by the screens.  The title and status attributes
// depend on the screen kind and are fixed when the screen mask is loaded.
#pragma once

#include <cstdint>

struct ScreenAttributesState {
  uint8_t titleAttribute = 0xE0;   // 0x70 on a monochrome screen
  uint8_t statusAttribute = 0x5E;  // 0x70 on a monochrome screen
};
extern ScreenAttributesState ScreenAttributes;
void resetScreenAttributes();

inline constexpr uint8_t normalAttribute = 0x07;
inline constexpr uint8_t menuAttribute = 0x1B;
inline constexpr uint8_t pointerAttribute = 0x1E;
inline constexpr uint8_t alertAttribute = 0x4F;
inline constexpr uint8_t entryFieldAttribute = 0x70;
inline constexpr uint8_t controlAttribute = 0x0A;
inline constexpr uint8_t listCursorAttribute = 0x70;
