// The video operations on emulated memory, read back through the scripted
// back end.
#include "console/video.h"

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/harness.h"

namespace {

using Screen = ScriptedBackend;

// Each test makes scr_ calls and then checks the cells, the cursor or the adapter state they leave
// behind. Cells are read through Screen, the cursor through cursor(), and modes, segments, blink
// and cursor shape straight from VideoState and VideoHardware. That state carries over from one
// call to the next, so loops over a table of cases first reset the video or put back a known
// cursor, mode or attribute. The frame tests go through frame(), which fixes the glyph sets, the
// attribute and page 0.
class VideoTest : public ScreenTest {};

struct Cursor {
  int16_t col, row;
  // The defaulted comparison is what lets EXPECT_EQ take two cursors whole. Column comes before
  // row, as in the scr_ calls, so Cursor{11, 5} is column 11 of row 5.
  bool operator==(const Cursor&) const = default;
};

Cursor cursor(int16_t page = 0) {
  Cursor c{};
  scr_get_cursor(&c.col, &c.row, page);
  return c;
}

// The write calls take the attribute by pointer, because a null pointer has a meaning of its own:
// keep the attributes already on screen. Hence a named constant whose address can be passed.
const uint8_t Attr1E = 0x1E;

TEST_F(VideoTest, MinusOneWritesAtTheCurrentCursor) {
  scr_set_cursor(10, 5, 0);
  // The arguments after the attribute are page, advance and count. One character is written and
  // the cursor moves on by one, from column 10 to 11.
  scr_put_char(-1, -1, 'A', &Attr1E, 0, 1, 1);
  EXPECT_EQ(Screen::charAt(10, 5), 'A');
  EXPECT_EQ(Screen::attrAt(10, 5), 0x1E);
  EXPECT_EQ(cursor(), (Cursor{11, 5}));
}

TEST_F(VideoTest, OutOfRangePositionsAreIgnored) {
  struct Case {
    // The limits are columns 0 to 79 and rows 0 to 24. Here -1 is plainly out of range; it does
    // not stand for the current position as it does in scr_put_char.
    int16_t col, row;
  } cases[] = {{80, 0}, {0, 25}, {-1, 3}, {3, -1}, {-2, -2}, {100, 100}};
  for (const Case& c : cases) {
    // A valid position is set before each bad one, so an ignored call shows as an unchanged (7, 8)
    // and not as a leftover of the previous case.
    scr_set_cursor(7, 8, 0);
    scr_set_cursor(c.col, c.row, 0);
    EXPECT_EQ(cursor(), (Cursor{7, 8})) << c.col << "," << c.row;
  }
}

TEST_F(VideoTest, CursorIsKeptPerPage) {
  scr_set_cursor(1, 2, 0);
  scr_set_cursor(3, 4, 1);
  EXPECT_EQ(cursor(0), (Cursor{1, 2}));
  EXPECT_EQ(cursor(1), (Cursor{3, 4}));
}

TEST_F(VideoTest, AdvanceWrapsRowsAndTheScreen) {
  // Moving forward carries whole rows: 70 + 100 = 170, which is two rows of 80 and 10 over, so row
  // 3 column 70 becomes row 5 column 10. Moving backward stays within the row: 5 - 3 = 2 is
  // accepted, but 2 - 3 = -1 leaves the cursor where it was.
  struct Case {
    int16_t col, row, n;
    Cursor expected;
  } cases[] = {
      {79, 24, 1, {0, 0}},    // bottom-right wraps to the top, no scrolling
      {79, 3, 1, {0, 4}},     //
      {70, 3, 100, {10, 5}},  // more than one row at once
      {5, 5, 0, {5, 5}},      // nothing
      {5, 5, -3, {2, 5}},     // backwards on the same row
      {2, 5, -3, {2, 5}},     // leaving the row is ignored
  };
  for (const Case& c : cases) {
    scr_set_cursor(c.col, c.row, 0);
    scr_advance_cursor(0, c.n);
    EXPECT_EQ(cursor(), c.expected) << c.col << "," << c.row << "+" << c.n;
  }
}

TEST_F(VideoTest, StringWrapsAtColumn79) {
  // Three characters from column 78 fill columns 78 and 79 and then column 0 of the next row,
  // which leaves the cursor one past the last one, at column 1 of row 4.
  scr_put_string(78, 3, "abc", &Attr1E, 0);
  EXPECT_EQ(Screen::charAt(78, 3), 'a');
  EXPECT_EQ(Screen::charAt(79, 3), 'b');
  EXPECT_EQ(Screen::charAt(0, 4), 'c');
  EXPECT_EQ(cursor(), (Cursor{1, 4}));
}

TEST_F(VideoTest, StringPastTheLastCellContinuesAtTheTop) {
  scr_put_string(79, 24, "xy", nullptr, 0);
  // Had the screen scrolled, the x would now be in row 23, so finding it in its own cell is part
  // of the check.
  EXPECT_EQ(Screen::charAt(79, 24), 'x');
  EXPECT_EQ(Screen::charAt(0, 0), 'y');
  EXPECT_EQ(Screen::row(1), "");  // nothing scrolled
}

TEST_F(VideoTest, ControlBytesAreShownNotInterpreted) {
  // The literal is split because a hex escape takes every hex digit that follows: \x1b followed
  // directly by b would be read as one longer number.
  scr_put_string(0, 2,
                 "a\r\n\x1b"
                 "b\xc9",
                 nullptr, 0);
  EXPECT_EQ(Screen::row(2),
            "a\r\n\x1b"
            "b\xc9");
}

TEST_F(VideoTest, CountAndAdvance) {
  // Advance and count are independent. Count says how many cells are written and advance how far
  // the cursor moves from the starting column, so five stars with advance 0 leave it at column 10,
  // and a count of -4 writes nothing while the cursor still moves 2.
  struct Case {
    int16_t advance, count;
    std::string written;  // from column 10 of row 1
    Cursor expected;
  } cases[] = {
      {1, 1, "*", {11, 1}},
      {0, 1, "*", {10, 1}},      // advance 0 stays on the written cell
      {3, 0, "", {13, 1}},       // count 0 writes nothing but still advances
      {0, 5, "*****", {10, 1}},  // the BIOS itself does not move the cursor
      {2, -4, "", {12, 1}},
  };
  for (const Case& c : cases) {
    resetVideo();
    scr_put_char(10, 1, '*', &Attr1E, 0, c.advance, c.count);
    // Six cells are compared, one more than the longest run of stars, so a character too many
    // would show as well as one too few.
    EXPECT_EQ(Screen::cells(10, 1, 6),
              c.written + std::string(6 - c.written.size(), ' '))
        << c.advance << "/" << c.count;
    EXPECT_EQ(cursor(), c.expected) << c.advance << "/" << c.count;
  }
}

TEST_F(VideoTest, RepeatedCharacterWrapsToTheNextRowAndStopsAtThePageEnd) {
  scr_put_char(78, 0, '#', nullptr, 0, 0, 4);
  EXPECT_EQ(Screen::cells(78, 0, 2), "##");
  EXPECT_EQ(Screen::cells(0, 1, 3), "## ");
  // Only two cells are left from column 78 of row 24, so the other eight of the ten repeats are
  // dropped. This differs from scr_put_string, which carries on at the top of the page.
  scr_put_char(78, 24, '#', nullptr, 0, 0, 10);
  EXPECT_EQ(Screen::cells(78, 24, 2), "##");
  EXPECT_EQ(Screen::charAt(0, 0), ' ');
}

TEST_F(VideoTest, NullAttributeKeepsTheAttributesOnScreen) {
  const uint8_t a = 0x4F;
  scr_put_char(5, 5, 'x', &a, 0, 0, 3);
  // Two of the three cells are overwritten without an attribute. The third keeps its x, and all
  // three must still have 0x4F.
  scr_put_char(5, 5, 'y', nullptr, 0, 0, 2);
  EXPECT_EQ(Screen::cells(5, 5, 3), "yyx");
  for (int16_t c = 5; c < 8; ++c) EXPECT_EQ(Screen::attrAt(c, 5), 0x4F);
}

TEST_F(VideoTest, ReadCellReturnsCharacterAndAttributeAndAdvances) {
  const uint8_t a = 0x70;
  scr_put_char(20, 7, 'Q', &a, 0, 0, 1);
  uint8_t ch = 0, attr = 0;
  scr_read_cell(20, 7, &ch, &attr, 0, 1);
  EXPECT_EQ(ch, 'Q');
  EXPECT_EQ(attr, 0x70);
  EXPECT_EQ(cursor(), (Cursor{21, 7}));
}

// Fills rows 3..9 of columns 10..69 with one letter per row.
void fillRows() {
  const uint8_t a = 0x07;
  // Row 3 gets 'a' + 3 = 'd' and row 9 gets 'j', so the window read downwards is "defghij" before
  // any scrolling. The count of 60 covers columns 10 to 69 exactly; a larger one would spill into
  // the next row.
  for (int16_t r = 3; r <= 9; ++r)
    scr_put_char(10, r, static_cast<uint8_t>('a' + r), &a, 0, 0, 60);
}

TEST_F(VideoTest, ScrollCornersAreOrdered) {
  // All four entries name the same rectangle from different pairs of opposite corners, so each
  // must give the same screen.
  const int16_t corners[][4] = {
      {10, 3, 69, 9}, {69, 9, 10, 3}, {69, 3, 10, 9}, {10, 9, 69, 3}};
  for (const auto& c : corners) {
    resetVideo();
    // 2000 is 80 columns by 25 rows, so every cell holds a dash and any cell blanked outside the
    // window is noticed.
    scr_put_char(0, 0, '-', nullptr, 0, 0, 2000);
    // A line count of 0 blanks the whole window in the given attribute.
    scr_scroll_window(c[0], c[1], c[2], c[3], 0x1B, 0);
    for (int16_t r = 0; r < 25; ++r) {
      bool inside = r >= 3 && r <= 9;
      std::string expected = inside
                                 ? std::string(10, '-') + std::string(60, ' ') +
                                       std::string(10, '-')
                                 : std::string(80, '-');
      EXPECT_EQ(Screen::rowRaw(r), expected) << "row " << r;
    }
    EXPECT_EQ(Screen::attrAt(10, 3), 0x1B);
    EXPECT_EQ(Screen::attrAt(69, 9), 0x1B);
    EXPECT_EQ(Screen::attrAt(9, 3), 0x07);
    EXPECT_EQ(Screen::attrAt(70, 9), 0x07);
  }
}

TEST_F(VideoTest, ScrollUpAndDown) {
  struct Case {
    // Positive counts move the text up and negative ones down: from "defghij", 1 gives "efghij "
    // and -3 gives "   defg". Zero, the window's full height of 7, and anything beyond it such as
    // -20 leave only blanks.
    int16_t lines;
    std::string rows;  // the letters of rows 3..9 inside the window
  } cases[] = {
      {1, "efghij "}, {2, "fghij  "}, {-1, " defghi"},  {-3, "   defg"},
      {0, "       "}, {7, "       "}, {-20, "       "},
  };
  for (const Case& c : cases) {
    resetVideo();
    fillRows();
    // The two markers sit in the columns directly left and right of the window, where a width that
    // is off by one would move or erase them.
    scr_put_char(9, 5, '<', nullptr, 0, 0, 1);
    scr_put_char(70, 5, '>', nullptr, 0, 0, 1);
    scr_scroll_window(10, 3, 69, 9, 0x30, c.lines);
    std::string seen;
    for (int16_t r = 3; r <= 9; ++r) {
      seen += static_cast<char>(Screen::charAt(10, r));
      EXPECT_EQ(Screen::charAt(10, r), Screen::charAt(69, r));
      // Rows uncovered by the scroll take the new attribute 0x30, while rows that were moved bring
      // their old 0x07 along.
      if (Screen::charAt(10, r) == ' ')
        EXPECT_EQ(Screen::attrAt(40, r), 0x30) << "row " << r;
      else
        EXPECT_EQ(Screen::attrAt(40, r), 0x07) << "row " << r;
    }
    EXPECT_EQ(seen, c.rows) << "lines " << c.lines;
    EXPECT_EQ(Screen::charAt(9, 5), '<');  // outside the window untouched
    EXPECT_EQ(Screen::charAt(70, 5), '>');
    EXPECT_EQ(Screen::row(2), "");
    EXPECT_EQ(Screen::row(10), "");
  }
}

TEST_F(VideoTest, ClearScreenBlanksEveryCellInTheAttribute) {
  scr_put_string(0, 0, "text", nullptr, 0);
  scr_put_string(70, 24, "more", nullptr, 0);
  scr_clear_screen(0x1F);
  // Blank rows come back as empty text, so a cleared screen is 25 line ends and nothing else.
  EXPECT_EQ(Screen::screenText(), std::string(25, '\n'));
  EXPECT_EQ(Screen::attrAt(0, 0), 0x1F);
  EXPECT_EQ(Screen::attrAt(79, 24), 0x1F);
}

TEST_F(VideoTest, FillAttrChangesExactlyTheRectangle) {
  scr_put_string(60, 24, "0123456789", nullptr, 0);
  // Both corners belong to the rectangle, so columns 64, 65 and 66 change. Only attributes are
  // written; the digits under them must survive.
  scr_fill_attr(64, 24, 66, 24, 0x13, 0, 0);
  for (int16_t c = 60; c < 70; ++c) {
    bool inside = c >= 64 && c <= 66;
    EXPECT_EQ(Screen::attrAt(c, 24), inside ? 0x13 : 0x07) << c;
  }
  EXPECT_EQ(Screen::cells(60, 24, 10), "0123456789");
  EXPECT_EQ(Screen::attrAt(65, 23), 0x07);
}

TEST_F(VideoTest, FillAttrOperations) {
  // Operation 0 replaces, 1 is OR (0x5A | 0x0F = 0x5F), 2 is AND (0x0A) and 3 is XOR (0x55).
  // Operation 4 acts like 0 and 7 like 3, which matches looking at the low two bits alone.
  struct Case {
    int16_t op;
    uint8_t expected;  // from 0x5A with value 0x0F
  } cases[] = {{0, 0x0F}, {1, 0x5F}, {2, 0x0A},
               {3, 0x55}, {4, 0x0F}, {7, 0x55}};
  for (const Case& c : cases) {
    // The cell is put back to 0x5A each time, since the result of one operation would otherwise be
    // the input of the next.
    scr_fill_attr(1, 1, 1, 1, 0x5A, 0, 0);
    scr_fill_attr(1, 1, 1, 1, 0x0F, 0, c.op);
    EXPECT_EQ(Screen::attrAt(1, 1), c.expected) << "op " << c.op;
  }
}

class FrameTest : public ScreenTest {};

const uint8_t FrameAttr = 0x1B;

void frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2,
           const char* title = nullptr) {
  scr_draw_frame(x1, y1, x2, y2, FrameCorners, FrameEdges, &FrameAttr, 0,
                 title);
}

TEST_F(FrameTest, FullFrame) {
  // The corners are sorted to columns 2 to 12 and rows 1 to 4, which leaves 12 - 2 - 1 = 9 edge
  // characters between the corner glyphs.
  frame(12, 4, 2, 1);  // corners given the other way round
  EXPECT_EQ(Screen::row(0), "");
  EXPECT_EQ(Screen::row(1), "  \xc9" + std::string(9, '\xcd') + "\xbb");
  EXPECT_EQ(Screen::row(2), "  \xba         \xba");
  EXPECT_EQ(Screen::row(3), "  \xba         \xba");
  EXPECT_EQ(Screen::row(4), "  \xc8" + std::string(9, '\xcd') + "\xbc");
  EXPECT_EQ(Screen::row(5), "");
  EXPECT_EQ(Screen::attrAt(2, 1), FrameAttr);
  EXPECT_EQ(Screen::attrAt(12, 4), FrameAttr);
  EXPECT_EQ(Screen::attrAt(5, 2), 0x07);  // the inside is not touched
}

TEST_F(FrameTest, DegenerateShapes) {
  // A single cell becomes one block glyph, and a single column or row a plain line without
  // corners. The title "T" is passed every time but shows only in the horizontal line: the frame
  // of columns 5 and 6 has w = 1, and a title must be shorter than w.
  struct Case {
    int16_t x1, y1, x2, y2;
    std::vector<std::string> rows;  // rows 1..4
  } cases[] = {
      {5, 2, 5, 2, {"", "     \xfe", "", ""}},
      {5, 1, 5, 3, {"     \xba", "     \xba", "     \xba", ""}},
      {5,
       2,
       9,
       2,
       {"",
        "     \xcd\xcd"
        "T"
        "\xcd\xcd",
        "", ""}},
      {5, 1, 6, 3, {"     \xc9\xbb", "     \xba\xba", "     \xc8\xbc", ""}},
  };
  for (const Case& c : cases) {
    resetVideo();
    frame(c.x1, c.y1, c.x2, c.y2, "T");
    for (int16_t r = 1; r <= 4; ++r)
      EXPECT_EQ(Screen::row(r), c.rows[r - 1])
          << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " row " << r;
  }
}

TEST_F(FrameTest, TitleIsCentredInTheTopEdge) {
  // With w = x2 - x1, the title starts n = (w - length + 1) / 2 columns after x1, rounded down.
  // For the first case that is (59 - 11 + 1) / 2 = 24, so column 34. A title of w or more
  // characters is left out whole, not cut.
  struct Case {
    int16_t x1, x2;
    std::string title;
    int16_t firstColumn;  // -1: not drawn
  } cases[] = {
      {10, 69, "\xb5 Options \xc6", 34},  // w = 59, n = 24
      {10, 20, "abcdefghi", 11},          // w - 1 characters: n = 1
      {10, 20, "abcdefghij", -1},         // as long as the frame is wide
      {10, 20, "abcdefghijklmno", -1},
      {10, 21, "ab", 15},  // (11 - 2 + 1) / 2 = 5
  };
  for (const Case& c : cases) {
    resetVideo();
    frame(c.x1, 2, c.x2, 6, c.title.c_str());
    std::string top(size_t(c.x2 - c.x1 + 1), '\xcd');
    top.front() = '\xc9';
    top.back() = '\xbb';
    if (c.firstColumn >= 0)
      top.replace(c.firstColumn - c.x1, c.title.size(), c.title);
    EXPECT_EQ(Screen::row(2), std::string(c.x1, ' ') + top) << c.title;
    // The title takes the attributes of the edge it covers.
    EXPECT_EQ(Screen::attrAt(c.x1 + 1, 2), FrameAttr);
  }
}

TEST_F(FrameTest, HorizontalLineGetsTheTitle) {
  frame(0, 3, 10, 3, "ab");
  EXPECT_EQ(Screen::row(3),
            "\xcd\xcd\xcd\xcd"
            "ab"
            "\xcd\xcd\xcd\xcd\xcd");
}

TEST_F(VideoTest, ModesAcceptedAndRefused) {
  // An accepted mode changes mode, segment and page count together. A refused one sets the mode to
  // -1 but keeps the segment and page count of mode 7. 263 is 256 + 7, so it shows that the whole
  // value is tested and not just its low byte.
  struct Case {
    int16_t mode;
    int16_t stateMode;
    uint16_t segment;
    int16_t pages;
  } cases[] = {{0, 0, 0xB800, 8},  {3, 3, 0xB800, 8},   {7, 7, 0xB000, 1},
               {4, -1, 0xB000, 1}, {-1, -1, 0xB000, 1}, {263, -1, 0xB000, 1}};
  for (const Case& c : cases) {
    scr_set_mode(7);
    scr_put_string(0, 0, "kept", nullptr, 0);
    scr_set_mode(c.mode);
    EXPECT_EQ(VideoState.mode, c.stateMode) << c.mode;
    EXPECT_EQ(VideoState.segment, c.segment) << c.mode;
    EXPECT_EQ(VideoState.pageCount, c.pages) << c.mode;
    // After a refused call the adapter is still in mode 7, and scr_get_mode reports that even
    // though VideoState.mode is -1.
    EXPECT_EQ(scr_get_mode() == 7, c.stateMode == 7 || c.stateMode == -1);
    if (c.stateMode == -1) {
      EXPECT_EQ(Screen::row(0), "kept") << c.mode;
    }
  }
}

TEST_F(VideoTest, SetModeClearsTheSegment) {
  const uint8_t a = 0x4E;
  scr_put_char(0, 0, 'x', &a, 0, 0, 2000);
  // Text is also put on page 3, which is not the page being read back, to show that the mode
  // change blanks the other pages of the segment too.
  scr_put_char(0, 0, 'y', &a, 3, 0, 10);
  scr_set_cursor(5, 5, 0);
  scr_set_blink(0);
  scr_set_mode(3);
  EXPECT_EQ(Screen::screenText(), std::string(25, '\n'));
  EXPECT_EQ(Screen::attrAt(40, 12), 0x07);
  EXPECT_EQ(VideoHardware.segmentB800[3 * PageBytes], ' ');
  EXPECT_EQ(cursor(), (Cursor{0, 0}));
  EXPECT_EQ(VideoHardware.blink, 1);
}

TEST_F(VideoTest, GetModeReportsTheAdapter) {
  EXPECT_EQ(scr_get_mode(), 3);
  resetTestState(7);
  EXPECT_EQ(scr_get_mode(), 7);
  EXPECT_EQ(VideoState.segment, 0xB000);
  scr_put_string(0, 0, "mono", nullptr, 0);
  EXPECT_EQ(Screen::row(0), "mono");
  EXPECT_EQ(VideoHardware.segmentB000[0], 'm');
}

TEST_F(VideoTest, CursorShapes) {
  struct Case {
    uint8_t adapter;
    int16_t block;
    uint8_t start, end;
  } cases[] = {{3, 0, 6, 7}, {3, 1, 0, 7}, {7, 0, 11, 12}, {7, 5, 0, 12}};
  for (const Case& c : cases) {
    resetVideo(c.adapter);
    scr_set_mode(3);  // the equipment word, not the mode, decides
    scr_show_cursor(c.block);
    EXPECT_EQ(VideoHardware.cursorStart, c.start);
    EXPECT_EQ(VideoHardware.cursorEnd, c.end);
  }
  scr_hide_cursor();
  EXPECT_EQ(VideoHardware.cursorStart, 0x10);
  EXPECT_EQ(VideoHardware.cursorEnd, 0x00);
}

TEST_F(VideoTest, BlinkBit) {
  scr_set_blink(0);
  EXPECT_EQ(VideoHardware.blink, 0);
  scr_set_blink(1);
  EXPECT_EQ(VideoHardware.blink, 1);
}

TEST_F(VideoTest, SaveAndRestorePageExactly) {
  // 7 and 13 are odd, so their multiples cut to a byte run through all 256 values. The page
  // therefore holds every character code, zero included, and every attribute.
  for (int16_t i = 0; i < 2000; ++i) {
    uint8_t a = static_cast<uint8_t>(i * 7);
    scr_put_char(i % 80, i / 80, static_cast<uint8_t>(i * 13), &a, 0, 0, 1);
  }
  std::vector<uint8_t> image(ScreenImageBytes);
  std::vector<uint8_t> before(activeSegment(), activeSegment() + PageBytes);
  scr_save_page(0, image.data());
  EXPECT_EQ(0, std::memcmp(image.data(), activeSegment(), ScreenImageBytes));
  // Clearing in between means that the restore has to bring back every cell by itself.
  scr_clear_screen(0x07);
  scr_restore_page(0, image.data());
  EXPECT_EQ(std::vector<uint8_t>(activeSegment(), activeSegment() + PageBytes),
            before);
}

TEST_F(VideoTest, PageNumbersAreTakenModuloThePageCount) {
  std::vector<uint8_t> image(ScreenImageBytes, 'z');
  // 9 modulo 8 is page 1, so page 0 must stay blank. In mode 7 there is one page, and any number
  // leads to page 0.
  scr_restore_page(9, image.data());  // page 1 of eight
  EXPECT_EQ(VideoHardware.segmentB800[PageBytes], 'z');
  EXPECT_EQ(Screen::charAt(0, 0), ' ');
  scr_set_mode(7);
  scr_restore_page(3, image.data());  // the only page
  EXPECT_EQ(Screen::charAt(0, 0), 'z');
}

TEST_F(VideoTest, StatusRowWritesShowTheScreen) {
  // Presents are counted relative to this value, so those made before the test do not matter. A
  // write to row 24 adds one at once; a write to row 10 adds none.
  int before = script().presents();
  scr_put_string(0, 24, "WAIT", nullptr, 0);
  EXPECT_EQ(script().presents(), before + 1);
  scr_put_string(0, 10, "elsewhere", nullptr, 0);
  EXPECT_EQ(script().presents(), before + 1);
}

TEST_F(VideoTest, BeepRingsTheBell) {
  scr_beep();
  EXPECT_EQ(script().bells(), 1);
}

}  // namespace
