// How a library's searchable fields map to the bits of its search keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

struct ThxWordKeyFlags {
  int32_t Flag = 0;      // the field's word_key.field_flag bit
  std::u16string Field;  // the qualified column, "song.title"
  bool RTF = false;      // the column holds rich text
  bool Menu = false;     // offered in the library's search-field menu
  std::u16string Caption;
  std::u16string Join;   // the join that reaches the column from the library's main table
};
using ThxWordKeyFlagsArray = std::vector<ThxWordKeyFlags>;

// The song library's fields: title, author, copyright, administrator,
// reference number and the lyrics (rich text, joined from "word").
const ThxWordKeyFlagsArray& SongWordKeyFlags();

}  // namespace zv
