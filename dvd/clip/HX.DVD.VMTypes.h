// The DVD virtual machine's shared records: the system and general register
// files with their reset values and the time-mode rule, the link record a
// navigation command turns into, the raw 8-byte command, and the colour
// table and button highlight that the machine hands to the player's
// subpicture renderer. They live below the media layer so that the player
// and the renderer take the very records the machine fills.
//
// Registers are kept big-endian as a disc's commands see them; an index out
// of range reads 0 and writes nothing. Nothing here raises or allocates.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "HX.DVD.BaseTypes.h"
#include "HX.Geometry.h"

namespace zv {

constexpr int DVDSystemRegisterCount = 24;
constexpr int DVDGeneralRegisterCount = 16;

// The 24 system registers (SPRM).
struct ThxDVD_VM_SPRM {
  ThxBigEndian16 Registers[DVDSystemRegisterCount];

  uint16_t GetRegisterAsUInt16(int Index) const;
  void SetRegisterAsUInt16(int Index, uint16_t Value);
  // Registers 1 to 11 and 13 may be written by navigation commands.
  static bool GetRegisterIsWritable(int RegisterIndex);
  // Writes the reset values: the menu language and country (two letters
  // each, first letter in the high byte, a missing letter 0), the region mask
  // in the low byte of register 20, the player defaults elsewhere.
  void Reset(const std::string& LanguageCode, const std::string& CountryCode, uint8_t RegionRegister);
  // Two letters packed as the language and country registers hold them.
  static uint16_t PackLetters(const std::string& Letters);
};

// The 16 general registers (GPRM). A register in time mode reads 0 and
// ignores writes: commands reach the registers only through these two.
struct ThxDVD_VM_GPRM {
  ThxBigEndian16 FRegisters[DVDGeneralRegisterCount];
  bool FRegisterTimeMode[DVDGeneralRegisterCount] = {};
  int64_t FRegisterTime[DVDGeneralRegisterCount] = {};

  uint16_t GetRegisterAsUInt16(int Index) const;
  void SetRegisterAsUInt16(int Index, uint16_t Value);
};

// The command codes of link records (0 to 43); mVM_CmdPlayPack is the
// machine's own: the position is set and reading packs can start.
enum : uint8_t {
  mVM_CmdNOP = 0,
  mVM_CmdExit = 21,
  mVM_CmdInvalid = 42,
  mVM_CmdPlayPack = 43,
  mVM_CmdCount = 44,
};

// A command's link or jump, before the machine's link executor acts on it.
struct ThxDVD_VM_Link {
  uint8_t Op = 0;
  uint16_t Arg1 = 0;
  uint16_t Arg2 = 0;
  uint16_t Arg3 = 0;
};
static_assert(sizeof(ThxDVD_VM_Link) == 8);

// One navigation command, exactly as stored on the disc. Bits count 63 (the
// top bit of byte 0) down to 0 (the low bit of byte 7).
struct ThxDVD_VM_Instruction {
  uint8_t FBytes[8] = {};

  // Bits Start down to Start - Count + 1 as an unsigned number; 0 when the
  // range does not lie within bits 63 to 0.
  uint64_t ValBits(int Start, int Count) const;
  static ThxDVD_VM_Instruction NewCmdExit();  // 30 01 00 00 00 00 00 00
  static ThxDVD_VM_Instruction NewCmdNOP();   // eight zero bytes
};
static_assert(sizeof(ThxDVD_VM_Instruction) == 8);

// A program chain's 16 colours as RGB integers (R * 65536 + G * 256 + B).
using ThxDVD_PGC_ColorTableRGB = std::array<uint32_t, 16>;
static_assert(sizeof(ThxDVD_PGC_ColorTableRGB) == 64);
struct ThxDVD_PGC_ColorTableRGBRec {
  ThxDVD_PGC_ColorTableRGB Colors = {};
};

// A button colour entry of a NAV pack: colour index Ci and contrast A of
// the four subpicture pixel kinds (Ci0 = byte 1 low nibble, Ci1 = byte 1
// high, Ci2 = byte 0 low, Ci3 = byte 0 high; the contrasts alike in bytes
// 3 and 2).
struct ThxDVD_PCI_SL_COLI {
  uint8_t FBytes[4] = {};

  uint8_t Ci(int Index) const;  // 0 for an index outside 0..3
  uint8_t A(int Index) const;
  // "Ci 0-3: %d %d %d %d, A 0-3: %d, %d, %d, %d"
  std::string ToString() const;
};
static_assert(sizeof(ThxDVD_PCI_SL_COLI) == 4);

enum ThxDVD_PCI_BTN_Mode : uint8_t { mSelected = 0, mAction = 1 };

// One button's highlight: its number, whether selected or activated, the
// start time (90 kHz), its colours and contrasts, and its rectangle in the
// picture's storage resolution.
struct ThxDVD_VM_BtnHilightInfo {
  int32_t ButtonNum = 0;
  ThxDVD_PCI_BTN_Mode Mode = mSelected;
  int64_t PTS = 0;
  ThxDVD_PCI_SL_COLI Pallet;
  TRect Area;
};

struct ThxDVD_VM_HilightState {
  bool Valid = false;
  ThxDVD_VM_BtnHilightInfo Selected;
  ThxDVD_VM_BtnHilightInfo Activated;
};

}  // namespace zv
