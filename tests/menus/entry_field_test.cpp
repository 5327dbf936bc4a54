// The field editor and the entry dialog.
#include "menus/entry_field.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/video.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "tests/support/harness.h"

namespace {

using SB = ScriptedBackend;

// The cell where the field starts. It is also where the dialog opened at column 22, row 14 puts
// its field: past the frame and one blank column, and one row down.
constexpr int16_t FieldCol = 24;
constexpr int16_t FieldRow = 15;

// One run of the editor: the starting text, the field and the keys, then what must be left in the
// buffer, on the cursor and in the count of beeps.
struct EditCase {
  const char* name;
  std::string start;
  int16_t width;
  bool fileName;
  std::vector<KeyCode> keys;
  std::string text;
  // The code of the key that ended the editing: 13 for Enter, 27 for Esc.
  int16_t result;
  // Where the cursor ends, counted in cells from the start of the field.
  int16_t pos;
  int bells;
};
// GoogleTest finds this by the type of its argument, so it must stay in the namespace of EditCase.
// It makes a failed case print its name rather than its raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Turns a text into one key for each byte and then adds the closing keys, so that long inputs
// needn't be spelled out.
std::vector<KeyCode> typed(const std::string& text,
                           std::vector<KeyCode> after) {
  std::vector<KeyCode> keys;
  // Read as unsigned char, so that a byte of 0x80 or more gives a key code from 128 up and not a
  // negative one.
  for (unsigned char c : text) keys.push_back(KeyCode(c));
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

class EditFieldTest : public ScreenTest,
                      public ::testing::WithParamInterface<EditCase> {};

// Runs one case from start to end. The keys are all queued before the editor is called, because
// the call returns only at Enter or Esc, so each case must end with one of them.
TEST_P(EditFieldTest, EditsTheBuffer) {
  const EditCase& c = GetParam();
  // One byte for the end of the string and 40 to spare, since a starting text may be longer than
  // the field: ten letters go into a field of 4 and must come back cut.
  std::vector<char> buffer(size_t(c.width) + 1 + 40, 0);
  std::memcpy(buffer.data(), c.start.c_str(), c.start.size() + 1);
  for (KeyCode k : c.keys) script().key(k);
  int16_t result = editField(FieldCol, FieldRow, buffer.data(), c.width,
                             &entryFieldAttribute, c.fileName);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(std::string(buffer.data()), c.text);
  EXPECT_EQ(script().bells(), c.bells);
  // Nothing may be left in the queue, or the editor stopped before the last key.
  EXPECT_EQ(script().pending(), 0u);
  int16_t col, row;
  scr_get_cursor(&col, &row, 0);
  EXPECT_EQ(col, FieldCol + c.pos);
  EXPECT_EQ(row, FieldRow);
  EXPECT_EQ(VideoHardware.cursorStart, 0x10);  // hidden on the way out
  // Esc empties the text without redrawing the field, so the cells match the text only after
  // Enter. They must then show the text followed by blanks to the full width.
  if (result == Key::Enter) {
    std::string cells =
        c.text + std::string(size_t(c.width) - c.text.size(), ' ');
    EXPECT_EQ(SB::cells(FieldCol, FieldRow, c.width), cells);
    EXPECT_EQ(SB::attrAt(FieldCol + c.width - 1, FieldRow),
              entryFieldAttribute);
    // The cell just past the field must be untouched, even when the text fills the whole width.
    EXPECT_EQ(SB::charAt(FieldCol + c.width, FieldRow), ' ');
  }
}

// The last two numbers of a case are the cursor's cell and the beeps. A full field keeps the
// cursor on its last cell: with 32 letters, z and then y each replace the last one and beep,
// leaving Y, cell 31 and two beeps. Backspace removes the character before the cursor: from "KEY",
// Left puts it on Y and Backspace takes E, leaving "KY" at cell 1. The case names become test
// names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EntryField, EditFieldTest,
    ::testing::Values(
        EditCase{"TypingAfterTheStartText",
                 "KEY",
                 32,
                 false,
                 {'d', Key::Enter},
                 "KEYD",
                 13,
                 4,
                 0},
        EditCase{"EnterKeepsTheText",
                 "KEY",
                 32,
                 false,
                 {Key::Enter},
                 "KEY",
                 13,
                 3,
                 0},
        EditCase{"FullFieldOverwritesTheLastCell",
                 std::string(32, 'A'),
                 32,
                 false,
                 {'z', 'y', Key::Enter},
                 std::string(31, 'A') + "Y",
                 13,
                 31,
                 2},
        EditCase{"Capitals", "", 32, false, typed("recipes.txt", {Key::Enter}),
                 "RECIPES.TXT", 13, 11, 0},
        EditCase{"RefusedCharacters",
                 "KEY",
                 32,
                 false,
                 {'{', '~', 127, 1, 9, 10, Key::Enter},
                 "KEY",
                 13,
                 3,
                 6},
        // What a UTF-8 terminal sends for characters code page 437 has
        // arrives as their cells: é becomes É, à (no capital in code page
        // 437), ½ and ° stay.
        EditCase{"CodePage437Characters",
                 "PUR",
                 32,
                 false,
                 {0x82, 'e', 0x85, 0xAB, 0xF8, Key::Enter},
                 "PUR\x90"
                 "E\x85\xAB\xF8",
                 13,
                 8,
                 0},
        EditCase{"OtherKeysBeep",
                 "KEY",
                 32,
                 false,
                 {Key::Up, Key::Down, Key::Home, Key::End, Key::PgUp, Key::PgDn,
                  Key::F1, Key::F10, Key::CtrlLeft, Key::Enter},
                 "KEY",
                 13,
                 3,
                 9},
        EditCase{"InsertMode",
                 "KEY",
                 32,
                 false,
                 {Key::Left, Key::Left, Key::Ins, 'x', Key::Enter},
                 "KXEY",
                 13,
                 2,
                 0},
        EditCase{"InsertIntoAFullFieldIsRefused",
                 "ABCD",
                 4,
                 false,
                 {Key::Ins, 'x', Key::Enter},
                 "ABCD",
                 13,
                 3,
                 1},
        EditCase{"OverwriteInTheMiddle",
                 "KEY",
                 32,
                 false,
                 {Key::Left, Key::Left, 'x', Key::Enter},
                 "KXY",
                 13,
                 2,
                 0},
        EditCase{"BackspaceAtTheStartBeeps",
                 "KEY",
                 32,
                 false,
                 {Key::Left, Key::Left, Key::Left, Key::Backspace, Key::Left,
                  Key::Enter},
                 "KEY",
                 13,
                 0,
                 2},
        EditCase{"BackspaceAfterTheLast",
                 "KEY",
                 32,
                 false,
                 {Key::Backspace, Key::Enter},
                 "KE",
                 13,
                 2,
                 0},
        EditCase{"BackspaceInTheMiddle",
                 "KEY",
                 32,
                 false,
                 {Key::Left, Key::Backspace, Key::Enter},
                 "KY",
                 13,
                 1,
                 0},
        EditCase{"DelAtTheEndBeeps",
                 "KEY",
                 32,
                 false,
                 {Key::Del, Key::Enter},
                 "KEY",
                 13,
                 3,
                 1},
        EditCase{"DelInTheMiddle",
                 "KEY",
                 32,
                 false,
                 {Key::Left, Key::Left, Key::Del, Key::Enter},
                 "KY",
                 13,
                 1,
                 0},
        EditCase{"RightStopsAtTheEnd",
                 "KEY",
                 32,
                 false,
                 {Key::Left, Key::Right, Key::Right, Key::Enter},
                 "KEY",
                 13,
                 3,
                 1},
        EditCase{
            "EscEmpties", "KEY", 32, false, {'a', 'b', Key::Esc}, "", 27, 5, 0},
        EditCase{"ALongStartTextIsCut",
                 "ABCDEFGHIJ",
                 4,
                 false,
                 {Key::Enter},
                 "ABCD",
                 13,
                 3,
                 0},
        EditCase{"FileNamesKeepCase", "", 32, true,
                 typed("Recipes~{x}.txt", {Key::Enter}), "Recipes~{x}.txt", 13,
                 15, 0},
        EditCase{"FileNamesRefuseAbove126",
                 "a",
                 32,
                 true,
                 {127, 7, Key::Enter},
                 "a",
                 13,
                 1,
                 2},
        // File names keep what was typed, letters of code page 437 too.
        EditCase{"FileNamesKeepCodePage437Characters",
                 "cr",
                 32,
                 true,
                 {0x8A, 'm', 'e', Key::Enter},
                 "cr\x8Ame",
                 13,
                 5,
                 0}),
    [](const auto& test) { return std::string(test.param.name); });

// For cases that must look at the screen between two keys, which the table can't do. A then() step
// runs when the editor has used up the keys before it.
class EntryFieldTest : public ScreenTest {};

// Shortening the text must also clear the cell it gave up, in the field's own colours, or the old
// Y would stay on screen.
TEST_F(EntryFieldTest, BackspaceBlanksTheCellAfterTheNewEnd) {
  char buffer[33] = "KEY";
  script()
      .key(Key::Backspace)
      .then([] {
        EXPECT_EQ(SB::cells(FieldCol, FieldRow, 3), "KE ");
        EXPECT_EQ(SB::attrAt(FieldCol + 2, FieldRow), entryFieldAttribute);
      })
      .key(Key::Esc);
  EXPECT_EQ(editField(FieldCol, FieldRow, buffer, 32, &entryFieldAttribute),
            27);
  // Esc empties the text but leaves the field as it stands.
  EXPECT_EQ(SB::cells(FieldCol, FieldRow, 3), "KE ");
}

// The cursor's first scan line tells the modes apart: 6 when typing overwrites, 0 when it inserts.
// The first check runs before any key, so a field opens in overwrite mode, and a second Ins goes
// back to it.
TEST_F(EntryFieldTest, CursorShapesFollowTheInsertFlag) {
  char buffer[33] = "";
  script()
      .then([] {
        EXPECT_EQ(VideoHardware.cursorStart, 6);
        EXPECT_EQ(VideoHardware.cursorEnd, 7);
      })
      .key(Key::Ins)
      .then([] { EXPECT_EQ(VideoHardware.cursorStart, 0); })
      .key(Key::Ins)
      .then([] { EXPECT_EQ(VideoHardware.cursorStart, 6); })
      .key(Key::Enter);
  editField(FieldCol, FieldRow, buffer, 32, &entryFieldAttribute);
}

// Help is opened in the middle of an edit and must give back the screen, the cursor's cell and the
// insert mode. The help file and the data directory have to be in place before the editor runs.
TEST_F(EntryFieldTest, HelpKeepsTheTextCursorAndShape) {
  std::string dir = temporaryDirectory();
  writeFile(dir, "CUISINOR.H2", "field help\n");
  testProgram().settings.dataDirectory = dir;
  char buffer[33] = "KEY";
  script()
      .keys({Key::Left, Key::Ins})
      .key(Key::F7)
      .then([] {
        // While help is up its text is on row 1, and the text cursor is hidden.
        EXPECT_EQ(SB::row(1), "field help");
        EXPECT_EQ(VideoHardware.cursorStart, 0x10);
      })
      .key('x')
      .then([] {
        // The x only closed the help. The cursor is back on cell 2, where Left had put it, its
        // shape still says insert, and row 1 is empty again.
        int16_t col, row;
        scr_get_cursor(&col, &row, 0);
        EXPECT_EQ(col, FieldCol + 2);
        EXPECT_EQ(row, FieldRow);
        EXPECT_EQ(VideoHardware.cursorStart, 0);
        EXPECT_EQ(SB::row(1), "");
      })
      .key('q')
      .key(Key::Enter);
  // The last argument points to the directory that the help file was written to.
  EXPECT_EQ(editField(FieldCol, FieldRow, buffer, 32, &entryFieldAttribute,
                      false, 0, &testProgram().settings.dataDirectory),
            13);
  // The q went in before the Y as a capital, which shows that insert mode was kept, and there is
  // no X, so the key that closed the help was not typed into the field.
  EXPECT_STREQ(buffer, "KEQY");
}

TEST_F(EntryFieldTest, DialogFramesTheFieldAndIsBlankedAfter) {
  // Fills the screen with z, so that anything drawn or blanked outside the dialog shows up.
  for (int16_t row = 0; row < 25; ++row) {
    std::string text(80, 'z');
    scr_put_string(0, row, text.c_str(), &normalAttribute, 0);
  }
  char buffer[34] = "old";
  // The corner, the title, the two colours, the width and the buffer. The title's first and last
  // bytes are the code page 437 signs that join it to the frame.
  EntryDialog d{22,
                14,
                "\xB5 Enter search text \xC6",
                menuAttribute,
                entryFieldAttribute,
                32,
                buffer};
  script()
      .then([] {
        // The box is 36 cells wide for a field of 32: a frame and a blank column on each side, so
        // columns 22 to 57, with double-line corners. The z cells at 21 and 58 must still be
        // there.
        EXPECT_EQ(SB::charAt(22, 14), 0xC9);
        EXPECT_EQ(SB::charAt(57, 16), 0xBC);
        EXPECT_EQ(SB::charAt(21, 15), 'z');
        EXPECT_EQ(SB::charAt(58, 15), 'z');
        EXPECT_NE(SB::row(14).find("\xB5 Enter search text \xC6"),
                  std::string::npos);
        // The blank columns 23 and 56 have the menu's colours, and the field's own colours run
        // exactly from 24 to 55.
        EXPECT_EQ(SB::attrAt(23, 15), menuAttribute);
        EXPECT_EQ(SB::cells(24, 15, 32), "old" + std::string(29, ' '));
        EXPECT_EQ(SB::attrAt(24, 15), entryFieldAttribute);
        EXPECT_EQ(SB::attrAt(55, 15), entryFieldAttribute);
        EXPECT_EQ(SB::attrAt(56, 15), menuAttribute);
      })
      .text("er")
      .key(Key::Enter);
  entryDialog(d);
  // The starting text stays as it was; what is typed is in capitals.
  EXPECT_STREQ(buffer, "oldER");
  // The box is blanked in the normal colours and what lay under it is not brought back, so a
  // caller that needs the old screen must redraw it. The row above keeps its z.
  for (int16_t row = 14; row <= 16; ++row) {
    EXPECT_EQ(SB::cells(22, row, 36), std::string(36, ' '));
    EXPECT_EQ(SB::attrAt(40, row), normalAttribute);
  }
  EXPECT_EQ(SB::row(13), std::string(80, 'z'));
}

// --- File names longer than the field ---

// A field of 32 cells that holds a file name of up to 4095 bytes.
class LongNameField : public ScreenTest {
 protected:
  // Runs the editor over buffer with the keys queued; returns its result.
  int16_t edit(const std::string& start = "") {
    // Copies the end of the string too, so the buffer can be used again: whatever an earlier,
    // longer text left behind it is cut off. The text may be at most FileNameCapacity bytes.
    std::memcpy(buffer.data(), start.c_str(), start.size() + 1);
    // The width stays at 32 while the capacity is given apart from it, which is what lets the text
    // scroll. The true keeps the case of file names.
    return editField(FieldCol, FieldRow, buffer.data(), 32,
                     &entryFieldAttribute, true, FileNameCapacity);
  }
  // The cursor's cell within the field, not its index in the text: once the text has scrolled the
  // two differ.
  static int16_t cursorColumn() {
    int16_t col, row;
    scr_get_cursor(&col, &row, 0);
    return int16_t(col - FieldCol);
  }
  static std::string field() { return SB::cells(FieldCol, FieldRow, 32); }
  // What the field shows of text from index `from`, blanks after it.
  static std::string shows(const std::string& text, size_t from) {
    // The index may be at most the length of the text, as substr throws beyond it.
    std::string part = text.substr(from, 32);
    return part + std::string(32 - part.size(), ' ');
  }
  // One byte more than the capacity, for the end of the string.
  std::vector<char> buffer = std::vector<char>(FileNameCapacity + 1, 0);
};

// Typing past the last cell scrolls the text: the cursor's cell stays in
// the field, Home and End go to the ends, and Left past the first cell
// shown scrolls back.
TEST_F(LongNameField, ScrollsAsTheCursorMoves) {
  const std::string name = "/work/shared/corpus/Collection-of-2024.rcp";
  // The scroll positions below are worked out from this length, so another name would need other
  // numbers.
  ASSERT_EQ(name.size(), 42u);
  script()
      .text(name)
      .then([&] {
        // The cursor stands after the last character, at index 42, and is kept in cell 31, so the
        // field starts at 42 - 31 = 11 and its last cell is blank.
        EXPECT_EQ(field(), shows(name, 11));
        EXPECT_EQ(cursorColumn(), 31);
      })
      .key(Key::Home)
      .then([&] {
        EXPECT_EQ(field(), shows(name, 0));
        EXPECT_EQ(cursorColumn(), 0);
      })
      .key(Key::End)
      .then([&] {
        EXPECT_EQ(field(), shows(name, 11));
        EXPECT_EQ(cursorColumn(), 31);
      })
      .keys(std::initializer_list<KeyCode>(
          {Key::Left, Key::Left, Key::Left, Key::Left, Key::Left, Key::Left,
           Key::Left, Key::Left, Key::Left, Key::Left, Key::Left, Key::Left,
           Key::Left, Key::Left, Key::Left, Key::Left, Key::Left, Key::Left,
           Key::Left, Key::Left, Key::Left, Key::Left, Key::Left, Key::Left,
           Key::Left, Key::Left, Key::Left, Key::Left, Key::Left, Key::Left,
           Key::Left, Key::Left, Key::Left, Key::Left, Key::Left}))
      .then([&] {
        // Index 7: the text from there, the cursor in the first cell.
        EXPECT_EQ(field(), shows(name, 7));
        // From index 42, 35 steps left lead to 7. The first 31 only move the cursor to the first
        // cell, and the last 4 scroll the text one character each.
        EXPECT_EQ(cursorColumn(), 0);
      })
      .key(Key::Enter);
  EXPECT_EQ(edit(), Key::Enter);
  EXPECT_EQ(std::string(buffer.data()), name);
  EXPECT_EQ(script().bells(), 0);
}

// Deleting from the end of a scrolled text keeps the field filled: the
// hidden start comes back into view rather than blanks at the end.
TEST_F(LongNameField, ShrinkingTextBringsItsStartBack) {
  const std::string name(40, 'a');
  std::string start = name;
  // A letter of its own at index 0 shows when the start of the text is in view again, which a row
  // of equal letters could not.
  start[0] = 'B';
  script()
      .key(Key::Backspace)
      .then([&] {
        // 39 characters are left and the cursor stays in cell 31, so the field starts at 39 - 31 =
        // 8.
        EXPECT_EQ(field(), shows(start.substr(0, 39), 8));
        EXPECT_EQ(cursorColumn(), 31);
      })
      .keys({Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace,
             Key::Backspace, Key::Backspace, Key::Backspace, Key::Backspace})
      .then([&] {
        // Eight more deletions leave 31 characters, which fit with the cursor after them, so the
        // field starts at 0 and scrolling is over.
        EXPECT_EQ(field(), shows(start.substr(0, 31), 0));
        EXPECT_EQ(cursorColumn(), 31);
      })
      .key(Key::Enter);
  EXPECT_EQ(edit(start), Key::Enter);
  EXPECT_EQ(std::string(buffer.data()), start.substr(0, 31));
}

// The limit is the capacity, kept as the field keeps its width: the cursor
// stops on the last byte, where typing overwrites and beeps, and insert
// mode refuses more.
TEST_F(LongNameField, HoldsUpToItsCapacity) {
  std::string full(size_t(FileNameCapacity), 'n');
  // Four of the five keys beep: z and y as each replaces the last byte, x as there is no room to
  // insert, and Right as the cursor can't go past the end. Ins itself is silent.
  script()
      .keys({'z', 'y', Key::Ins, 'x', Key::Right})
      .then([&] { EXPECT_EQ(cursorColumn(), 31); })
      .key(Key::Enter);
  EXPECT_EQ(edit(full), Key::Enter);
  // Only the last byte changed, and y has replaced the z typed before it.
  EXPECT_EQ(std::string(buffer.data()), full.substr(0, full.size() - 1) + "y");
  EXPECT_EQ(script().bells(), 4);
}

// A name that fits is edited as in a field of its own width: the table of
// cases above, run again in the long field, where no text reaches the last
// cell.
TEST_F(LongNameField, ANameThatFitsIsEditedAsBefore) {
  // Name, width and result are missing here because the field is the same in each case and each
  // ends with Enter. Letters keep their case, so d stays small where the table above gives D.
  struct Case {
    std::string start;
    std::vector<KeyCode> keys;
    std::string text;
    int16_t pos;
    int bells;
  } cases[] = {
      {"KEY", {'d', Key::Enter}, "KEYd", 4, 0},
      {"KEY", {Key::Left, Key::Left, Key::Ins, 'x', Key::Enter}, "KxEY", 2, 0},
      {"KEY", {Key::Backspace, Key::Enter}, "KE", 2, 0},
      {"KEY", {Key::Left, Key::Left, Key::Del, Key::Enter}, "KY", 1, 0},
      {"KEY", {Key::Del, Key::Right, Key::Enter}, "KEY", 3, 2},
      {"KEY", {Key::Home, Key::Left, Key::End, Key::Enter}, "KEY", 3, 1},
      {"", {127, 7, '~', Key::Enter}, "~", 1, 2},
  };
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) script().key(k);
    // The script counts beeps over the whole test, so each case is measured from the count before
    // it.
    int bellsBefore = script().bells();
    EXPECT_EQ(edit(c.start), Key::Enter) << c.text;
    EXPECT_EQ(std::string(buffer.data()), c.text);
    // A text this short is never scrolled, so the field shows it from index 0, with blanks where a
    // longer text of the case before may have stood.
    EXPECT_EQ(field(), shows(c.text, 0)) << c.text;
    EXPECT_EQ(cursorColumn(), c.pos) << c.text;
    EXPECT_EQ(script().bells() - bellsBefore, c.bells) << c.text;
  }
}

}  // namespace
