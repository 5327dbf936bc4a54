// The output of a UTF-8 collection: TEXT, PRINTER and the index written as
// UTF-8 (each cell as its character, CR LF and form feeds kept, printer
// sequences as their bytes), TROFF as the source's own bytes; the same
// collection written in code page 437 gives the same cells.
#include <gtest/gtest.h>

#include <string>

#include "collection/collection_file.h"
#include "collection/utf8_cells.h"
#include "output/index.h"
#include "tests/output/output_support.h"

namespace {

// Two recipes with accented letters, a dash and a fraction, in UTF-8
// (utf8 true) or in code page 437, which has all of those but the dash.
std::string twin(bool utf8) {
  const std::string e = utf8 ? "\xC3\xA8" : "\x8A";     // e grave
  const std::string half = utf8 ? "\xC2\xBD" : "\xAB";  // one half
  const std::string dash = utf8 ? "\xE2\x80\x94" : "--";
  return ".RH \"Cr" + e + "me\" creme D \"1 Jan 25\"\n.RZ \"Cr" + e + "me br" +
         e + "l" + e + "e\" \"custard " + dash + " burnt\"\n.KY dessert cr" +
         e + "me\n.IH \"serves 4\"\n.IG \"" + half + " cup\" \"cr" + e +
         "me\" \"100 ml\"\n.PH\nBake slowly " + dash + " then chill the cr" +
         e + "me.\n" + ".RH \"Pur" + e + "e\" puree V \"2 Jan 25\"\n.RZ \"Pur" +
         e + "e\" \"\"\n.KY soup\nStir the pur" + e + "e.\n";
}

class Utf8Output : public OutputTest {
 protected:
  // The output of function for the collection in UTF-8 and, converted to
  // UTF-8 cell by cell, for the same collection in code page 437.
  void bothWays(OutputFunctionKind function, std::string& utf8,
                std::string& cp437AsUtf8) {
    loadCollection(writeFile(dir, "u.rcp", twin(true)), "COLLECTION");
    ASSERT_TRUE(testCollection().file.utf8);
    utf8 = runToFile(function, "utf8.txt");
    loadCollection(writeFile(dir, "c.rcp", twin(false)), "COLLECTION");
    ASSERT_FALSE(testCollection().file.utf8);
    cp437AsUtf8 = utf8OfCells(runToFile(function, "cp437.txt"));
  }
};

TEST_F(Utf8Output, TextAndIndexAreTheCellsInUtf8) {
  for (uint8_t group : {uint8_t{0}, uint8_t{1}}) {
    for (OutputFunctionKind function :
         {OutputFunctionKind::Text, OutputFunctionKind::Index}) {
      testProgram().output.index.groupBy = group;
      testProgram().output.index.orderBy = 1;
      std::string utf8, cp437;
      bothWays(function, utf8, cp437);
      Utf8Check check;
      check.take(reinterpret_cast<const unsigned char*>(utf8.data()),
                 utf8.size());
      check.finish();
      EXPECT_TRUE(check.valid && check.multiByte);
      // The dash code page 437 lacks is "--" in both.
      EXPECT_EQ(utf8, cp437) << int(function) << " group " << int(group);
      EXPECT_NE(utf8.find("Cr\xC3\xA8me"), std::string::npos);
      if (function == OutputFunctionKind::Text) {
        EXPECT_NE(utf8.find("\r\n"), std::string::npos);
        EXPECT_NE(utf8.find('\x0C'), std::string::npos);
        EXPECT_NE(utf8.find("\xC2\xBD cup"), std::string::npos);
      }
    }
  }
}

TEST_F(Utf8Output, PrinterSequencesPassAsTheirBytes) {
  writePrinterFile(
      "80\n<init>\n\x1B\xA9\n\x1B\xAB\n\n\n\n\n\n\n");  // Normal, Bold
  std::string utf8, cp437;
  bothWays(OutputFunctionKind::Printer, utf8, cp437);
  EXPECT_EQ(utf8.rfind("<init>", 0), 0u);
  // The ingredient name in bold: the sequences as written, the name in
  // UTF-8.
  EXPECT_NE(utf8.find("\x1B\xAB"
                      "cr\xC3\xA8me\x1B\xA9"),
            std::string::npos)
      << utf8;
}

TEST_F(Utf8Output, TroffCopiesTheSourceAsItIs) {
  loadCollection(writeFile(dir, "u.rcp", twin(true)), "COLLECTION");
  std::string troff = runToFile(OutputFunctionKind::Troff, "troff.txt");
  std::string source = twin(true);
  EXPECT_NE(troff.find(source.substr(0, source.find(".RH", 1))),
            std::string::npos);
  EXPECT_NE(troff.find("Stir the pur\xC3\xA8"
                       "e.\n"),
            std::string::npos);
}

}  // namespace
