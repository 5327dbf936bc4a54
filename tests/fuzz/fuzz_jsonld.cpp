// The JSON-LD reader on arbitrary bytes: read from memory and read from a
// stream that hands out a few bytes at a time, the page gives the same
// recipes and warnings; and read again under small limits, it still
// returns.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>

#include "interchange/jsonld.h"

// The readers need no program state: a failed check aborts, which the
// fuzzer reports as a crash.
[[noreturn]] static void fuzzFailure(const std::string& message) {
  std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
  std::abort();
}

namespace {

// Hands out the bytes `step` at a time.
class Trickle : public std::streambuf {
 public:
  Trickle(std::string_view bytes, size_t step) : bytes_(bytes), step_(step) {}

 protected:
  int_type underflow() override {
    if (pos_ >= bytes_.size()) return traits_type::eof();
    size_t n = std::min(step_, bytes_.size() - pos_);
    char* p = const_cast<char*>(bytes_.data()) + pos_;
    pos_ += n;
    setg(p, p, p + n);
    return traits_type::to_int_type(*p);
  }

 private:
  std::string_view bytes_;
  size_t step_;
  size_t pos_ = 0;
};

std::string describe(const JsonLdPage& page) {
  std::string out = std::to_string(page.blocks);
  for (const JsonLdRecipe& r : page.recipes) {
    out += "|" + std::to_string(r.line) + ":" + r.name + ":" + r.url;
    for (const std::string& i : r.ingredients) out += "/i:" + i;
    for (const JsonLdInstruction& s : r.instructions)
      out += (s.heading ? "/h:" : "/s:") + s.text;
    for (const std::string& k : r.keywords) out += "/k:" + k;
  }
  for (const ReadWarning& w : page.warnings)
    out += "|w" + std::to_string(w.line) + ":" + w.message;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  JsonLdPage whole = readJsonLd(bytes);
  Trickle trickle(bytes, 1 + (size > 0 ? data[size - 1] % 7 : 0));
  std::istream in(&trickle);
  if (describe(readJsonLd(in)) != describe(whole))
    fuzzFailure("a stream in small pieces reads differently");

  JsonLdLimits small;
  small.maxString = 8;
  small.maxBlock = 512;
  small.maxDepth = 4;
  JsonLdPage limited = readJsonLd(bytes, small);
  for (const JsonLdRecipe& r : limited.recipes)
    if (r.name.size() > small.maxString + 4)
      fuzzFailure("a name longer than the string limit");
  return 0;
}
