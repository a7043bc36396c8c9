// The smallest DVD-Video values that every layer handling discs shares: raw
// big-endian numbers as they lie on the disc, the nibble helpers, the
// navigation domain and the user-operation mask of a program chain or a
// NAV pack. They hold the disc's bytes unchanged and decode them on every
// read, so a record copied out of a pack or a table keeps exactly what the
// disc said; nothing here allocates or raises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zv {

// Two raw bytes, most significant first.
struct ThxBigEndian16 {
  uint8_t FBytes[2] = {0, 0};
  uint16_t Value() const { return static_cast<uint16_t>((FBytes[0] << 8) | FBytes[1]); }
  void SetValue(uint16_t V) {
    FBytes[0] = static_cast<uint8_t>(V >> 8);
    FBytes[1] = static_cast<uint8_t>(V);
  }
};

// Four raw bytes, most significant first.
struct ThxBigEndian32 {
  uint8_t FBytes[4] = {0, 0, 0, 0};
  uint32_t Value() const {
    return (uint32_t{FBytes[0]} << 24) | (uint32_t{FBytes[1]} << 16) | (uint32_t{FBytes[2]} << 8) | FBytes[3];
  }
  void SetValue(uint32_t V) {
    FBytes[0] = static_cast<uint8_t>(V >> 24);
    FBytes[1] = static_cast<uint8_t>(V >> 16);
    FBytes[2] = static_cast<uint8_t>(V >> 8);
    FBytes[3] = static_cast<uint8_t>(V);
  }
};
static_assert(sizeof(ThxBigEndian16) == 2 && sizeof(ThxBigEndian32) == 4);

// Big-endian numbers at a byte offset of a buffer (the caller keeps the offset in range).
inline uint16_t DVDReadBE16(const uint8_t* Data, size_t Pos) {
  return static_cast<uint16_t>((Data[Pos] << 8) | Data[Pos + 1]);
}
inline uint32_t DVDReadBE32(const uint8_t* Data, size_t Pos) {
  return (uint32_t{Data[Pos]} << 24) | (uint32_t{Data[Pos + 1]} << 16) | (uint32_t{Data[Pos + 2]} << 8) |
         Data[Pos + 3];
}

// The low and high four bits of byte Pos.
inline uint8_t DVDLowNibble(const uint8_t* Data, size_t Pos) { return Data[Pos] & 0x0F; }
inline uint8_t DVDHighNibble(const uint8_t* Data, size_t Pos) { return Data[Pos] >> 4; }

enum ThxDVD_Domain : uint8_t {
  dNone = 0,
  dFirstPlay = 1,
  dVMG = 2,   // the video manager's menus
  dVTS = 3,   // the titles of a title set
  dVTSM = 4,  // the menus of a title set
};
// "dNone", "dFirstPlay", ...; "dUnknown" for a value outside the type.
const char* DomainName(ThxDVD_Domain Domain);

// The number of user operations a mask can prohibit (K = 0 to 25).
constexpr int DVDUserOperationCount = 26;

// User-operation control: a 32-bit big-endian bit set of prohibited operations.
struct ThxDVD_UOPS {
  ThxBigEndian32 FUOPValue;

  uint32_t Value() const { return FUOPValue.Value(); }
  static ThxDVD_UOPS FromValue(uint32_t Value);
  static ThxDVD_UOPS EmptyUOPS() { return {}; }
  friend ThxDVD_UOPS op_BitwiseOr(const ThxDVD_UOPS& A, const ThxDVD_UOPS& B) {
    return FromValue(A.Value() | B.Value());
  }
  friend ThxDVD_UOPS operator|(const ThxDVD_UOPS& A, const ThxDVD_UOPS& B) { return op_BitwiseOr(A, B); }
  // Operation K is prohibited: bit K, except that time search (5) needs bits
  // 5 and 0 and chapter search (25) bits 5 and 1. False for K outside 0..25.
  bool IsProhibited(int K) const;
  // The four bytes as "%.2x%.2x%.2x%.2x", then " " and the name of each
  // prohibited operation in the order of K.
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_UOPS) == 4);

// The names of operation K (one or several; none outside 0..25).
const char* const* UserOperationNames(int K, int& Count);

}  // namespace zv
