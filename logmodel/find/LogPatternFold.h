#pragma once

// Which characters find takes for one another when case does not matter: those with the same
// simple Unicode case folding, the folding that maps one character to one. So "É" finds "é", "М"
// finds "м", the Kelvin sign finds "k", "ſ" finds "s" and "ẞ" finds "ß"; but "ss" does not find
// "ß", since full folding would let a match end inside a character, which no selection can show.

#include <vector>

// The characters whose case folding equals that of `c`, `c` among them, in ascending order.
std::vector<char32_t> caseVariants(char32_t c);
