// The Output Options and Index Options menus, and what one output run
// leaves behind: the current recipe, its layout and the output style.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "collection/recipe_index.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/scripted.h"
#include "format/layout.h"
#include "menus/output_menu.h"
#include "output/index.h"
#include "output/output_functions.h"
#include "output/printer.h"
#include "screen/recipe_header.h"
#include "screen/screen_attributes.h"
#include "screen/settings.h"
#include "tests/output/output_support.h"

namespace {

using S = ScriptedBackend;

bool directoryEmpty(const std::string& dir) {
  return std::filesystem::is_empty(dir);
}

class OutputMenu : public OutputTest {};

// The whole script is queued before outputOptionsMenu runs, and each check fires once the keys
// ahead of it are used up. Four Enters on Function walk it from PRINTER through INDEX, TROFF and
// TEXT back to PRINTER, while Destination has two values and returns after two.
TEST_F(OutputMenu, FunctionCyclesBackToPrinterAndDestinationToggles) {
  ms_stop_using();
  script()
      .then([] {
        // \xB5 and \xC6 are the code page 437 box pieces that frame a title, so the 18 cells are
        // 14 letters and blanks plus a space and a frame piece on each side.
        EXPECT_EQ(S::cells(30, 3, 18), "\xB5 Output Options \xC6");
        // A row takes 23 cells from column 28, with the value right-aligned against underscores.
        // The 7-letter PRINTER therefore fills columns 44 to 50, which is why the later checks
        // read 7 cells from column 44 and see shorter values with leading underscores.
        EXPECT_EQ(S::cells(28, 4, 23), "Function________PRINTER");
        EXPECT_EQ(S::cells(28, 5, 23), "Destination_____PRINTER");
        EXPECT_EQ(S::cells(28, 6, 13), "Index options");
        EXPECT_EQ(S::cells(28, 7, 12), "Start output");
        EXPECT_EQ(S::cells(28, 8, 14), "Exit from menu");
        // 0x10 is the right-pointing triangle of code page 437, used as the row pointer. It starts
        // on the exit row 8, so the four Ups that follow bring it to Function on row 4.
        EXPECT_EQ(S::charAt(26, 8), 0x10);
      })
      .keys({Key::Up, Key::Up, Key::Up, Key::Up, Key::Enter})
      .then([] { EXPECT_EQ(S::cells(44, 4, 7), "__INDEX"); })
      .key(Key::Enter)
      .then([] { EXPECT_EQ(S::cells(44, 4, 7), "__TROFF"); })
      .key(Key::Enter)
      .then([] { EXPECT_EQ(S::cells(44, 4, 7), "___TEXT"); })
      .key(Key::Enter)
      .then([] {
        EXPECT_EQ(S::cells(44, 4, 7), "PRINTER");
        // The stored option is checked next to the drawn text, since the cells alone would not
        // show that the setting followed.
        EXPECT_EQ(testProgram().output.function, OutputFunctionKind::Printer);
      })
      .keys({Key::Down, Key::Enter})
      .then([] {
        EXPECT_EQ(S::cells(44, 5, 7), "___FILE");
        EXPECT_EQ(testProgram().output.destination,
                  OutputDestinationKind::File);
      })
      .key(Key::Enter)
      .then([] { EXPECT_EQ(S::cells(44, 5, 7), "PRINTER"); })
      .keys({Key::Down, Key::Down, Key::Down, Key::Enter});
  // Returns when Enter is pressed on the exit row. The last three Downs lead there from row 5, so
  // a script with the wrong number of moves would not leave the menu.
  outputOptionsMenu(testScreens(), testProgram().output);
}

// Two Ups from the exit row 8 reach Index options on row 6. The second menu also starts on its own
// exit row, 14, so two more Ups reach Group By on row 12.
TEST_F(OutputMenu, IndexOptionsOpenOverTheMenuAndEraseTheirBox) {
  ms_stop_using();
  script()
      .keys({Key::Up, Key::Up, Key::Enter})
      .then([] {
        EXPECT_EQ(S::cells(30, 3, 18), "\xB5 Output Options \xC6")
            << "the Output Options menu stays";
        EXPECT_EQ(S::cells(31, 11, 17), "\xB5 Index Options \xC6");
        // These values are up to 11 cells wide, so they fill columns 40 to 50 and the checks after
        // each Enter read 11 cells from column 40.
        EXPECT_EQ(S::cells(28, 12, 23), "Group By____NO GROUPING");
        EXPECT_EQ(S::cells(28, 13, 23), "Order by____NO ORDERING");
        EXPECT_EQ(S::cells(28, 14, 14), "Exit from menu");
        EXPECT_EQ(S::charAt(26, 6), ' ') << "the Output pointer is blanked";
        EXPECT_EQ(S::charAt(26, 14), 0x10);
      })
      .keys({Key::Up, Key::Up, Key::Enter})
      .then([] { EXPECT_EQ(S::cells(40, 12, 11), "____KEYWORD"); })
      .key(Key::Enter)
      .then([] { EXPECT_EQ(S::cells(40, 12, 11), "_______CODE"); })
      .keys({Key::Down, Key::Enter})
      .then([] { EXPECT_EQ(S::cells(40, 13, 11), "______TITLE"); })
      .key(Key::Enter)
      .then([] { EXPECT_EQ(S::cells(40, 13, 11), "__UNIX NAME"); })
      .keys({Key::Down, Key::Enter})
      .then([] {
        // The box covers rows 11 to 15 and 31 columns from 24. Both characters and attribute must
        // be back to normal, as blanks in another colour would still show where the box was.
        for (int16_t row = 11; row <= 15; ++row) {
          EXPECT_EQ(S::cells(24, row, 31), std::string(31, ' ')) << row;
          EXPECT_EQ(S::attrAt(24, row), normalAttribute) << row;
        }
        // The menu was opened from row 6, yet on return the pointer stands on row 8, so one Enter
        // is enough to leave.
        EXPECT_EQ(S::charAt(26, 8), 0x10) << "pointer back on the exit row";
      })
      .key(Key::Enter);
  outputOptionsMenu(testScreens(), testProgram().output);
  // Two Enters on each row took the stored value from 0 to 2: NO GROUPING, KEYWORD, CODE for the
  // grouping and NO ORDERING, TITLE, UNIX NAME for the order.
  EXPECT_EQ(testProgram().output.index.groupBy, 2);
  EXPECT_EQ(testProgram().output.index.orderBy, 2);
}

// Clicks land in the pointer column 26 and act at once: a single click both picks the row and does
// what Enter would do there. One click on Group By thus leaves 1, the KEYWORD setting.
TEST_F(OutputMenu, IndexOptionsWithTheMouse) {
  script()
      .click(26, 6)
      .then([] { EXPECT_EQ(S::cells(31, 11, 17), "\xB5 Index Options \xC6"); })
      .click(26, 12)
      .click(26, 14)
      .then([] { EXPECT_EQ(S::cells(31, 11, 17), std::string(17, ' ')); })
      .click(26, 8);
  outputOptionsMenu(testScreens(), testProgram().output);
  EXPECT_EQ(testProgram().output.index.groupBy, 1);
}

// One Up from the exit row gives Start output. After the empty name the pointer is still on that
// row, so a single Down and Enter leave the menu.
TEST_F(OutputMenu, EmptyFileNameWritesNothingAndShowsNoMessage) {
  testProgram().output.destination = OutputDestinationKind::File;
  testProgram().output.function = OutputFunctionKind::Text;
  script()
      .keys({Key::Up, Key::Enter})
      .then([] {
        EXPECT_NE(S::row(14).find("\xB5 Enter output file name \xC6"),
                  std::string::npos);
      })
      .key(Key::Enter)  // the field is empty
      .then([&] {
        EXPECT_TRUE(directoryEmpty(dir));
        // Row 19 is where the press-key messages of these tests appear, so an empty row means that
        // no error box came up.
        EXPECT_EQ(S::row(19), "");
      })
      .keys({Key::Down, Key::Enter});
  outputOptionsMenu(testScreens(), testProgram().output);
  EXPECT_TRUE(directoryEmpty(dir));
}

TEST_F(OutputMenu, StartOutputWritesTheTypedFileAndStaysOnItsRow) {
  testProgram().output.destination = OutputDestinationKind::File;
  testProgram().output.function = OutputFunctionKind::Troff;
  script()
      .keys({Key::Up, Key::Enter})
      .text("Recipes.txt")
      .key(Key::Enter)
      .then([] {
        // The last 14 cells of the bottom row must no longer hold the wait notice once the run is
        // over.
        EXPECT_EQ(S::cells(66, 24, 14).find("WAIT"), std::string::npos);
      })
      .key(Key::Enter)  // still on Start output: the dialog again
      .then([] { EXPECT_EQ(S::cells(24, 15, 11), "Recipes.txt"); })
      .key(Key::Esc)
      .keys({Key::Down, Key::Enter});
  outputOptionsMenu(testScreens(), testProgram().output);
  std::string written = readFile(dir + "/Recipes.txt");
  // The 36 bytes are the program name and version, five blanks and the input name. That name is
  // the OUTPUT.RCP given to loadCollection by the fixture, not the path of the file that was
  // opened.
  EXPECT_EQ(written.compare(0, 36, "CUISINOR v2.33     Input: OUTPUT.RCP"), 0);
  EXPECT_EQ(testProgram().output.outputFileName[0], '\0')
      << "Esc empties the name";
}

TEST_F(OutputMenu, RunRestoresTheRecipeItsLayoutAndTheStyle) {
  // Recipes count from 0, so this is the fourth one, whose header reads greensalad in the last
  // check.
  testIndex().currentRecipe = 3;
  layoutRecipeOnScreen(testCollection(), 3);
  // The lines are copied out because the run lays out other recipes in the same collection rows; a
  // pointer into them would compare the rows with themselves.
  std::vector<DisplayLine> before(
      testCollection().rows.rows,
      testCollection().rows.rows + testCollection().rows.displayLineCount);
  runToFile(OutputFunctionKind::Text, "all.txt");
  EXPECT_EQ(testIndex().currentRecipe, 3);
  EXPECT_EQ(testProgram().settings.outputStyle, OutputStyle::Colour);
  // Must stop the test on a mismatch, since the loop below indexes the current rows by the old
  // count.
  ASSERT_EQ(testCollection().rows.displayLineCount, int32_t(before.size()));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(testCollection().rows.rows[i].fileOffset, before[i].fileOffset)
        << i;
  }
  EXPECT_EQ(S::cells(1, 0, 10), "greensalad");
}

// All eight recipes of the fixture are deselected. The printer run still sends its init text,
// while the text run has nothing to send and replaces the same file with an empty one.
TEST_F(OutputMenu, NothingSelectedWritesOnlyThePrinterInit) {
  writePrinterFile(TestPrinterFile);
  deselect({0, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(runToFile(OutputFunctionKind::Printer, "none.txt"), "<INIT>");
  EXPECT_EQ(runToFile(OutputFunctionKind::Text, "none.txt"), "");
}

// CUISINOR.PRN missing: the message, then plain output; the file is looked
// for again at the next PRINTER output.
TEST_F(OutputMenu, MissingPrinterFileDefaultsToTextAndIsTriedAgain) {
  // The plain text run comes first and serves as the yardstick: with no description to read, the
  // printer run must give the same bytes.
  std::string text = runToFile(OutputFunctionKind::Text, "text.txt");
  script()
      .then([] {
        EXPECT_NE(
            S::row(19).find(
                "Cannot open printer info file - defaulting to TEXT output"),
            std::string::npos);
      })
      .key(Key::Enter);
  EXPECT_EQ(runToFile(OutputFunctionKind::Printer, "printer.txt"), text);
  // The flag stays false after a failed attempt, and that is what lets the next printer run look
  // for the file again.
  EXPECT_FALSE(testProgram().output.printer.printerFileLoaded);

  writePrinterFile(TestPrinterFile);
  // No message this time: the script is empty, a message would end the test.
  std::string printed = runToFile(OutputFunctionKind::Printer, "printer.txt");
  EXPECT_EQ(printed.compare(0, 6, "<INIT>"), 0);
  EXPECT_TRUE(testProgram().output.printer.printerFileLoaded);

  // Loaded once per run: a changed file is not read again.
  writePrinterFile("80\n[changed]\n");
  EXPECT_EQ(runToFile(OutputFunctionKind::Printer, "printer.txt"), printed);
}

// A CUISINOR.PRN that is no regular file (a FIFO without a writer would
// hang the output, /dev/zero feed it without end) is a missing one.
TEST_F(OutputMenu, APrinterFileOfAnotherKindIsAMissingOne) {
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  std::string text = runToFile(OutputFunctionKind::Text, "text.txt");
  for (std::string target : {dir + "/fifo", std::string("/dev/zero")}) {
    // Clears the link of the previous round, since create_symlink fails on an existing name. In
    // the first round there is nothing to remove, which is no error.
    std::filesystem::remove(dir + "/CUISINOR.PRN");
    std::filesystem::create_symlink(target, dir + "/CUISINOR.PRN");
    // Set inside the script and checked after the run, so a run that shows no message at all fails
    // too instead of skipping the check unnoticed.
    bool message = false;
    script()
        .then([&] {
          message = S::row(19).find("Cannot open printer info file") !=
                    std::string::npos;
        })
        .key(Key::Enter);
    EXPECT_EQ(runToFile(OutputFunctionKind::Printer, "printer.txt"), text)
        << target;
    EXPECT_TRUE(message) << target;
    EXPECT_FALSE(testProgram().output.printer.printerFileLoaded) << target;
  }
}

// A name longer than the 32 cells of the dialog is typed whole (it scrolls
// in the field) and names the output file.
TEST_F(OutputMenu, AnOutputNameLongerThanTheFieldIsTypedWhole) {
  ms_stop_using();
  std::string folder = "a-folder-whose-name-alone-fills-the-field";
  // The folder has to exist beforehand, because output to a missing directory is refused.
  std::filesystem::create_directory(dir + "/" + folder);
  std::string name = folder + "/and-the-output-file.txt";
  testProgram().output.function = OutputFunctionKind::Text;
  testProgram().output.destination = OutputDestinationKind::File;
  script()
      .keys({Key::Up, Key::Enter})
      .then([] {
        EXPECT_NE(S::row(14).find("output file name"), std::string::npos);
      })
      .text(name)
      .then([&] {
        // The name has 65 characters and the field 32 cells. It shows the last 31, from index 34
        // on (\"e-field/and-the-output-file.txt\"), and leaves the final cell blank.
        EXPECT_EQ(S::cells(24, 15, 32), name.substr(name.size() - 31) + " ");
      })
      .key(Key::Enter)
      .key(Key::Down)
      .key(Key::Enter);
  outputOptionsMenu(testScreens(), testProgram().output);
  // Has to be read before the comparison run below, which puts short.txt into the same option.
  EXPECT_EQ(std::string(testProgram().output.outputFileName), name);
  EXPECT_EQ(readFile(dir + "/" + name),
            runToFile(OutputFunctionKind::Text, "short.txt"));
}

}  // namespace
