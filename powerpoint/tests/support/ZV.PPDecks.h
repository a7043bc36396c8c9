// The decks the tests write with python's zipfile (tests/data/make_deck.py):
// packages in a package's usual entry order and without folder entries,
// that LibreOffice Impress opens, and the hostile ones. The slow ones are
// made once per test program and shared.
#pragma once

#include <string>
#include <vector>

namespace zv::test {

// Writes a deck of a kind of make_deck.py ("colours", "slides", "bomb",
// "spin") with its further arguments; throws when the script fails.
void WriteDeck(const std::string& Kind, const std::string& FileName, const std::vector<std::string>& Args = {});

// The colours of the three slides of the "colours" deck (0xRRGGBB) and the
// words each carries.
inline constexpr unsigned kDeckColours[3] = {0xC00000, 0x00A000, 0x0000C0};
inline constexpr const char* kDeckWords[3] = {"Erste Folie rot", "Zweite Folie gruen", "Dritte Folie blau"};

}  // namespace zv::test
