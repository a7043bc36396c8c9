// Song-section labels ("Verse 1", "Chorus", "Koor 2", ...) recognised by a
// fixed table of 13 label kinds in 13 languages, and two small readers of
// one value of a JSON object by path.
//
// Guarantees: the longest label word found at the start or at the end of a
// text decides its kind (so "Pre-Chorus" is never taken for "Chorus"); on
// equal length the first word in table order wins; letter case is ignored
// by full Unicode case folding. GetLabel answers the word as the table
// stores it, with its capitals. The JSON readers never raise: a missing
// value, a value of another type or text that is no JSON object answer
// false. JSON is read with nlohmann JSON; nothing here needs a window.
//
// The same table is built into the program, the helper and the song-service
// parser library; the parser library binding (ZV.SongSelectParser2) answers
// with the library's build when it is loaded and with these otherwise, and
// registers that choice with the settings store's label table.
//
// The functions live in their own namespace: the settings store's
// CompareLabel and GetLabel are the registered forms these are handed to.
//
// Thread-safe: the table is constant.
#pragma once

#include <string>
#include <string_view>

namespace zv::SongSelectFuncs {

constexpr int kSongLabelKindCount = 13;

// The label kind 0..12 of Text, -1 when it carries no label word.
int FindLabelKind(std::u16string_view Text);
// Both texts carry a label word and their kinds are equal.
bool CompareLabel(std::u16string_view Label1, std::u16string_view Label2);
// The label word Text carries as the table stores it; "" when none.
std::u16string GetLabel(std::u16string_view Label);

// Path: object keys separated by '.', a number in an array's place indexes
// it ("items.0.title").
bool TryGetJSONBool(const std::string& JSON, const std::string& Path, bool& Value);
// Value is emptied first. Numbers and Booleans convert to their text.
bool TryGetJSONString(const std::string& JSON, const std::string& Path, std::u16string& Value);

}  // namespace zv::SongSelectFuncs
