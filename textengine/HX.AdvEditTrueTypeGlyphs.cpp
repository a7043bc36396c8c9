#include "HX.AdvEditTrueTypeGlyphs.h"

#include <bit>
#include <cstdlib>

#include "HX.Hash.h"

namespace zv {

namespace {

template <class V>
uint32_t HashValue(const V& value, uint32_t seed) {
  // The key's numbers are hashed as their little-endian bytes.
  static_assert(std::endian::native == std::endian::little);
  return HashLittle(&value, sizeof(value), seed);
}

}  // namespace

bool TGlyphIDEqualityComparer::Equals(const TaeTrueTypeGlyphID& a, const TaeTrueTypeGlyphID& b) const {
  return a.Name == b.Name && a.Size == b.Size && a.Styles == b.Styles && a.GlyphIndex == b.GlyphIndex &&
         a.Hinted == b.Hinted && a.CanvasDPI == b.CanvasDPI;
}

uint32_t TGlyphIDEqualityComparer::GetHashCode(const TaeTrueTypeGlyphID& id) const {
  uint32_t hash = HashLittle(id.Name.data(), id.Name.size() * sizeof(char16_t), 0);
  hash = HashValue(id.Size, hash);
  hash = HashValue(id.Styles, hash);
  hash = HashValue(id.GlyphIndex, hash);
  uint8_t hinted = id.Hinted ? 1 : 0;
  hash = HashValue(hinted, hash);
  return HashValue(id.CanvasDPI, hash);
}

const TMat2 kGlyphOutlineMatrix = {TFixed{1, 1}, TFixed{1, 0}, TFixed{1, 0}, TFixed{1, 1}};

bool GetNativeGlyphOutline(const TaeTrueTypeGlyphID& id, std::vector<uint8_t>& buffer) {
  buffer.clear();
  // Checked in 64 bits before the font is made: the pixel size of a huge
  // point size would not fit the font's 32-bit size.
  if (std::llabs(int64_t(id.Size) * id.CanvasDPI) / 72 > kMaxOutlinePixelsPerEm) return false;
  TaeLogicalFont font = TaeLogicalFont::FromPointSize(id.Name, id.Size, id.CanvasDPI, (id.Styles & kGlyphStyleBold) != 0,
                                                      (id.Styles & kGlyphStyleItalic) != 0);
  return font.GetGlyphOutlineNative(id.GlyphIndex, id.Hinted, kGlyphOutlineMatrix, buffer);
}

}  // namespace zv
