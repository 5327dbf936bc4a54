// A collection made for the round trips: every one of the 23 macros and
// every escape of the dialect, in the places where the layout and the
// rendering treat them differently (fields quoted and not, fonts that run
// over lines and into fields, lines cut at 199 bytes, text that looks like
// a macro or an escape, CR LF and LF line ends).
#pragma once

#include <string>

// In code page 437.
std::string generatedCollection();
// In UTF-8: characters that code page 437 has and characters it lacks,
// where their cells differ from what they stand for.
std::string generatedUtf8Collection();
