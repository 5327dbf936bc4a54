// The whole program under arbitrary keys and clicks: the viewer, the list,
// every menu and dialog, the selections, the searches and the outputs, run
// through the scripted console (no terminal) on a collection made from the
// input.  It stands where a fuzz target of the terminal's key decoder would
// stand: that decoder lives inside the terminal back end and needs a real
// terminal.
//
// Input: one byte of switches (bit 0 -H, 1 -K, 2 -M, 3 -T), two bytes of
// collection length (little endian, cut to what follows), the collection,
// then events: a key from the table below, a typed character, or a left or
// right click at a cell.  Typed characters never include "/", so that file
// names typed into the dialogs stay in the scratch directory, which is the
// current directory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "console/backend.h"
#include "console/keyboard.h"
#include "console/scripted.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/harness.h"

namespace {

constexpr KeyCode Keys[] = {
    Key::Enter,   Key::Esc,       Key::F1,       Key::F2,
    Key::F3,      Key::F4,        Key::F5,       Key::F6,
    Key::F7,      Key::F8,        Key::F9,       Key::F10,
    Key::Home,    Key::Up,        Key::PgUp,     Key::Left,
    Key::Right,   Key::End,       Key::Down,     Key::PgDn,
    Key::Ins,     Key::Del,       Key::CtrlF1,   Key::CtrlF2,
    Key::CtrlF3,  Key::CtrlF4,    Key::CtrlLeft, Key::CtrlRight,
    Key::CtrlEnd, Key::CtrlPgDn,  Key::CtrlHome, Key::CtrlPgUp,
    Key::CtrlA,   Key::Backspace, Key::Tab,      Key::CtrlEnter,
    Key::CtrlO,   Key::CtrlR,     Key::CtrlX,    Key::Enter,
    Key::Up,      Key::Down,      Key::Enter,    Key::Down,
    Key::Up,
};
constexpr char Typed[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "0123456789 -._";

std::string CollectionPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Outputs and typed file names land in the scratch directory; printer
  // output goes nowhere; the data files are the build's own.
  if (::chdir(scratchDirectory().c_str()) != 0) std::abort();
  ::setenv("CSNRPRINTER", "cat > /dev/null", 1);
  ::setenv("CSNRPATH", CUISINOR_BINARY_DIR "/data", 1);
  ::unsetenv("CSNR_TEST_BUDGET");
  CollectionPath = scratchDirectory() + "/session.rcp";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t switches = data[0];
  size_t length = data[1] | size_t(data[2]) << 8;
  data += 3;
  size -= 3;
  if (length > size) length = size;
  FILE* file = std::fopen(CollectionPath.c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, length, file);
  std::fclose(file);

  beginInput(size_t{8} << 20);
  ScriptedBackend script(switches & 0x10 ? 7 : 3, !(switches & 0x20));
  size_t i = length;
  while (i < size) {
    uint8_t kind = data[i++];
    uint8_t arg = i < size ? data[i++] : 0;
    switch (kind % 8) {
      case 0:
      case 1:
      case 2:
      case 3:
        script.key(Keys[arg % (sizeof Keys / sizeof Keys[0])]);
        break;
      case 4:
      case 5:
        script.key(KeyCode(
            static_cast<unsigned char>(Typed[arg % (sizeof Typed - 1)])));
        break;
      default: {
        uint8_t col = i < size ? data[i++] : 0;
        script.click(int16_t(col % 80), int16_t(arg % 25),
                     int16_t(kind % 8 == 6 ? 0 : 1));
      }
    }
  }
  console_set_backend(&script);

  std::vector<std::string> arguments = {"cuisinor", CollectionPath};
  const char* flags[] = {"-H", "-K", "-M", "-T"};
  for (int bit = 0; bit < 4; ++bit)
    if (switches & (1 << bit)) arguments.push_back(flags[bit]);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  runGuarded([&] { runProgram(int(argv.size() - 1), argv.data()); });
  endInput();
  return 0;
}
