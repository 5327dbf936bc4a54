// The Export menu and the exports' runs, from the viewer's key and from the
// command line: the items come from the table, a file or a folder is asked
// for, the Cooklang folder is made, refused when it holds the collection,
// and filled with a file per recipe; the Output Options cycle keeps the
// four functions of old; the manual lists every function.
#include "menus/export_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/viewer.h"
#include "console/keyboard.h"
#include "console/mouse.h"
#include "console/scripted.h"
#include "output/output_functions.h"
#include "tests/output/output_support.h"

namespace {

using S = ScriptedBackend;

// Plays keys, text and clicks into the Export menu and checks the screens, the files written and
// the collection left alone. A test queues its whole script first and then calls the menu or
// viewer, which consumes it; the checks given to then() run at their place in the queue, while the
// menu or a message is still open. The menu opens on its exit row, so paths are counted upwards
// from there, and a script has to end by leaving the menu. The last two tests need no screen: they
// compare the table of output functions with the options cycle and the manual page.
class ExportMenu : public OutputTest {};

// Counts direct entries only, so a subfolder counts as one whatever it holds. Tests use it to show
// that nothing was written besides the files they expect.
size_t filesIn(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++n;
  }
  return n;
}

TEST_F(ExportMenu, F10InTheViewerOpensTheMenuOfTheTablesExports) {
  ms_stop_using();
  script()
      .then([] {
        EXPECT_NE(S::row(3).find("\xB5 Export \xC6"), std::string::npos);
        EXPECT_EQ(S::cells(28, 4, 13), "Shopping list");
        EXPECT_EQ(S::cells(28, 5, 15), "Web page (HTML)");
        EXPECT_EQ(S::cells(28, 6, 7), "JSON-LD");
        EXPECT_EQ(S::cells(28, 7, 8), "Cooklang");
        EXPECT_EQ(S::cells(28, 8, 10), "MealMaster");
        EXPECT_EQ(S::cells(28, 9, 14), "Exit from menu");
        // Because the pointer starts on the exit row, a single Enter closes the menu again without
        // exporting anything.
        EXPECT_EQ(S::charAt(26, 9), 0x10) << "the pointer on the exit row";
      })
      .key(Key::Enter);
  EXPECT_TRUE(runViewerKey(testProgram(), Key::F10));
  // Ctrl-W must open the same menu: the queued Enter is there to leave it.
  script().key(Key::Enter);
  EXPECT_TRUE(runViewerKey(testProgram(), Key::CtrlW));
}

TEST_F(ExportMenu, TheMouseReachesEveryRowDownToTheExit) {
  script()
      .then([] {
        // The mouse driver counts in pixels, eight to a text row. The first item in row 4 gives 32
        // and the exit in row 9 gives 72, which is also where the pointer is placed at the start.
        EXPECT_EQ(MouseDriver.yMin, 4 * 8);
        EXPECT_EQ(MouseDriver.yMax, 9 * 8) << "the exit row, below preset 6";
        EXPECT_EQ(MouseDriver.y, 9 * 8);
      })
      .click(26, 9);
  exportMenu(testScreens(), testProgram().output);
}

TEST_F(ExportMenu, EachFileExportAsksForItsFileAndWritesIt) {
  ms_stop_using();
  // From the exit in row 9 four steps up reach the web page in row 5. After each export the
  // pointer stays on its item, so one step down is JSON-LD, two more are MealMaster and the last
  // one is the exit.
  script()
      .keys({Key::Up, Key::Up, Key::Up, Key::Up, Key::Enter})
      .then([] {
        EXPECT_NE(S::row(14).find("\xB5 Enter output file name \xC6"),
                  std::string::npos);
      })
      .text("book.html")
      .key(Key::Enter)
      .keys({Key::Down, Key::Enter})  // JSON-LD: the name is kept
      .key(Key::Esc)                  // emptied: nothing written
      .keys({Key::Down, Key::Down, Key::Enter})
      .text("book.mmf")
      .key(Key::Enter)
      .keys({Key::Down, Key::Enter});
  exportMenu(testScreens(), testProgram().output);
  const std::string html = readFile(dir + "/book.html");
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  size_t articles = 0;
  // Counts the article elements by searching on from one past each hit; there has to be one for
  // each of the eight recipes.
  for (size_t at = html.find("<article"); at != std::string::npos;
       at = html.find("<article", at + 1))
    ++articles;
  EXPECT_EQ(articles, 8u);
  EXPECT_EQ(readFile(dir + "/book.mmf").rfind("MMMMM-----Meal-Master", 0), 0u);
  // Two files and no third: leaving the JSON-LD prompt with Esc must not create one.
  EXPECT_EQ(filesIn(dir), 2u);
}

TEST_F(ExportMenu, CooklangAsksForAFolderAndFillsIt) {
  ms_stop_using();
  script()
      .keys({Key::Up, Key::Up, Key::Enter})
      .then([] {
        EXPECT_NE(S::row(14).find("\xB5 Enter output folder name \xC6"),
                  std::string::npos);
      })
      .text("cook/book")
      .key(Key::Enter)
      .keys({Key::Down, Key::Down, Key::Enter});
  // Only the parent folder is made here. The inner one, book, is left for the export to create.
  std::filesystem::create_directory(dir + "/cook");
  exportMenu(testScreens(), testProgram().output);
  EXPECT_EQ(filesIn(dir + "/cook/book"), 8u) << "a file per recipe";
}

TEST_F(ExportMenu, CooklangRefusesTheCollectionsFolder) {
  // The collection itself in the working directory, under another name.
  std::filesystem::copy_file(outputFixturePath(), dir + "/copy.rcp");
  // The collection is loaded from the working directory, so answering "." to the folder prompt
  // names the very folder that holds it.
  loadCollection(dir + "/copy.rcp", "copy.rcp");
  ms_stop_using();
  script()
      .keys({Key::Up, Key::Up, Key::Enter})
      .text(".")
      .key(Key::Enter)
      .then([] {
        EXPECT_NE(S::row(19).find(".: it holds the collection file"),
                  std::string::npos)
            << S::row(19);
      })
      .key(Key::Enter)  // the red box
      .keys({Key::Down, Key::Down, Key::Enter});
  exportMenu(testScreens(), testProgram().output);
  EXPECT_EQ(filesIn(dir), 1u) << "nothing written beside the collection";
}

TEST_F(ExportMenu, TheShoppingListIsOneOfTheExports) {
  // startExport is called directly, without the menu, so the file name that would be typed there
  // is put into the output settings beforehand.
  std::snprintf(testProgram().output.exportFileName,
                sizeof testProgram().output.exportFileName, "list.txt");
  startExport(testScreens(), testProgram().output,
              OutputFunctionKind::Shopping);
  EXPECT_FALSE(readFile(dir + "/list.txt").empty());
}

TEST_F(ExportMenu, AFileExportNeverWritesOverTheCollection) {
  std::filesystem::copy_file(outputFixturePath(), dir + "/copy.rcp");
  loadCollection(dir + "/copy.rcp", "copy.rcp");
  const std::string before = readFile(dir + "/copy.rcp");
  std::snprintf(testProgram().output.exportFileName,
                sizeof testProgram().output.exportFileName, "copy.rcp");
  // The refusal appears as an error message on screen, and the queued Enter is needed to close it
  // so that startExport can return.
  script()
      .then([] {
        EXPECT_NE(S::row(19).find("Error opening output file"),
                  std::string::npos);
      })
      .key(Key::Enter);
  startExport(testScreens(), testProgram().output, OutputFunctionKind::Html);
  EXPECT_EQ(readFile(dir + "/copy.rcp"), before);
}

TEST(OutputTable, TheOutputOptionsCycleKeepsItsFourFunctions) {
  OutputFunctionKind kind = OutputFunctionKind::Printer;
  std::vector<OutputFunctionKind> cycle;
  // The assignment inside the call moves on and records in one step. Five steps over four
  // functions show that the cycle closes, with Index coming up again after Printer.
  for (int i = 0; i < 5; ++i) cycle.push_back(kind = nextInMenu(kind));
  EXPECT_EQ(cycle, (std::vector<OutputFunctionKind>{
                       OutputFunctionKind::Index, OutputFunctionKind::Troff,
                       OutputFunctionKind::Text, OutputFunctionKind::Printer,
                       OutputFunctionKind::Index}));
  // The exports have a cycle of their own: after the last one, MealMaster, comes Shopping, and not
  // one of the four functions above.
  EXPECT_EQ(nextInMenu(OutputFunctionKind::MealMaster),
            OutputFunctionKind::Shopping);
}

TEST(Manual, ListsEveryOutputFunctionOfTheTable) {
  const std::string page = readFile(sourcePath("man/cuisinor.1"));
  // Cuts out the text from a section's heading up to the next heading. The second search starts
  // one character later so that it does not find the same heading again. For the last section
  // there is no next one, and substr then simply runs to the end of the page; an absent section
  // gives an empty string.
  auto section = [&](const char* name) {
    const size_t from = page.find(std::string("\n.SH ") + name + "\n");
    const size_t to = page.find("\n.SH ", from + 1);
    return from == std::string::npos ? std::string()
                                     : page.substr(from, to - from);
  };
  const std::string synopsis = section("SYNOPSIS");
  const std::string options = section("OPTIONS");
  const std::string output = section("OUTPUT");
  // The tag lines of the option (it takes more than one).
  std::string tagLine;
  // The manual source writes each hyphen as \- and bold as \fB, so the search uses that raw form.
  // Every line with the option's tag is joined on, because the function names are spread over
  // several of them.
  for (size_t tag = options.find("\\fB\\-\\-output=\\fP");
       tag != std::string::npos;
       tag = options.find("\\fB\\-\\-output=\\fP", tag + 1))
    tagLine += options.substr(tag, options.find('\n', tag) - tag);
  ASSERT_FALSE(tagLine.empty());
  for (const OutputFunction& f : outputFunctions()) {
    const std::string name = f.name;
    // The name has to stand between a space and a space or line end, so a function whose name is
    // merely part of a longer word does not count as listed.
    EXPECT_TRUE(synopsis.find(" " + name + " ") != std::string::npos ||
                synopsis.find(" " + name + "\n") != std::string::npos)
        << "the synopsis lacks " << name;
    EXPECT_NE(tagLine.find("\\fB" + name + "\\fP"), std::string::npos)
        << "the --output option lacks " << name;
    EXPECT_NE(output.find("\\-\\-output=" + name + "\\fP"), std::string::npos)
        << "the OUTPUT section lacks " << name;
  }
}

}  // namespace
