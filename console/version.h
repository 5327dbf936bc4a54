// The program's name and version as it writes them at the head of its
// output and on its screens, and its credits.
#pragma once

inline constexpr const char VersionText[] = "CUISINOR v2.33";
inline constexpr const char DateText[] = "12-Nov-91";
inline constexpr const char CreditName[] = "The Cuisinor developers";
inline constexpr const char CreditAddress[] = "https://cuisinor.invalid";
