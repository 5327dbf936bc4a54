// The kitchen on the shared corpus: the table of its amounts and how each
// reads, a sample of them checked by hand, scaling, conversion and the
// shopping list of real recipes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "kitchen/conversion.h"
#include "kitchen/scaling.h"
#include "kitchen/shopping.h"
#include "tests/kitchen/corpus_lines.h"
#include "tests/kitchen/describe.h"

namespace {

class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = corpusPath();
    if (path.empty()) GTEST_SKIP() << "the shared corpus is not here";
    recipes = readCorpusRecipes(path);
    ASSERT_GT(recipes.size(), 500u);
  }
  std::vector<CorpusRecipe> recipes;
};

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

struct FieldFigures {
  int lines = 0;
  int empty = 0;
  int read = 0;
  std::map<std::string, int> kept;  // the text and how often it stands
};

// The amount table: every distinct amount of the ingredient lines with how
// it reads, in the build tree; the figures and the kept amounts on the
// test's output.
TEST_F(Corpus, ReadsTheAmountsOfTheIngredientLines) {
  FieldFigures imperial, metric;
  std::map<std::string, std::pair<std::string, int>> table;
  auto take = [&](const std::string& text, FieldFigures& f, const char* side) {
    ++f.lines;
    if (blank(text)) {
      ++f.empty;
      return;
    }
    const auto q = readAmount(text);
    auto& row = table[std::string(side) + " \"" + text + "\""];
    row.first = describe(q);
    ++row.second;
    if (q) {
      ++f.read;
    } else {
      ++f.kept[text];
    }
  };
  for (const CorpusRecipe& r : recipes) {
    for (const CorpusIngredient& i : r.ingredients) {
      take(i.imperial, imperial, "imperial");
      take(i.metric, metric, "metric");
    }
  }
  std::ofstream out(CUISINOR_BINARY_DIR "/kitchen-amount-table.txt");
  for (const auto& [text, row] : table) {
    out << text << " x" << row.second << " -> " << row.first << "\n";
  }
  auto report = [](const char* side, const FieldFigures& f) {
    const int given = f.lines - f.empty;
    std::printf(
        "%s: %d lines, %d without an amount, %d of %d read (%.1f %%),"
        " %d kept:\n",
        side, f.lines, f.empty, f.read, given, 100.0 * f.read / given,
        given - f.read);
    for (const auto& [text, n] : f.kept)
      std::printf("  x%d \"%s\"\n", n, text.c_str());
  };
  report("imperial", imperial);
  report("metric", metric);

  EXPECT_EQ(imperial.lines, 5118);
  EXPECT_GE(imperial.read, 0.90 * (imperial.lines - imperial.empty));
  EXPECT_GE(metric.read, 0.95 * (metric.lines - metric.empty));
  // What is kept, each as written: no amount at all, or amounts a reader
  // should not guess at.
  const std::set<std::string> imperialKept = {
      "1 9-inch", "1 cup+2 Tbsp", "3 by 6 feet", "4+ Tbsp",
      "7+ oz",    "\\(13 cup",    "a little",    "a splash",
      "assorted", "dash",         "pinch",       "salt",
      "several",  "small piece",  "some",        "to taste"};
  const std::set<std::string> metricKept = {",",     "1 22-cm", "30 ml/20 g",
                                            "?????", "celery",  "garlic,"};
  std::set<std::string> keptImperial, keptMetric;
  for (const auto& [text, n] : imperial.kept) keptImperial.insert(text);
  for (const auto& [text, n] : metric.kept) keptMetric.insert(text);
  EXPECT_EQ(keptImperial, imperialKept);
  EXPECT_EQ(keptMetric, metricKept);
}

// 100 amounts drawn at random from the distinct amounts of the corpus, each
// reading checked by hand.
TEST_F(Corpus, ReadsAHandCheckedSample) {
  const std::pair<const char*, const char*> sample[] = {
      {"2\\-3 cups", "2-3 cup volume"},
      {"1/4 tsp", "0.25 tsp volume"},
      {"1 22-cm", "kept"},
      {"3 dl", "3 dl volume"},
      {"500 ml", "500 ml volume"},
      {"400 ml", "400 ml volume"},
      {"\\(12 kg", "0.5 kg mass"},
      {"4", "4 count"},
      {"135 g", "135 g mass"},
      {"2 ", "2 count"},
      {"25 ml", "25 ml volume"},
      {"6 oz", "6 oz mass"},
      {"1 1/8 cups", "1.125 cup volume"},
      {"2 pkts", "2 pkt count"},
      {"60gm", "60 g mass"},
      {"1 bottle", "1 bottle count"},
      {"10\\-15", "10-15 count"},
      {"1/8 lb", "0.125 lb mass"},
      {"80 g", "80 g mass"},
      {"50 ml", "50 ml volume"},
      {"1 \\(12 Tbsp", "1.5 Tbsp volume"},
      {"9 ml", "9 ml volume"},
      {"570 g", "570 g mass"},
      {"4 Tbsp", "4 Tbsp volume"},
      {"1 recipe", "1 recipe count"},
      {"2 cups", "2 cup volume"},
      {"1 ear", "1 ear count"},
      {"4 ml", "4 ml volume"},
      {"1\\(14 cups", "1.25 cup volume"},
      {"2 or 3", "2-3 count"},
      {"4 dozen", "4 dozen count"},
      {"\\(12\\-\\(34 cup", "0.5-0.75 cup volume"},
      {"2\\(12 tsp", "2.5 tsp volume"},
      {"3 lbs", "3 lb mass"},
      {"\\(34 cup", "0.75 cup volume"},
      {"7.5 g", "7.5 g mass"},
      {"1\\(34 cups", "1.75 cup volume"},
      {"750 ml", "750 ml volume"},
      {"60 ml", "60 ml volume"},
      {"1\\(12 inches", "1.5 inch length"},
      {"1\\-2 Tbsp", "1-2 Tbsp volume"},
      {"1\\(34\\-2 cups", "1.75-2 cup volume"},
      {"30 ml", "30 ml volume"},
      {"?????", "kept"},
      {"2 3/4 cups", "2.75 cup volume"},
      {"12 g", "12 g mass"},
      {"1/4 lb", "0.25 lb mass"},
      {"100 ml", "100 ml volume"},
      {"50\\-75 g", "50-75 g mass"},
      {"1 gal.", "1 gal volume"},
      {"280 g", "280 g mass"},
      {"2\\(12 oz", "2.5 oz mass"},
      {"32 oz", "32 oz mass"},
      {"110 g", "110 g mass"},
      {"4 oz", "4 oz mass"},
      {"2\\-3 Tbsp", "2-3 Tbsp volume"},
      {"3 cloves", "3 clove count"},
      {"\\(34 lb", "0.75 lb mass"},
      {"2 pcs", "2 pc count"},
      {"235 ml", "235 ml volume"},
      {"160 g", "160 g mass"},
      {"10\\-15 ml", "10-15 ml volume"},
      {"120 g", "120 g mass"},
      {"8 ml", "8 ml volume"},
      {"20 cups", "20 cup volume"},
      {"30\\-50 ml", "30-50 ml volume"},
      {"150\\-200 g", "150-200 g mass"},
      {"100\\-200 g", "100-200 g mass"},
      {"7.5 dl", "7.5 dl volume"},
      {"assorted", "kept"},
      {"some", "kept"},
      {"2 stalks", "2 stalk count"},
      {"8", "8 count"},
      {"small piece", "kept"},
      {"1 can", "1 can count"},
      {"3 ml", "3 ml volume"},
      {"2 in", "2 inch length"},
      {"2 Cups", "2 cup volume"},
      {"1 1/2 tsp", "1.5 tsp volume"},
      {"1/4 cup", "0.25 cup volume"},
      {"5 cm", "5 cm length"},
      {"12 cl", "12 cl volume"},
      {"3\\(12 lb", "3.5 lb mass"},
      {"1", "1 count"},
      {"12", "12 count"},
      {"5 cl", "5 cl volume"},
      {"4 pounds", "4 lb mass"},
      {"\\(12 lb", "0.5 lb mass"},
      {"1 clove", "1 clove count"},
      {"250 ml", "250 ml volume"},
      {"7+ oz", "kept"},
      {"2 pounds", "2 lb mass"},
      {"4-6 Tbsp", "4-6 Tbsp volume"},
      {"1 large", "1 large count"},
      {"1\\(14 lb", "1.25 lb mass"},
      {"1 1/2 Tbsp", "1.5 Tbsp volume"},
      {"4\\-5 lb", "4-5 lb mass"},
      {"1\\-5", "1-5 count"},
      {"20\\-25 dl", "20-25 dl volume"},
      {"10 oz", "10 oz mass"},
  };
  ASSERT_EQ(std::size(sample), 100u);
  std::set<std::string> amounts;
  for (const CorpusRecipe& r : recipes) {
    for (const CorpusIngredient& i : r.ingredients) {
      amounts.insert(i.imperial);
      amounts.insert(i.metric);
    }
  }
  int readByHand = 0, readByParser = 0;
  for (const auto& [text, reading] : sample) {
    EXPECT_TRUE(amounts.count(text)) << "not in the corpus: " << text;
    const auto q = readAmount(text);
    EXPECT_EQ(describe(q), reading) << text;
    readByHand += std::string(reading) != "kept";
    readByParser += q.has_value();
  }
  std::printf("sample of 100: %d read by hand, %d by the parser\n", readByHand,
              readByParser);
  EXPECT_EQ(readByHand, readByParser);
}

// The amount a scaled text gives against the exact amount, in the system's
// base unit: within half of the last step the writer rounds to (an eighth
// of an imperial unit, a quarter of a count, the third digit of a metric
// amount), or the least amount written where the exact one is below it.
void expectScaledExactly(const Quantity& given, double factor,
                         const std::string& text, const std::string& where) {
  const auto got = readAmount(text);
  ASSERT_TRUE(got.has_value()) << where << ": " << text;
  EXPECT_EQ(kindOf(*got), kindOf(given)) << where << ": " << text;
  EXPECT_EQ(systemOf(*got), systemOf(given)) << where << ": " << text;
  const UnitInfo& from = unitInfo(given.unit);
  const UnitInfo& to = unitInfo(got->unit);
  const bool counted = from.inSystemBase == 0;
  if (counted) {
    EXPECT_EQ(got->word, given.word) << where;
  }
  const double inFrom = counted ? 1 : from.inSystemBase;
  const double inTo = counted ? 1 : to.inSystemBase;
  for (const auto& [exact, written] :
       {std::pair{given.low * factor * inFrom, got->low * inTo},
        std::pair{given.high * factor * inFrom, got->high * inTo}}) {
    if (to.system == MeasureSystem::Metric) {
      EXPECT_LE(std::fabs(written - exact), 0.005 * exact + 1e-9)
          << where << ": " << text;
      continue;
    }
    const double step = inTo / (counted ? 4 : 8);
    if (exact < step) {
      EXPECT_DOUBLE_EQ(written, step) << where << ": " << text;
    } else {
      EXPECT_LE(std::fabs(written - exact), step / 2 + 1e-9)
          << where << ": " << text;
    }
  }
  // Written anew, an imperial amount has fractions, never decimals.
  if (factor != 1 && to.system == MeasureSystem::Imperial) {
    EXPECT_EQ(text.find('.'), std::string::npos) << where << ": " << text;
  }
}

TEST_F(Corpus, ScalesEveryReadableAmountExactly) {
  int scaled = 0, kept = 0;
  for (const double factor : {2.0, 0.5, 1.5}) {
    for (const CorpusRecipe& r : recipes) {
      for (const CorpusIngredient& i : r.ingredients) {
        for (const std::string& text : {i.imperial, i.metric}) {
          const std::string where = "line " + std::to_string(i.line);
          const ScaledAmount s = scaleAmount(text, factor, Spelling::Troff);
          const auto q = readAmount(text);
          if (!q) {
            EXPECT_EQ(s.text, text) << where;
            EXPECT_EQ(s.outcome, blank(text) ? ScaleOutcome::Unchanged
                                             : ScaleOutcome::NotScaled)
                << where;
            kept += !blank(text);
            continue;
          }
          EXPECT_EQ(s.outcome, ScaleOutcome::Scaled) << where;
          expectScaledExactly(*q, factor, s.text, where);
          ++scaled;
        }
      }
    }
  }
  std::printf("scaled by 2, 0.5 and 1.5: %d amounts, %d kept\n", scaled, kept);
}

TEST_F(Corpus, ScaleOneGivesEveryAmountBackByteForByte) {
  for (const CorpusRecipe& r : recipes) {
    for (const CorpusIngredient& i : r.ingredients) {
      for (const std::string& text : {i.imperial, i.metric}) {
        EXPECT_EQ(scaleAmount(text, 1, Spelling::Troff).text, text);
      }
    }
    for (const auto& [imperial, metric] : r.yields) {
      EXPECT_EQ(scaleYield(imperial, 1, Spelling::Troff), imperial);
    }
  }
}

TEST_F(Corpus, ScalesToServingsFromTheYield) {
  int headings = 0, counted = 0, measured = 0, recipesScaled = 0;
  for (const CorpusRecipe& r : recipes) {
    for (const auto& [imperial, metric] : r.yields) {
      ++headings;
      if (const auto y = readYield(imperial, metric)) {
        (servingsFactor(*y, 8) ? counted : measured)++;
      }
    }
    if (r.yields.empty()) continue;
    const auto y = readYield(r.yields[0].first, r.yields[0].second);
    if (!y) continue;
    const auto factor = servingsFactor(*y, 8);
    if (!factor) continue;
    ++recipesScaled;
    for (const CorpusIngredient& i : r.ingredients) {
      if (const auto q = readAmount(i.imperial)) {
        expectScaledExactly(
            *q, *factor, scaleAmount(i.imperial, *factor, Spelling::Troff).text,
            "line " + std::to_string(i.line));
      }
    }
  }
  std::printf("%d yields: %d counts, %d measured; %d recipes scaled to 8\n",
              headings, counted, measured, recipesScaled);
  EXPECT_EQ(headings, 530);
  EXPECT_GE(counted + measured, 492);
}

// The reference figures, in ml, g and cm.
const std::map<Unit, double> Reference = {
    {Unit::Cup, 236.6},         {Unit::Tablespoon, 14.79},
    {Unit::Teaspoon, 4.93},     {Unit::Ounce, 28.35},
    {Unit::Pound, 453.6},       {Unit::FluidOunce, 236.6 / 8},
    {Unit::Pint, 2 * 236.6},    {Unit::Quart, 4 * 236.6},
    {Unit::Gallon, 16 * 236.6}, {Unit::Inch, 2.54},
};

// An imperial quantity and its metric conversion agree by the reference
// figures to the three digits the metric amount is written with.
void expectMetricOf(const Quantity& imperial, const std::string& text,
                    const std::string& where) {
  const auto metric = readAmount(text);
  ASSERT_TRUE(metric.has_value()) << where << ": " << text;
  EXPECT_EQ(systemOf(*metric), MeasureSystem::Metric) << where;
  EXPECT_EQ(kindOf(*metric), kindOf(imperial)) << where;
  const double size = unitInfo(metric->unit).inSystemBase;
  const double figure = Reference.at(imperial.unit);
  for (const auto& [given, got] : {std::pair{imperial.low, metric->low},
                                   std::pair{imperial.high, metric->high}}) {
    const double exact = given * figure;
    EXPECT_LE(std::fabs(got * size - exact), 0.005 * exact)
        << where << ": " << text;
  }
}

// Where an ingredient gives its amount in imperial only, the metric amount
// is computed by the reference figures.  The corpus has four such
// measures; the rest of its imperial-only amounts are counts.
TEST_F(Corpus, ConvertsTheImperialOnlyIngredientsByTheReferenceFigures) {
  std::vector<std::string> converted;
  int counts = 0, unread = 0;
  for (const CorpusRecipe& r : recipes) {
    for (const CorpusIngredient& i : r.ingredients) {
      if (!blank(i.metric) || blank(i.imperial)) continue;
      const std::string where = "line " + std::to_string(i.line);
      const CompletedAmounts c =
          completeAmounts(i.imperial, i.metric, Spelling::Troff);
      const auto q = readAmount(i.imperial);
      if (!q || !Reference.count(q->unit)) {
        EXPECT_FALSE(c.metricComputed) << where;
        EXPECT_EQ(c.metric, i.metric) << where;
        (q ? counts : unread)++;
        continue;
      }
      ASSERT_TRUE(c.metricComputed) << where;
      EXPECT_EQ(c.imperial, i.imperial);
      expectMetricOf(*q, c.metric, where);
      converted.push_back(i.imperial + " " + i.name + " -> " + c.metric);
    }
  }
  std::printf("imperial only: %zu measures, %d counts, %d unreadable\n",
              converted.size(), counts, unread);
  const std::vector<std::string> expected = {
      "1 cup sourdough starter -> 237 ml",
      "1 Tbsp chopped chives -> 14.8 ml",
      "2 lb bittersweet chocolate -> 907 g",
      "\\(12 cup any favorite liqueur -> 118 ml",
  };
  EXPECT_EQ(converted, expected);
  EXPECT_EQ(counts, 945);
}

// Every measure of the corpus converted into the other system: imperial
// into metric within its three digits of the reference figures, metric
// into imperial within the eighth it is rounded to.
TEST_F(Corpus, ConvertsEveryMeasureBothWays) {
  int toMetric = 0, toImperial = 0;
  for (const CorpusRecipe& r : recipes) {
    for (const CorpusIngredient& i : r.ingredients) {
      const std::string where = "line " + std::to_string(i.line);
      for (const std::string& text : {i.imperial, i.metric}) {
        const auto q = readAmount(text);
        if (!q) continue;
        if (systemOf(*q) == MeasureSystem::Imperial &&
            Reference.count(q->unit)) {
          const auto m = convertQuantity(*q, MeasureSystem::Metric);
          ASSERT_TRUE(m.has_value()) << where;
          expectMetricOf(*q, writeQuantity(*m, Spelling::Troff), where);
          ++toMetric;
        }
        if (systemOf(*q) == MeasureSystem::Metric &&
            kindOf(*q) != QuantityKind::Temperature) {
          const auto im = convertQuantity(*q, MeasureSystem::Imperial);
          ASSERT_TRUE(im.has_value()) << where;
          const std::string written = writeQuantity(*im, Spelling::Troff);
          const auto back = readAmount(written);
          ASSERT_TRUE(back.has_value()) << where << ": " << written;
          const double metric = q->low * unitInfo(q->unit).inSystemBase;
          const double figure = Reference.at(back->unit);
          if (metric < figure / 8) {
            // Less than an eighth of the smallest unit: an eighth.
            EXPECT_DOUBLE_EQ(back->low, 0.125) << where << ": " << written;
          } else {
            EXPECT_LE(std::fabs(back->low * figure - metric),
                      figure / 16 + 1e-9)
                << where << ": " << text << " -> " << written;
          }
          ++toImperial;
        }
      }
    }
  }
  std::printf("converted %d imperial and %d metric measures\n", toMetric,
              toImperial);
  EXPECT_GT(toMetric, 3000);
  EXPECT_GT(toImperial, 3000);
}

std::vector<IngredientRecord> recordsOf(const std::vector<CorpusRecipe>& rs) {
  std::vector<IngredientRecord> records;
  for (const CorpusRecipe& r : rs) {
    for (const CorpusIngredient& i : r.ingredients) {
      records.push_back({i.imperial, i.name, i.metric, r.title, r.keyword});
    }
  }
  return records;
}

const CorpusRecipe& recipeTitled(const std::vector<CorpusRecipe>& rs,
                                 const std::string& title) {
  for (const CorpusRecipe& r : rs) {
    if (r.title == title) return r;
  }
  throw std::runtime_error("no recipe " + title);
}

// Three recipes that share butter, sugar, eggs, chocolate, vanilla and
// flour; every sum worked out by hand from their ingredient lines.
TEST_F(Corpus, ShoppingListOfThreeRecipesCheckedByHand) {
  const std::vector<CorpusRecipe> three = {
      recipeTitled(recipes, "DOUBLE-FROSTED BROWNIES"),
      recipeTitled(recipes, "BROWNIES II"),
      recipeTitled(recipes, "FRENCH CHOCOLATE LAYER CAKE")};
  const std::vector<IngredientRecord> records = recordsOf(three);
  const std::string all =
      "(DOUBLE-FROSTED BROWNIES; BROWNIES II; FRENCH CHOCOLATE LAYER CAKE)";
  const std::string brownies = "(DOUBLE-FROSTED BROWNIES; BROWNIES II)";

  // Imperial.  Butter: 1/4 lb + 1/2 lb + 4 oz = 1 lb by mass; 1/3 cup +
  // 2 Tbsp = 22 tsp = 7 1/3 Tbsp by volume, kept apart.  Sugar: 1 cup +
  // 1 1/2 cups + 2 1/2 cups + 2/3 cup = 5 2/3 cups.  Eggs: 2 + 5 + 4.
  // Vanilla: 1 tsp + 1 tsp + 1 Tbsp = 5 tsp = 1 2/3 Tbsp.  Chocolate:
  // 2 oz + 3 oz + 8 oz.  Flour: 1/2 cup + 1 1/2 cups.  Espresso: 2 tsp
  // twice = 4 tsp = 1 1/3 Tbsp.  Semisweet chocolate: 7 oz twice.
  const std::vector<std::string> imperial = {
      "4 oz bitter chocolate (FRENCH CHOCOLATE LAYER CAKE)",
      "1 lb + 7 1/3 Tbsp butter " + all,
      "1/2 cup chopped nuts (DOUBLE-FROSTED BROWNIES)",
      "2 cups coarsely chopped walnuts (BROWNIES II)",
      "1/4 tsp cream of tartar (FRENCH CHOCOLATE LAYER CAKE)",
      "11 eggs " + all,
      "2 cups flour " + brownies,
      "1/2 cup half-and-half (DOUBLE-FROSTED BROWNIES)",
      "1/4 cup hot water (FRENCH CHOCOLATE LAYER CAKE)",
      "1 1/3 Tbsp instant espresso coffee (FRENCH CHOCOLATE LAYER CAKE)",
      "1/4 tsp salt (DOUBLE-FROSTED BROWNIES)",
      "14 oz semisweet chocolate (FRENCH CHOCOLATE LAYER CAKE)",
      "3/4 cup sifted corn starch (FRENCH CHOCOLATE LAYER CAKE)",
      "5 2/3 cups sugar " + all,
      "13 oz unsweetened chocolate " + brownies,
      "1 2/3 Tbsp vanilla extract " + brownies,
  };
  EXPECT_EQ(shoppingLines(buildShoppingList(records, {MeasureSystem::Imperial}),
                          ShoppingGrouping::OneList),
            imperial);

  // Metric: the butter is all grams (120 + 80 + 250 + 120 + 30), the sugar
  // too (200 + 300 + 500 + 125 = 1125 g), the eggs have no metric amount
  // and count as in imperial, the vanilla 5 + 5 + 15 ml; sums are written
  // in ml or l, g or kg (12 cl as 120 ml).
  const std::vector<std::string> metric = {
      "120 g bitter chocolate (FRENCH CHOCOLATE LAYER CAKE)",
      "600 g butter " + all,
      "60 g chopped nuts (DOUBLE-FROSTED BROWNIES)",
      "250 g coarsely chopped walnuts (BROWNIES II)",
      "1 ml cream of tartar (FRENCH CHOCOLATE LAYER CAKE)",
      "11 eggs " + all,
      "200 g flour " + brownies,
      "120 ml half-and-half (DOUBLE-FROSTED BROWNIES)",
      "60 ml hot water (FRENCH CHOCOLATE LAYER CAKE)",
      "20 ml instant espresso coffee (FRENCH CHOCOLATE LAYER CAKE)",
      "1 ml salt (DOUBLE-FROSTED BROWNIES)",
      "400 g semisweet chocolate (FRENCH CHOCOLATE LAYER CAKE)",
      "120 g sifted corn starch (FRENCH CHOCOLATE LAYER CAKE)",
      "1.13 kg sugar " + all,
      "400 g unsweetened chocolate " + brownies,
      "25 ml vanilla extract " + brownies,
  };
  EXPECT_EQ(shoppingLines(buildShoppingList(records, {MeasureSystem::Metric}),
                          ShoppingGrouping::OneList),
            metric);
}

// The kind of a quantity, with the count word or unknown word it counts.
std::string bucketOf(const Quantity& q) {
  std::string bucket = describe(Quantity{0, 0, q.unit, q.word});
  bucket = bucket.substr(bucket.rfind(' ') + 1);
  if (q.unit == Unit::CountWord && !findCountWord(q.word)->size) {
    bucket += ' ';
    bucket += q.word;
  }
  if (q.unit == Unit::Other) {
    bucket += ' ';
    bucket += normaliseIngredientName(q.word);
  }
  return bucket;
}

// The low end of a quantity in its system's base unit (counts as they are).
double inBase(const Quantity& q) {
  const double size = unitInfo(q.unit).inSystemBase;
  return q.low * (size > 0 ? size : 1);
}

// The whole corpus in one list: every part of an entry is its own kind (or
// count word, or a kept text), and each sum is the sum of that kind's
// amounts, worked out here from the records the entry merges.
TEST_F(Corpus, ShoppingListOfTheWholeCorpusNeverMixesKinds) {
  const std::vector<IngredientRecord> records = recordsOf(recipes);
  for (const MeasureSystem system :
       {MeasureSystem::Imperial, MeasureSystem::Metric}) {
    const auto list = buildShoppingList(records, {system});
    EXPECT_GT(list.size(), 1000u);
    // The exact sums, by entry and kind, in the system's base unit.
    std::map<std::string, std::map<std::string, double>> sums;
    std::map<std::string, int> keptTexts;
    for (const IngredientRecord& r : records) {
      const std::string key = normaliseIngredientName(r.name);
      const bool metric = system == MeasureSystem::Metric;
      std::string text = metric ? r.metric : r.imperial;
      if (blank(text)) text = metric ? r.imperial : r.metric;
      if (blank(text)) continue;
      auto q = readAmount(text);
      if (q && systemOf(*q) != MeasureSystem::Neither &&
          systemOf(*q) != system) {
        q = convertQuantity(*q, system);
      }
      if (!q || kindOf(*q) == QuantityKind::Temperature) {
        ++keptTexts[key];
        continue;
      }
      sums[key][bucketOf(*q)] += inBase(*q);
    }
    for (const ShoppingEntry& e : list) {
      std::set<std::string> kinds;
      int kept = 0;
      for (const std::string& part : e.parts) {
        const auto q = readAmount(part);
        if (!q || kindOf(*q) == QuantityKind::Temperature) {
          ++kept;
          continue;
        }
        const UnitInfo& u = unitInfo(q->unit);
        const std::string bucket = bucketOf(*q);
        EXPECT_TRUE(kinds.insert(bucket).second)
            << "two parts of one kind: " << shoppingLine(e);
        if (u.system != MeasureSystem::Neither) {
          EXPECT_EQ(u.system, system) << shoppingLine(e);
        }
        const double exact = sums[e.key][bucket];
        const double written = inBase(*q);
        const double step = u.system == MeasureSystem::Metric
                                ? 0.005 * exact
                                : (u.inSystemBase > 0 ? u.inSystemBase : 1) / 8;
        EXPECT_LE(std::fabs(written - exact), step + 1e-9) << shoppingLine(e);
      }
      EXPECT_EQ(kinds.size(), sums[e.key].size()) << shoppingLine(e);
      EXPECT_EQ(kept, keptTexts[e.key]) << shoppingLine(e);
    }
  }
}

}  // namespace
