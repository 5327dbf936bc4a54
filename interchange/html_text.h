// The text inside HTML: character references decoded and tags taken out,
// as the strings of a recipe page's structured data carry them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text with its character references ("&amp;", "&eacute;", "&#233;",
// "&#xE9;") as the characters they stand for; an unknown reference stays as
// it is.
std::string decodeHtmlEntities(std::string_view text);

// The lines of a piece of HTML: references decoded (twice, for text that
// was encoded twice), tags removed, a line break at each line feed and at
// each tag that starts a block ("<p>", "<br>", "<li>", "<div>"...), white
// space within a line made single blanks, empty lines left out.
std::vector<std::string> htmlLines(std::string_view html);

// The HTML as one line of plain text (the lines of htmlLines joined by
// blanks).
std::string htmlText(std::string_view html);
