// Conversion between imperial and metric by the reference figures.
#include "kitchen/conversion.h"

#include <gtest/gtest.h>

#include "tests/kitchen/describe.h"

namespace {

struct ConvertCase {
  const char* text;
  const char* converted;
};

TEST(ConvertQuantity, ConvertsByTheReferenceFigures) {
  // The expected texts are rounded. 5 cups * 236.6 = 1183 ml, written 1.18 l; 500 g / 453.6 =
  // 1.102 lb, or 8.8 eighths, written 1 1/8 lb. Temperatures go to the nearest 5 degrees: 350 F is
  // 176.7 C, written 175, and 225 F is 107.2 C, written 105.
  const ConvertCase cases[] = {
      {"1 cup", "237 ml"},       {"1 Tbsp", "14.8 ml"},
      {"1 tsp", "4.93 ml"},      {"\\(12 tsp", "2.47 ml"},
      {"1 oz", "28.4 g"},        {"1 lb", "454 g"},
      {"2 lbs", "907 g"},        {"4 cups", "946 ml"},
      {"5 cups", "1.18 l"},      {"1 gal", "3.79 l"},
      {"2 fl oz", "59.2 ml"},    {"1 inch", "2.54 cm"},
      {"\\(14 inch", "6.35 mm"}, {"2\\-3 cups", "473-710 ml"},
      {"250 ml", "1 cup"},       {"15 ml", "1 Tbsp"},
      {"5 ml", "1 tsp"},         {"500 g", "1 1/8 lb"},
      {"100 g", "3 1/2 oz"},     {"1 kg", "2 1/4 lb"},
      {"2.5 cm", "1 inch"},      {"1 l", "1 qt"},
      {"60 ml", "1/4 cup"},      {"150\\-200 g", "5 1/4-7 oz"},
      {"350\\(deF", "175 C"},    {"400\\(deF", "205 C"},
      {"180\\(deC", "355 F"},    {"200 \\(deC", "390 F"},
      {"225\\(deF", "105 C"},
  };
  for (const ConvertCase& c : cases) {
    const auto q = readAmount(c.text);
    ASSERT_TRUE(q.has_value()) << c.text;
    // The target is the system the text is not in, so one table covers both directions.
    const MeasureSystem to = systemOf(*q) == MeasureSystem::Metric
                                 ? MeasureSystem::Imperial
                                 : MeasureSystem::Metric;
    const auto converted = convertQuantity(*q, to);
    ASSERT_TRUE(converted.has_value()) << c.text;
    EXPECT_EQ(writeQuantity(*converted, Spelling::Plain), c.converted)
        << c.text;
  }
}

TEST(ConvertQuantity, HasNothingForCountsOrTheSameSystem) {
  // The reading is dereferenced unchecked, so a text added here must be one that readAmount can
  // read.
  for (const char* text : {"2", "3 cloves", "1 large", "1 glub"}) {
    EXPECT_FALSE(convertQuantity(*readAmount(text), MeasureSystem::Metric))
        << text;
  }
  EXPECT_FALSE(convertQuantity(*readAmount("1 cup"), MeasureSystem::Imperial));
  EXPECT_FALSE(convertQuantity(*readAmount("1 l"), MeasureSystem::Metric));
}

TEST(CompleteAmounts, FillsTheMissingSideAndMarksIt) {
  CompletedAmounts c = completeAmounts("1 cup", "", Spelling::Troff);
  EXPECT_EQ(c.metric, "237 ml");
  EXPECT_TRUE(c.metricComputed);
  EXPECT_FALSE(c.imperialComputed);
  EXPECT_EQ(c.imperial, "1 cup");

  // 250 / 28.35 = 8.82 oz, or 70.55 eighths, which round to 71, that is 8 7/8.
  c = completeAmounts("", "250 g", Spelling::Troff);
  EXPECT_EQ(c.imperial, "8 7/8 oz");
  EXPECT_TRUE(c.imperialComputed);

  // A field of spaces counts as missing. 125 / 236.6 is 4.2 eighths of a cup, rounded to a half.
  c = completeAmounts(" ", "125 ml", Spelling::Troff);
  EXPECT_EQ(c.imperial, "\\(12 cup");

  // Nothing to fill: both given, neither given, a count, an unreadable
  // amount, a metric amount given as the imperial one.
  const std::pair<const char*, const char*> same[] = {
      {"1 cup", "250 ml"}, {"", ""},       {"2", ""},
      {"pinch", ""},       {"750 ml", ""}, {"", "a little"},
  };
  // 750 ml in the imperial place is neither moved nor converted: both fields come back as given,
  // and neither is marked as computed.
  for (const auto& [imperial, metric] : same) {
    c = completeAmounts(imperial, metric, Spelling::Troff);
    EXPECT_EQ(c.imperial, imperial);
    EXPECT_EQ(c.metric, metric);
    EXPECT_FALSE(c.imperialComputed || c.metricComputed) << imperial;
  }
}

}  // namespace
