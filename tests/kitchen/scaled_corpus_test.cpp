// The scaled text of the shared corpus: by 2, by 1/2 and to 6 servings
// every readable amount is the kitchen's scaling of it, every other line
// is the source's byte for byte, and the conversion of the ingredients
// that give one system only agrees with the reference figures.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "format/macros.h"
#include "kitchen/conversion.h"
#include "kitchen/scaled_text.h"
#include "kitchen/scaling.h"
#include "tests/kitchen/corpus_lines.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(const std::string& line) {
  return line.substr(0, trimmedLength(line.data(), line.size()));
}

std::string field(const std::string& line, int16_t n) {
  const std::string t = trimmed(line);
  return std::string(fieldView(t.c_str(), n));
}

int16_t codeOf(const std::string& line) { return classifyLine(line.c_str()); }

bool blank(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

bool punctuationOnly(const std::string& text) {
  for (const char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

class ScaledCorpus : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = corpusPath();
    if (path.empty()) GTEST_SKIP() << "the shared corpus is not here";
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    source = text.str();
    sourceLines = linesOf(source);
  }
  std::string source;
  std::vector<std::string> sourceLines;
};

// What the made text must hold for one amount field scaled by factor.
std::string expectedAmount(const std::string& text, double factor) {
  if (factor == 1 || blank(text) || punctuationOnly(text)) return text;
  const ScaledAmount s = scaleAmount(text, factor, Spelling::Troff);
  return s.outcome == ScaleOutcome::NotScaled ? NotScaledMark + text : s.text;
}

TEST_F(ScaledCorpus, EveryAmountIsTheKitchensScalingAndNothingElseChanges) {
  const KitchenScale scales[] = {
      {ScaleMode::Factor, 2, 0, false},
      {ScaleMode::Factor, 0.5, 0, false},
      {ScaleMode::Servings, 1, 6, false},
  };
  for (const KitchenScale& scale : scales) {
    const ScaledText t = scaleCollectionText(source, scale);
    SCOPED_TRACE(scaleDescription(scale));
    EXPECT_EQ(t.counts.linesKept, 0);
    const std::vector<std::string> made = linesOf(t.text);
    ASSERT_EQ(made.size(), sourceLines.size());
    int recipe = -1;
    int scaled = 0, yields = 0;
    for (size_t i = 0; i < made.size(); ++i) {
      const std::string& was = sourceLines[i];
      const std::string& is = made[i];
      const int16_t code = codeOf(was);
      if (code == Macro::RH) ++recipe;
      const double factor =
          recipe >= 0 ? t.recipes[size_t(recipe)].factor : 1.0;
      if (code != Macro::IG && code != Macro::IH) {
        EXPECT_EQ(is, was) << "line " << i + 1;
        continue;
      }
      if (is == was) continue;
      if (code == Macro::IH) {
        EXPECT_EQ(field(is, 1),
                  scaleYield(field(was, 1), factor, Spelling::Troff))
            << "line " << i + 1;
        ++yields;
        continue;
      }
      EXPECT_EQ(field(is, 1), expectedAmount(field(was, 1), factor))
          << "line " << i + 1 << ": " << was;
      EXPECT_EQ(field(is, 2), field(was, 2)) << "line " << i + 1;
      EXPECT_EQ(field(is, 3), expectedAmount(field(was, 3), factor))
          << "line " << i + 1 << ": " << was;
      ++scaled;
    }
    EXPECT_EQ(size_t(recipe + 1), t.recipes.size());
    EXPECT_GT(scaled, 1500);
    EXPECT_GT(yields, 150);
  }
}

// To 6 servings: a scaled recipe's yield now holds 6; a recipe left as it
// is (its yield counts no servings) is the source's byte for byte.
TEST_F(ScaledCorpus, ServingsBringEachYieldToTheServingsAsked) {
  const ScaledText t =
      scaleCollectionText(source, {ScaleMode::Servings, 1, 6, false});
  const std::vector<std::string> made = linesOf(t.text);
  ASSERT_EQ(made.size(), sourceLines.size());
  int left = 0, scaled = 0;
  for (size_t r = 0; r < t.recipes.size(); ++r) {
    const ScaledRecipe& recipe = t.recipes[r];
    const size_t from = size_t(recipe.line - 1);
    const size_t to = r + 1 < t.recipes.size()
                          ? size_t(t.recipes[r + 1].line - 1)
                          : made.size();
    if (recipe.noYield || recipe.factor == 1) {
      left += recipe.noYield;
      for (size_t i = from; i < to; ++i)
        EXPECT_EQ(made[i], sourceLines[i]) << "line " << i + 1;
      continue;
    }
    ++scaled;
    bool found = false;
    for (size_t i = from; i < to && !found; ++i) {
      if (codeOf(made[i]) != Macro::IH || made[i] == sourceLines[i]) continue;
      const auto yield = readYield(field(made[i], 1));
      ASSERT_TRUE(yield.has_value()) << made[i];
      EXPECT_LE(yield->amount.low, 6.0 + 1e-9) << made[i];
      EXPECT_GE(yield->amount.high, 6.0 - 0.25) << made[i];
      found = true;
    }
    EXPECT_TRUE(found) << recipe.name;
  }
  EXPECT_GT(scaled, 150);
  EXPECT_GT(left, 100);
  EXPECT_LT(left, 250);
}

// The reference figures, written out here once more.
double metricReference(Unit unit) {
  switch (unit) {
    case Unit::Cup:
      return 236.6;
    case Unit::Tablespoon:
      return 14.79;
    case Unit::Teaspoon:
      return 4.93;
    case Unit::Ounce:
      return 28.35;
    case Unit::Pound:
      return 453.6;
    case Unit::Quart:
      return 4 * 236.6;
    case Unit::Pint:
      return 2 * 236.6;
    case Unit::Gallon:
      return 16 * 236.6;
    case Unit::Inch:
      return 2.54;
    default:
      return 0;
  }
}

double inMetricBase(const Quantity& q) {
  switch (q.unit) {
    case Unit::Litre:
    case Unit::Kilogram:
      return q.low * 1000;
    case Unit::Decilitre:
      return q.low * 100;
    case Unit::Centilitre:
      return q.low * 10;
    default:
      return q.low;
  }
}

// Every ingredient with an imperial amount and no metric one gets its
// metric amount computed, marked, and within the rounding to three
// significant digits of the amount times its reference figure (or the
// temperature by (F - 32) x 5/9, to 5 degrees); scaled by 2 the same from
// the doubled amount.
TEST_F(ScaledCorpus, ConversionAgreesWithTheReferenceFigures) {
  for (const double factor : {1.0, 2.0}) {
    const ScaledText t =
        scaleCollectionText(source, {ScaleMode::Factor, factor, 0, true});
    const std::vector<std::string> made = linesOf(t.text);
    ASSERT_EQ(made.size(), sourceLines.size());
    int checked = 0;
    for (size_t i = 0; i < made.size(); ++i) {
      const std::string& was = sourceLines[i];
      if (codeOf(was) != Macro::IG || !blank(field(was, 3))) continue;
      const auto q = readAmount(field(was, 1));
      if (!q || systemOf(*q) != MeasureSystem::Imperial) continue;
      const std::string computed = field(made[i], 3);
      ASSERT_FALSE(computed.empty()) << was;
      ASSERT_EQ(computed[0], ComputedMark) << was;
      const auto m = readAmount(computed.substr(1));
      ASSERT_TRUE(m.has_value()) << computed;
      EXPECT_EQ(systemOf(*m), MeasureSystem::Metric) << computed;
      if (kindOf(*q) == QuantityKind::Temperature) {
        const double celsius = (q->low - 32) * 5 / 9;
        EXPECT_LE(std::fabs(m->low - celsius), 2.5) << was;
      } else {
        const double exact = q->low * factor * metricReference(q->unit);
        EXPECT_NEAR(inMetricBase(*m), exact, 0.005 * exact) << was;
      }
      ++checked;
    }
    // The corpus has four such ingredients, and one that gives a metric
    // amount in the imperial field, whose imperial amount is computed.
    EXPECT_EQ(checked, 4) << factor;
    EXPECT_EQ(t.counts.computed, checked + 1) << factor;
  }
}

}  // namespace
