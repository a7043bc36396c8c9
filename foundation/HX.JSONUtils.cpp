/*
 * Reads and writes single pairs of a JSON object, taking names and text as UTF-16 and storing them
 * as UTF-8. The getters find their value through Pair and then test its type, so a missing pair or
 * an unsuitable type ends in an empty result instead of a type error from the JSON library.
 */
#include "HX.JSONUtils.h"

#include <cmath>

#include "HX.SysUtils.h"

namespace zv {
namespace {

// The pointer leads into obj itself, so it holds only until obj is changed or destroyed.
const ThxJSONObject* Pair(const ThxJSONObject& obj, std::u16string_view name) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(Utf16ToUtf8(name));
  return it == obj.end() ? nullptr : &*it;
}

// Keeps the low 32 bits: 4294967297 gives 1 and 3000000000 gives -1294967296. A fraction such as
// -2.7 is first cut to -2.
int32_t Low32(const ThxJSONObject& v) {
  if (v.is_number_unsigned()) return static_cast<int32_t>(static_cast<uint32_t>(v.get<uint64_t>()));
  if (v.is_number_integer()) return static_cast<int32_t>(static_cast<uint32_t>(v.get<int64_t>()));
  double d = v.get<double>();
  // Converting a double beyond the 64-bit range is undefined, so such values, infinities and NaN
  // give 0.
  if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(d)));
}

std::u16string ItemText(const ThxJSONObject& item) {
  return item.is_string() ? Utf8ToUtf16(item.get<std::string>()) : Utf8ToUtf16(item.dump());
}

}  // namespace

std::u16string JSONGetString(const ThxJSONObject& obj, std::u16string_view name) {
  const ThxJSONObject* v = Pair(obj, name);
  if (!v) return u"";
  if (v->is_string()) return Utf8ToUtf16(v->get<std::string>());
  if (v->is_object()) return Utf8ToUtf16(v->dump(-1, ' ', false, ThxJSONObject::error_handler_t::replace));
  return u"";
}

void JSONSetString(ThxJSONObject& obj, std::u16string_view name, std::u16string_view value) {
  // Whatever obj held before is lost when it was not an object.
  if (!obj.is_object()) obj = ThxJSONObject::object();
  const std::string key = Utf16ToUtf8(name);
  // Assigning to an existing key would keep its old place, so the pair is erased first.
  obj.erase(key);
  obj[key] = Utf16ToUtf8(value);
}

int32_t JSONGetInteger(const ThxJSONObject& obj, std::u16string_view name) {
  const ThxJSONObject* v = Pair(obj, name);
  return v && v->is_number() ? Low32(*v) : 0;
}

bool JSONGetBoolean(const ThxJSONObject& obj, std::u16string_view name) {
  const ThxJSONObject* v = Pair(obj, name);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  // Only the lowest byte counts: 256 reads as false, 257 as true, and 0.5 is cut to 0.
  if (v->is_number()) return (Low32(*v) & 0xFF) != 0;
  return false;
}

const ThxJSONObject* JSONGetArray(const ThxJSONObject& obj, std::u16string_view name) {
  const ThxJSONObject* v = Pair(obj, name);
  return v && v->is_array() ? v : nullptr;
}

std::u16string JSONJoinArray(const ThxJSONObject& obj, std::u16string_view name, std::u16string_view separator,
                             int max_count) {
  const ThxJSONObject* array = JSONGetArray(obj, name);
  if (!array) return u"";
  size_t count = array->size();
  if (max_count > 0 && static_cast<size_t>(max_count) < count) count = static_cast<size_t>(max_count);
  std::u16string out;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) out += separator;
    out += ItemText((*array)[i]);
  }
  return out;
}

}  // namespace zv
