// The JSON-LD reader: the saved recipe pages beside the repository against
// what a mature page reader took from each, pages and files of our own for
// every form the fields take and every malformation pages carry, and the
// memory a huge page or string takes.
#include "interchange/jsonld.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "interchange/html_text.h"
#include "interchange/text.h"
#include "tests/interchange/interchange_files.h"

namespace {

// Entities are decoded first, so that a blank written as an entity is already a character when the
// blanks are normalized. Both sides of a comparison go through here, so differences of blanks and
// entities alone do not count.
std::string normal(const std::string& text) {
  return normalizeBlanks(decodeHtmlEntities(text));
}

// Whether a page carries a schema.org Recipe in a JSON-LD block, told by
// looking for the type's name in the blocks' text (independently of the
// reader).
bool carriesJsonLdRecipe(const std::string& page) {
  size_t at = 0;
  while ((at = findNoCase(page, "application/ld+json", at)) !=
         std::string::npos) {
    // The search starts at the type attribute, so this is the end of the opening script tag. A
    // page that stops inside the tag has no block to look at.
    size_t open = page.find('>', at);
    if (open == std::string::npos) break;
    size_t close = findNoCase(page, "</script", open);
    // A script that never ends runs to the end of the page, as the reader takes it too (see the
    // last case of MalformationsAndLimits).
    if (close == std::string::npos) close = page.size();
    std::string_view block = std::string_view(page).substr(open, close - open);
    for (size_t t = block.find("@type"); t != std::string_view::npos;
         t = block.find("@type", t + 1)) {
      // The window of 80 bytes also reaches a type given in a list, as in
      // "@type":["Article","Recipe"]. Both quotes belong to the search, so "RecipeCard" would not
      // match.
      std::string_view after = block.substr(t, 80);
      if (after.find("\"Recipe\"") != std::string_view::npos) return true;
    }
    // The close lies after the type just found, so each round moves forward and the loop ends.
    at = close;
  }
  return false;
}

// Why the reader's result differs from the reference on some pages: the
// reference comes from readers written for each site, which take the
// page's HTML where it says more than its JSON-LD.
const std::pair<const char*, const char*> KnownDifferences[] = {
    {"afarmgirlsdabbles.com",
     "JSON-LD puts the note in parentheses, the page's HTML does not"},
    {"cleaneatingkitchen.com", "JSON-LD writes \u00BC, the HTML 1/4"},
    {"culinaryhill.com",
     "JSON-LD puts the note in parentheses, the page's HTML does not"},
    {"fitmencook.com", "the JSON-LD recipe has no recipeIngredient"},
    {"gesund-aktiv.com", "the JSON-LD recipe has no recipeIngredient"},
    {"howtofeedaloon.com", "JSON-LD writes tbsp, the HTML tablespoon"},
    {"kikkoman.eu", "the JSON-LD ingredients have no amounts"},
    {"matprat.no", "JSON-LD writes b\u00E5ter, the HTML b\u00E5t"},
    {"mindmegette.hu", "the JSON-LD name ends in the site's name"},
    {"przepisy.pl", "the JSON-LD ingredients have no amounts"},
    {"recipes.timesofindia.com", "JSON-LD writes grams, the HTML gm"},
    {"varecha.pravda.sk",
     "JSON-LD writes the amount after the name, the HTML before it"},
    {"xiachufang.com",
     "the JSON-LD name is the short one; the HTML puts a blank between "
     "amount and name"},
};

// The fallback text is what the test over the saved pages compares with to find a site without an
// explanation, so the two literals must stay the same.
const char* reasonFor(const std::string& site) {
  for (const auto& [name, reason] : KnownDifferences)
    if (site == name) return reason;
  return "NOT EXPLAINED";
}

// One row of the printed table. A page can give two rows, one for its title and one for the first
// ingredient that differs; a page where no recipe was read gives a single row.
struct Mismatch {
  std::string site;
  std::string field;
  std::string ours;
  std::string reference;
};

// Counts bytes: 61 or more become the first 57 and three dots, 60 in all. Only the printed table
// uses it, never a comparison.
std::string shortText(std::string text) {
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

// A page goes through two filters before it counts as compared: it must carry a recipe by the
// independent search, and it must have a reference file. The reader runs after both, so a recipe
// it misses lowers the rates instead of dropping out of them.
TEST(JsonLd, SavedPagesGiveTheTitlesAndIngredientsOfTheReference) {
  std::string dir = sharedInterchange("jsonld");
  if (dir.empty())
    GTEST_SKIP() << "no ../shared/interchange/jsonld beside the repository";
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".html") pages.push_back(entry.path());
  // Directory iteration has no fixed order; sorting keeps the table the same from run to run.
  std::sort(pages.begin(), pages.end());

  size_t carrying = 0, compared = 0, titles = 0, ingredients = 0;
  std::vector<Mismatch> mismatches;
  for (const std::string& path : pages) {
    std::string bytes = fileBytes(path);
    if (!carriesJsonLdRecipe(bytes)) continue;
    ++carrying;
    // Only the last extension goes: culinaryhill.com.html gives culinaryhill.com, which names the
    // reference file and is also the key in KnownDifferences.
    std::string site = std::filesystem::path(path).stem();
    std::string referencePath = dir + "/" + site + ".json";
    if (!std::filesystem::exists(referencePath)) continue;
    ++compared;
    nlohmann::json reference = nlohmann::json::parse(fileBytes(referencePath));
    std::string title = normal(reference.value("title", ""));
    std::vector<std::string> list;
    for (const auto& i :
         reference.value("ingredients", nlohmann::json::array()))
      list.push_back(normal(i.get<std::string>()));

    JsonLdPage page = readJsonLd(bytes);
    // Such a page has already been counted as compared, so it weighs against both the titles and
    // the ingredients below.
    if (page.recipes.empty()) {
      mismatches.push_back({site, "recipe", "(none)", title});
      continue;
    }
    // A page may hold several recipes. The one whose name equals the reference title is taken (the
    // last, if several do); with no such name the first stays and its title is reported as a
    // mismatch.
    const JsonLdRecipe* recipe = &page.recipes[0];
    for (const JsonLdRecipe& r : page.recipes)
      if (normal(r.name) == title) recipe = &r;
    if (normal(recipe->name) == title)
      ++titles;
    else
      mismatches.push_back({site, "title", recipe->name, title});
    std::vector<std::string> ours;
    for (const std::string& i : recipe->ingredients) ours.push_back(normal(i));
    if (ours == list) {
      ++ingredients;
    } else {
      // Stops at the first difference. If one list is the beginning of the other, k is the shorter
      // one's length: with 3 of ours equal to the first 3 of 4, the row says "ingredient 4 of 3/4"
      // and shows "(none)" on our side.
      size_t k = 0;
      while (k < ours.size() && k < list.size() && ours[k] == list[k]) ++k;
      mismatches.push_back({site,
                            "ingredient " + std::to_string(k + 1) + " of " +
                                std::to_string(ours.size()) + "/" +
                                std::to_string(list.size()),
                            k < ours.size() ? ours[k] : "(none)",
                            k < list.size() ? list[k] : "(none)"});
    }
  }
  std::printf(
      "%zu pages carry a JSON-LD recipe, %zu have a reference: "
      "%zu titles and %zu ingredient lists equal\n",
      carrying, compared, titles, ingredients);
  std::printf(
      "| site | field | ours | reference | why |\n|---|---|---|---|---|\n");
  for (const Mismatch& m : mismatches) {
    std::printf("| %s | %s | %s | %s | %s |\n", m.site.c_str(), m.field.c_str(),
                shortText(m.ours).c_str(), shortText(m.reference).c_str(),
                reasonFor(m.site));
    // The explanation belongs to the site, not to the field, so a listed site may differ in its
    // title, its ingredients or both. A site that newly differs fails here until it gets a row in
    // KnownDifferences.
    EXPECT_STRNE(reasonFor(m.site), "NOT EXPLAINED") << m.site;
  }
  // Percentages kept in whole numbers. Of 40 compared pages, 38 equal titles pass (3800 against
  // 3800) and 37 fail; for the ingredient lists 36 pass (3600 against 3520) and 35 fail.
  EXPECT_GE(titles * 100, compared * 95);
  EXPECT_GE(ingredients * 100, compared * 88);
}

// The prefix keeps a section's heading apart from a step with the same words, so one comparison
// checks texts, kinds and order together.
std::vector<std::string> dump(const std::vector<JsonLdInstruction>& steps) {
  std::vector<std::string> out;
  for (const JsonLdInstruction& s : steps)
    out.push_back((s.heading ? "H:" : "") + s.text);
  return out;
}

using Texts = std::vector<std::string>;

// The expected lines are counted in the page, so a line added to recipes.html above a recipe or
// above the broken block changes the numbers here.
TEST(JsonLd, APageWithEveryFormOfTheFields) {
  JsonLdPage page = readJsonLd(fixtureBytes("recipes.html"));
  // Blocks in scripts of other types, in comments and in styles are not
  // read; the second "Mac & Cheese" is the first again.
  ASSERT_EQ(page.recipes.size(), 3u);
  const JsonLdRecipe& mac = page.recipes[0];
  EXPECT_EQ(mac.line, 8u);
  EXPECT_EQ(mac.name, "Mac & Cheese");
  EXPECT_EQ(mac.authors, Texts{"Ann Cook"});
  EXPECT_EQ(mac.description, "Creamy, baked \u2013 the classic.");
  EXPECT_EQ(mac.datePublished, "2024-03-01T10:00:00+00:00");
  EXPECT_EQ(mac.url, "https://example.org/mac/");
  EXPECT_EQ(mac.yields, (Texts{"4", "4 servings"}));
  EXPECT_EQ(mac.categories, (Texts{"Dinner", "Main Course"}));
  EXPECT_EQ(mac.cuisines, Texts{"American"});
  EXPECT_EQ(mac.keywords, (Texts{"comfort food", "pasta"}));
  EXPECT_EQ(mac.ingredients,
            (Texts{"2 cups macaroni", "1 \u00BD cups cheddar (grated)",
                   "1 cup milk"}));
  // Sections come out flat: each heading is followed by its own steps, up to the next heading.
  EXPECT_EQ(dump(mac.instructions),
            (Texts{"H:Pasta", "Boil the macaroni. Drain it.", "Keep it warm.",
                   "H:Sauce", "Melt the cheese into the milk."}));

  const JsonLdRecipe& cake = page.recipes[1];
  EXPECT_EQ(cake.line, 32u);
  EXPECT_EQ(cake.name, "Chocolate Cake");
  EXPECT_EQ(cake.authors, Texts{"Bo Baker"});
  EXPECT_EQ(cake.yields, Texts{"12"});
  EXPECT_EQ(cake.keywords, (Texts{"cake", "chocolate"}));
  EXPECT_EQ(cake.url, "https://example.org/cake/");
  EXPECT_EQ(cake.ingredients, (Texts{"200 g flour", "100 g cocoa"}));
  EXPECT_EQ(dump(cake.instructions), (Texts{"Mix.", "Bake at 180\u00B0C."}));

  const JsonLdRecipe& latte = page.recipes[2];
  EXPECT_EQ(latte.line, 38u);
  EXPECT_EQ(latte.name, "Caf\u00E9 Latte");  // a Latin-1 byte in the page
  EXPECT_EQ(latte.ingredients, (Texts{"1 shot espresso", "200 ml milk"}));
  EXPECT_EQ(dump(latte.instructions),
            (Texts{"Froth the milk.", "Pour it over the espresso."}));

  // The block that does not parse gives no recipe, yet the warning still names the one it held.
  // The message is searched for parts only, so its other words may change without breaking the
  // test.
  ASSERT_EQ(page.warnings.size(), 1u);
  EXPECT_EQ(page.warnings[0].line, 44u);
  EXPECT_NE(page.warnings[0].message.find("not valid JSON"), std::string::npos);
  EXPECT_NE(
      page.warnings[0].message.find("\"Broken Bread\" in it was passed over"),
      std::string::npos)
      << page.warnings[0].message;
}

// Input that is plain JSON and no page counts as a single block, and the one recipe among its
// objects is found.
TEST(JsonLd, AJsonFileWithAListOfObjects) {
  JsonLdPage page = readJsonLd(fixtureBytes("recipe.json"));
  EXPECT_EQ(page.blocks, 1u);
  EXPECT_TRUE(page.warnings.empty());
  ASSERT_EQ(page.recipes.size(), 1u);
  const JsonLdRecipe& soup = page.recipes[0];
  EXPECT_EQ(soup.name, "Lentil Soup");
  EXPECT_EQ(soup.line, 1u);
  EXPECT_EQ(soup.yields, Texts{"6 bowls"});
  EXPECT_EQ(soup.authors, (Texts{"Cy", "Di"}));
  EXPECT_EQ(soup.categories, (Texts{"Soup", "Vegetarian"}));
  EXPECT_EQ(dump(soup.instructions),
            (Texts{"Fry the onion.", "Add the lentils and 1 l water.",
                   "Red lentils need no soaking."}));
}

// Each case goes through the reader with its default limits; small limits are then set to see what
// is cut. The table fixes both sides of tolerance: which slips are read silently and which cost
// the recipe and bring a warning.
TEST(JsonLd, MalformationsAndLimits) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* title;  // "" when no recipe is expected
    size_t warnings;
  };
  // A parser that called itself once per bracket would need 100000 nested calls here. The case
  // expects the block to pass with neither a recipe nor a warning.
  const std::string deep =
      std::string(100000, '[') + "{}" + std::string(100000, ']');
  const Case cases[] = {
      {"a trailing comma and a semicolon",
       "{\"@type\":\"Recipe\",\"name\":\"A\",}  ;", "A", 0},
      {"a comment in the value",
       "{\"@type\":\"Recipe\", /* note */ \"name\":\"B\" // end\n}", "B", 0},
      {"an escape JSON does not know",
       "{\"@type\":\"Recipe\",\"name\":\"C\\'s\"}", "C\\'s", 0},
      {"a value cut short", "{\"@type\":\"Recipe\",\"name\":\"D\"", "", 1},
      {"several values in a row",
       "{\"@type\":\"Thing\"}\n{\"@type\":\"Recipe\",\"name\":\"E\"}", "E", 0},
      {"nesting deeper than is kept", deep, "", 0},
      {"a page with no JSON-LD", "<html><body>Nothing</body></html>", "", 0},
      {"a script that never ends",
       "<script type=application/ld+json>{\"@type\":\"Recipe\",\"name\":\"F\"}",
       "F", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JsonLdPage page = readJsonLd(c.bytes);
    EXPECT_EQ(page.warnings.size(), c.warnings);
    if (*c.title == '\0') {
      EXPECT_TRUE(page.recipes.empty());
    } else {
      // ASSERT leaves the test on failure, so the next line never indexes an empty list.
      ASSERT_EQ(page.recipes.size(), 1u);
      EXPECT_EQ(page.recipes[0].name, c.title);
    }
  }

  // Past the limits: strings cut and a block kept only in part, each said.
  JsonLdLimits small;
  // The name of 40 letters must come back as 16. The key recipeIngredient is itself exactly 16
  // characters long, so it still fits this limit.
  small.maxString = 16;
  // The whole text is 1498 bytes, well below 4096, and still the ingredients must come out
  // incomplete. The limit therefore applies to the size of what is kept, which is larger than the
  // text it was read from.
  small.maxBlock = 4096;
  std::string text = "{\"@type\":\"Recipe\",\"name\":\"" +
                     std::string(40, 'n') + "\",\"recipeIngredient\":[";
  for (int i = 0; i < 200; ++i) text += "\"salt\",";
  text += "\"pepper\"]}";
  JsonLdPage page = readJsonLd(text, small);
  ASSERT_EQ(page.recipes.size(), 1u);
  EXPECT_EQ(page.recipes[0].name, std::string(16, 'n'));
  EXPECT_LT(page.recipes[0].ingredients.size(), 200u);
  // One warning for the cut string and one for the block kept in part.
  ASSERT_EQ(page.warnings.size(), 2u);
}

// Bytes made as they are read: a head, a piece repeated (whole) until it
// fills a size, a tail.  A page of any size is read without being kept
// anywhere.
class GeneratedBytes : public std::streambuf {
 public:
  // The size is that of the repeated middle alone; head and tail come on top. The piece must not
  // be empty when the size is above zero, or the filling loop would never end.
  GeneratedBytes(std::string head, std::string piece, size_t size,
                 std::string tail)
      : head_(std::move(head)),
        piece_(std::move(piece)),
        tail_(std::move(tail)),
        middle_(size) {}

 protected:
  // Hands out one buffer per call: the head, then the middle in chunks, then the tail. Swapping
  // leaves head_ and tail_ empty, which is how the next call knows to move on and finally to
  // report the end. The object can therefore be read only once.
  int_type underflow() override {
    buffer_.clear();
    if (!head_.empty()) {
      buffer_.swap(head_);
    } else if (middle_ > 0) {
      // Pieces stay whole, so a chunk may pass 64 KiB: the 48-byte piece of the huge page fills
      // 65568 bytes with 1366 copies.
      while (buffer_.size() < 65536 && middle_ > 0) {
        buffer_ += piece_;
        // The last piece may be longer than what is left; without the minimum the unsigned count
        // would wrap around and the stream would go on nearly forever.
        middle_ -= std::min(piece_.size(), middle_);
      }
    } else {
      buffer_.swap(tail_);
    }
    if (buffer_.empty()) return traits_type::eof();
    // Set only once the buffer is complete, since appending may move its storage.
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    // The conversion keeps a byte 0xFF from being taken for the end of the stream.
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  std::string head_, piece_, tail_, buffer_;
  size_t middle_;
};

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang is asked through __has_feature. That question
// needs an #if of its own, because a compiler without __has_feature could not parse the call.
constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderSanitizer = true;
#else
constexpr bool UnderSanitizer = false;
#endif
#else
constexpr bool UnderSanitizer = false;
#endif

// Reads generated bytes in a child process: its peak resident set in MiB,
// and the title and ingredient count of the recipes it found.
double peakMiBOfReading(GeneratedBytes& bytes, std::string& summary) {
  // The peak resident set is a high-water mark over a process's whole life, so a reading in the
  // test process would include the tests before it. The child reads, sends its summary through the
  // pipe and exits.
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::istream in(&bytes);
    JsonLdPage page = readJsonLd(in);
    std::string out;
    for (const JsonLdRecipe& r : page.recipes)
      out += r.name.substr(0, 40) + "/" + std::to_string(r.ingredients.size()) +
             ";";
    out += "warnings " + std::to_string(page.warnings.size());
    (void)!write(fds[1], out.data(), out.size());
    // Leaves at once, without running the exit handlers or flushing the output buffers copied from
    // the parent, and without returning into the test framework.
    _exit(0);
  }
  // With the parent's own writing end still open, the read loop below would never see the end of
  // the pipe.
  close(fds[1]);
  char buffer[512];
  ssize_t n;
  // The pipe is emptied before the wait: a child blocked on a full pipe would never exit.
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    summary.append(buffer, size_t(n));
  close(fds[0]);
  int status = 0;
  rusage usage{};
  // Gives the usage of this one child, not the sum over all children as getrusage would.
  wait4(child, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Linux gives ru_maxrss in KiB, so 65536 becomes 64.0.
  return double(usage.ru_maxrss) / 1024.0;
}

const char* const RecipeBlock =
    "<script type=\"application/ld+json\">{\"@type\":\"Recipe\",\"name\":"
    "\"Found\",\"recipeIngredient\":[\"1 egg\",\"2 cups flour\"]}</script>";

TEST(JsonLd, AHugePageIsReadInBoundedMemory) {
  if (UnderSanitizer)
    GTEST_SKIP() << "the sanitizers' own memory hides the reader's: "
                    "measured in a build without them";
  // 1 GiB of page around the block (the benchmark reads the same).
  GeneratedBytes page("<html><body>\n",
                      "<div class=\"post\"><p>Stir &amp; wait.</p></div>\n",
                      size_t{1} << 30, std::string(RecipeBlock) + "</body>");
  std::string summary;
  double peak = peakMiBOfReading(page, summary);
  EXPECT_EQ(summary, "Found/2;warnings 0");
  // The page is 1024 MiB, so keeping even a sixteenth of it in memory would fail.
  EXPECT_LT(peak, 64.0);
  std::printf("peak resident set reading a 1 GiB page: %.1f MiB\n", peak);
}

TEST(JsonLd, AHugeStringIsCutInBoundedMemory) {
  if (UnderSanitizer)
    GTEST_SKIP() << "the sanitizers' own memory hides the reader's: "
                    "measured in a build without them";
  // A description of 100 MiB, then the fields that matter.
  GeneratedBytes block(
      "<script type=\"application/ld+json\">{\"@type\":\"Recipe\","
      "\"description\":\"",
      "Long\\n \u00E9t\u00E9 ", size_t{100} << 20,
      "\",\"name\":\"After\",\"recipeIngredient\":[\"salt\"]}</script>");
  std::string summary;
  double peak = peakMiBOfReading(block, summary);
  // The name and the ingredient stand after the long string, so finding them shows that the reader
  // goes on past the cut. The cut itself is the one warning.
  EXPECT_EQ(summary, "After/1;warnings 1");
  EXPECT_LT(peak, 64.0);
  std::printf("peak resident set reading a 100 MiB string: %.1f MiB\n", peak);
}

TEST(JsonLd, AHugeBlockIsKeptOnlyInPartInBoundedMemory) {
  if (UnderSanitizer)
    GTEST_SKIP() << "the sanitizers' own memory hides the reader's: "
                    "measured in a build without them";
  // 64 MiB of small values in one block: what is kept stops at the
  // block's limit, and the recipe is still given, with a warning.
  GeneratedBytes block(
      "<script type=\"application/ld+json\">{\"@type\":\"Recipe\","
      "\"name\":\"Big\",\"recipeIngredient\":[",
      "{\"a\":[1,2.5,true,null,\"salt\"]},", size_t{64} << 20,
      "\"pepper\"]}</script>");
  std::string summary;
  double peak = peakMiBOfReading(block, summary);
  // How many values fit depends on the block's limit, so only the name and the slash are compared.
  EXPECT_EQ(summary.substr(0, 4), "Big/") << summary;
  // The last 10 characters are exactly "warnings 1"; a count of 10 or 11 would push the w out and
  // fail.
  EXPECT_EQ(summary.substr(summary.size() - 10), "warnings 1");
  EXPECT_LT(peak, 64.0);
  std::printf("peak resident set reading a block of 64 MiB: %.1f MiB\n", peak);
}

}  // namespace
