/*
 * Keeps the one attribute state the screens share.
 */
#include "screen/screen_attributes.h"

ScreenAttributesState ScreenAttributes;

// Restores the colour values, even after a monochrome mask load.
void resetScreenAttributes() { ScreenAttributes = ScreenAttributesState(); }
