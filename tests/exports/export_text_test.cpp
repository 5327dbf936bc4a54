// The escapers, the amounts and the dates of the exports, as tables.
#include "exports/export_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Table-driven checks of the text helpers behind the exports: each row gives an input and the
// exact text expected back. The two escapers append to a string the caller owns, so each row
// starts with an empty one; splitAmount and isoDate return their results. The failed checks don't
// stop a loop, and each prints its input to identify the row.
struct Case {
  const char* in;
  const char* out;
};

TEST(ExportText, HtmlTextHasNoMarkupAndOnlyGoodUtf8) {
  for (const Case& c : {
           // The literals holding control bytes are cut in pieces because a hex escape takes every
           // hex digit after it: \x07 directly followed by b would be read as one escape. Control
           // characters come out as their visible pictures, 0x07 as U+2407, while 0x7F has its own
           // at U+2421.
           Case{"plain", "plain"},
           Case{"<script>&\"'", "&lt;script&gt;&amp;&quot;&#39;"},
           Case{"a\x07"
                "b\x1b"
                "c\x7f",
                "a\u2407b\u241bc\u2421"},
           Case{"\xC2\x85", "\uFFFD"},  // a C1 control
           Case{"\xFF"
                "x\xC3",
                "\uFFFDx\uFFFD"},  // no UTF-8
           Case{"\u00BD \u2014 \U0001F372", "\u00BD \u2014 \U0001F372"},
       }) {
    std::string out;
    appendHtmlText(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(ExportText, JsonStringsSafeInsideAScriptElement) {
  for (const Case& c : {
           Case{"plain", "\"plain\""},
           Case{"\"\\", "\"\\\"\\\\\""},
           Case{"</script><!--", "\"\\u003c/script>\\u003c!--\""},
           Case{"a\nb\tc\x01\x1f\x7f", "\"a\\nb\\tc\\u0001\\u001f\\u007f\""},
           Case{"\u2028\u2029", "\"\\u2028\\u2029\""},
           Case{"\xFE", "\"\uFFFD\""},
       }) {
    std::string out;
    appendJsonString(out, c.in);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(ExportText, AmountsSplitIntoFigureAndUnit) {
  struct Split {
    const char* amount;
    const char* figure;
    const char* rest;
  };
  for (const Split& c : {
           // A fraction character becomes digits, with a blank after a whole number, so 1½ gives 1
           // 1/2. An amount with no leading figure goes entirely into rest.
           Split{"1\u00BD cups", "1 1/2", "cups"},
           Split{"\u00BD cup", "1/2", "cup"},
           Split{"1 \u00BE tsp", "1 3/4", "tsp"},
           Split{"1 1/2 Tbsp", "1 1/2", "Tbsp"},
           Split{"2-3 cloves", "2-3", "cloves"},
           Split{"2 \u2013 3", "2-3", ""},
           Split{"2.5 kg", "2.5", "kg"},
           Split{"350 g", "350", "g"},
           Split{"1 (16 oz) can", "1", "(16 oz) can"},
           Split{"a pinch", "", "a pinch"},
           Split{"", "", ""},
           Split{"12", "12", ""},
       }) {
    const SplitAmount split = splitAmount(c.amount);
    EXPECT_EQ(split.figure, c.figure) << c.amount;
    EXPECT_EQ(split.rest, c.rest) << c.amount;
  }
}

TEST(ExportText, DatesOfTheHeaderAsIsoDates) {
  // A year alone stays a year, but an impossible day gives an empty result, not a shortened date.
  for (const Case& c : {
           Case{"3 Nov 87", "1987-11-03"},
           Case{"21 Dec 26", "2026-12-21"},
           Case{"12 January 1988", "1988-01-12"},
           Case{"Jan 5, 1990", "1990-01-05"},
           Case{"1988", "1988"},
           Case{"32 Nov 87", ""},
           Case{"someday", ""},
           Case{"", ""},
       })
    EXPECT_EQ(isoDate(c.in), c.out) << c.in;
}

}  // namespace
