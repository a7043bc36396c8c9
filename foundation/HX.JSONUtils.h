// Typed reads and writes of JSON object pairs. Objects keep the order of
// their pairs (a pair set anew moves to the end), as the callers' messages
// and files expect.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zv {

using ThxJSONObject = nlohmann::ordered_json;

// A string pair's text; an object pair's JSON text; "" otherwise.
std::u16string JSONGetString(const ThxJSONObject& obj, std::u16string_view name);
// Removes a pair of that name, then adds the string pair at the end.
void JSONSetString(ThxJSONObject& obj, std::u16string_view name, std::u16string_view value);
// A number pair as a 32-bit integer (the low 32 bits; fractions cut toward
// zero); 0 when absent or not a number.
int32_t JSONGetInteger(const ThxJSONObject& obj, std::u16string_view name);
// A Boolean pair's value; for a number, whether the low 8 bits of its 32-bit
// value are not 0; false otherwise.
bool JSONGetBoolean(const ThxJSONObject& obj, std::u16string_view name);
// The array of an array pair; null when absent or not an array.
const ThxJSONObject* JSONGetArray(const ThxJSONObject& obj, std::u16string_view name);
// The first MaxCount items of an array pair joined with Separator (all of
// them when MaxCount is 0 or less or above the count): strings as they are,
// other items as their JSON text; "" when absent.
std::u16string JSONJoinArray(const ThxJSONObject& obj, std::u16string_view name, std::u16string_view separator,
                             int max_count);

}  // namespace zv
