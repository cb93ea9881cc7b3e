#pragma once
// Spelling: what a mistyped name was probably meant to be, for error messages that can say
// "did you mean ...?" (command-line flags, component types, fields in level files).
#include <string>
#include <string_view>
#include <vector>

// The number of single-letter insertions, deletions and substitutions between a and b.
size_t EditDistance(std::string_view a, std::string_view b);

// The candidate nearest to `typed`, ignoring case, when it is near enough to be a slip (one edit
// for names of up to four letters, two for longer ones); empty when none is. On a tie the first
// candidate wins.
std::string ClosestName(std::string_view typed, const std::vector<std::string_view>& candidates);

// "; did you mean X?" for the closest candidate, or "" when none is close.
std::string DidYouMean(std::string_view typed, const std::vector<std::string_view>& candidates);
