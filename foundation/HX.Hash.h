// The small non-cryptographic hashes: 32-bit FNV-1a (change checks, layout
// and render caches) and Bob Jenkins' lookup3, little-endian variant
// (mask-cache keys, undo state fingerprints, glyph cache keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zv {

constexpr uint32_t kFNV1aOffsetBasis = 2166136261u;  // 0x811C9DC5
constexpr uint32_t kFNV1aPrime = 16777619u;
// Hashed in place of a null or empty value.
constexpr uint8_t FNV1aNullMarker[4] = {0xFF, 0xFF, 0x1F, 0x00};

constexpr uint32_t FNV1aInit() { return kFNV1aOffsetBasis; }

inline void FNV1aUpdate(const void* data, size_t length, uint32_t& hash) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < length; ++i) hash = (hash ^ p[i]) * kFNV1aPrime;
}

// The text's UTF-16 little-endian bytes, two per character, whatever the
// machine's byte order (the form the change checks hash texts in).
inline void FNV1aUpdateUTF16(std::u16string_view text, uint32_t& hash) {
  for (char16_t c : text) {
    hash = (hash ^ static_cast<uint8_t>(c & 0xFF)) * kFNV1aPrime;
    hash = (hash ^ static_cast<uint8_t>(c >> 8)) * kFNV1aPrime;
  }
}

// lookup3 hashlittle(): the value of `length` bytes, seeded with `initval`.
// Chained use passes the previous result as the next initval.
uint32_t HashLittle(const void* data, size_t length, uint32_t initval);

}  // namespace zv
