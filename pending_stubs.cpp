// Weak placeholders for every operation that a subsystem offers to the
// others, so that the program links while the subsystems are being written.
// A real definition anywhere replaces its placeholder.  This file goes away
// once every subsystem is in place.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/process.h"
#include "app/screen_attributes.h"
#include "app/screen_mask.h"
#include "app/settings.h"
#include "app/startup.h"
#include "app/status_line.h"
#include "app/viewer.h"
#include "collection/allocator.h"
#include "collection/collection_file.h"
#include "collection/recipe_index.h"
#include "console/backend.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/scripted.h"
#include "console/terminal.h"
#include "console/video.h"
#include "format/attributes.h"
#include "format/escapes.h"
#include "format/layout.h"
#include "format/macros.h"
#include "format/render.h"
#include "menus/entry_field.h"
#include "menus/menu_box.h"
#include "menus/options_menu.h"
#include "output/index.h"
#include "output/output_options.h"
#include "output/print_recipes.h"
#include "output/printer.h"
#include "select/code_select.h"
#include "select/keyword_select.h"
#include "select/recipe_codes.h"
#include "select/recipe_list.h"
#include "select/select_options.h"
#include "select/text_search.h"

// Gives the console layer and the recipe, keyword, code and text selection bodies that do nothing
// or return the plainest answer. The state records are defined here too, so that code reading them
// finds storage. Queries answer as an idle machine would: no key waiting, no mouse press, no
// backend, no recipe with a code. W marks a definition as weak, and the linker prefers an ordinary
// definition of the same symbol. A C++ function's symbol includes its parameter types, so a
// replacement with other parameters is a separate overload and leaves the placeholder in force.
#define W __attribute__((weak))

// Globals that own memory (std::string members) get no placeholder: a weak
// and a strong definition would both be constructed and destroyed.

// console
W VideoStateRecord VideoState;
W VideoHardwareRecord VideoHardware;
W void resetVideo(uint8_t) {}
// Follows whichever definition of VideoHardware the linker kept, weak or real.
W uint8_t* activeSegment() { return VideoHardware.segmentB800; }
// The answer stays 3 after scr_set_mode too, as that placeholder stores nothing.
W int16_t scr_get_mode() { return 3; }
W void scr_set_mode(int16_t) {}
W void scr_set_cursor(int16_t, int16_t, int16_t) {}
// Both results are written although no cursor is tracked, since the caller would otherwise go on
// with whatever its variables held; neither pointer may be null.
W void scr_get_cursor(int16_t* c, int16_t* r, int16_t) { *c = 0; *r = 0; }
W void scr_advance_cursor(int16_t, int16_t) {}
W void scr_put_char(int16_t, int16_t, uint8_t, const uint8_t*, int16_t, int16_t, int16_t) {}
W void scr_put_string(int16_t, int16_t, const char*, const uint8_t*, int16_t) {}
// The cell reads as 0 whatever was drawn before, because the drawing placeholders keep nothing to
// read back.
W void scr_read_cell(int16_t, int16_t, uint8_t* ch, uint8_t* at, int16_t, int16_t) { *ch = 0; *at = 0; }
W void scr_scroll_window(int16_t, int16_t, int16_t, int16_t, uint8_t, int16_t) {}
W void scr_clear_screen(uint8_t) {}
W void scr_fill_attr(int16_t, int16_t, int16_t, int16_t, uint8_t, int16_t, int16_t) {}
W void scr_hide_cursor() {}
W void scr_show_cursor(int16_t) {}
W void scr_set_blink(int16_t) {}
W void scr_draw_frame(int16_t, int16_t, int16_t, int16_t, const uint8_t*, const uint8_t*, const uint8_t*, int16_t, const char*) {}
W void scr_save_page(int16_t, uint8_t*) {}
W void scr_restore_page(int16_t, const uint8_t*) {}
W void scr_beep() {}
// Returns at once instead of waiting, so a loop that leaves on Esc ends, while one that waits for
// kbd_ready to turn nonzero does not.
W KeyCode kbd_read() { return Key::Esc; }
W uint8_t kbd_ready() { return 0; }
W void kbd_push_byte(uint8_t) {}
W void kbd_push_key(KeyCode) {}
// Agrees with kbd_push_byte and kbd_push_key, which drop what they are given: the queue is still
// empty after a push.
W bool kbd_queue_empty() { return true; }
W void resetKeyboard() {}
// A const object at namespace scope is local to its file in C++ unless it is declared extern, and
// a weak symbol has to be visible to the linker.
W extern const MousePreset MousePresets[7] = {};
W ViewerPointerMasks ViewerPointer;
W MouseDriverState MouseDriver;
W int16_t ms_reset() { return 0; }
W void ms_show(int16_t) {}
W void ms_text_cursor(int16_t, uint16_t, uint16_t) {}
W void ms_set_limits(int16_t, int16_t, int16_t, int16_t, int16_t) {}
// All four pointers are written through, so each must be valid even when the caller wants only one
// of the values.
W int16_t ms_press_info(int16_t, int16_t* x, int16_t* y, int16_t* s, int16_t* c) { *x = *y = *s = *c = 0; return 0; }
W void ms_get_position(int16_t* x, int16_t* y, int16_t* b) { *x = *y = *b = 0; }
W void ms_set_position(int16_t, int16_t) {}
W void ms_configure(uint16_t, uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
W void ms_preset(int16_t) {}
W void ms_report(int16_t, int16_t, int16_t, bool) {}
W bool ms_pointer_visible() { return false; }
W void resetMouse(bool) {}
W void console_set_backend(ConsoleBackend*) {}
// Stays null even after console_set_backend, whose placeholder forgets its argument.
W ConsoleBackend* console_backend() { return nullptr; }
W void console_tick() {}
W void console_present() {}
W void console_release() {}
W ConsoleBackend* createTerminalBackend() { return nullptr; }

// format: every operation is defined in format/.

// app: every operation is defined in app/.

// menus

// select
W RecipeListState RecipeList;
// None of the list placeholders reads or changes RecipeList, so it keeps what other code put
// there.
W void showRecipeList() {}
W void showRecipePage(int16_t) {}
W void drawRecipeRow(int16_t, int16_t) {}
W void toggleRecipeAtRow(int16_t) {}
W void selectAllOrNone(int16_t) {}
W void invertSelection() {}
W void showRangeIndicator(int32_t, int32_t) {}
W void moveListCursor(int16_t, int16_t) {}
W void showSelectOptions() {}
W KeywordPickerState KeywordPicker;
W void selectByKeywords() {}
W void showKeywordPage(int16_t) {}
W void toggleKeywordAtRow(int16_t) {}
W void markAllOrNoKeywords(int16_t) {}
W RecipeCodeTableState RecipeCodeTable;
W bool recipeHasCode(const char*, int) { return false; }
// Does not touch RecipeCodeTable, so values written there survive the call.
W void resetRecipeCodeTable() {}
W CodePickerState CodePicker;
W void selectByCodes() {}
W void toggleCodeAtRow(int16_t) {}
W void markAllOrNoCodes() {}
W TextSearchState TextSearch;
W void showSearchOptions() {}
W void showSearchMethod(int16_t, int16_t) {}
W void runTextSearch() {}
W void resetTextSearch() {}
