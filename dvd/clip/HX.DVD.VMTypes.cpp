/*
 * Gives bounded access to the two register files, fills the system registers with their start
 * values, and picks bit ranges and nibbles out of raw disc bytes. The system setter checks only
 * the index; whether a command may write a register is answered separately by
 * GetRegisterIsWritable. Commands and button colours keep their stored bytes and are decoded anew
 * on each call.
 */
#include "HX.DVD.VMTypes.h"

#include "HX.Strings.h"

namespace zv {

uint16_t ThxDVD_VM_SPRM::GetRegisterAsUInt16(int Index) const {
  if (Index < 0 || Index >= DVDSystemRegisterCount) return 0;
  return Registers[Index].Value();
}

void ThxDVD_VM_SPRM::SetRegisterAsUInt16(int Index, uint16_t Value) {
  if (Index < 0 || Index >= DVDSystemRegisterCount) return;
  Registers[Index].SetValue(Value);
}

bool ThxDVD_VM_SPRM::GetRegisterIsWritable(int RegisterIndex) {
  return (RegisterIndex >= 1 && RegisterIndex <= 11) || RegisterIndex == 13;
}

uint16_t ThxDVD_VM_SPRM::PackLetters(const std::string& Letters) {
  // The cast to an unsigned byte keeps a character above 127 from spreading its sign into the
  // other half. "en" gives 0x656E.
  const uint8_t First = Letters.size() > 0 ? static_cast<uint8_t>(Letters[0]) : 0;
  const uint8_t Second = Letters.size() > 1 ? static_cast<uint8_t>(Letters[1]) : 0;
  return static_cast<uint16_t>((First << 8) | Second);
}

void ThxDVD_VM_SPRM::Reset(const std::string& LanguageCode, const std::string& CountryCode,
                           uint8_t RegionRegister) {
  // Clears everything first, because registers such as 6, 9 to 11 and 17 get no value below and
  // must not keep an old one.
  for (auto& Register : Registers) Register.SetValue(0);
  SetRegisterAsUInt16(0, PackLetters(LanguageCode));
  SetRegisterAsUInt16(1, 15);    // audio stream: none chosen yet
  SetRegisterAsUInt16(2, 62);    // subpicture: none, display off
  SetRegisterAsUInt16(3, 1);     // angle
  SetRegisterAsUInt16(4, 1);     // title on the disc
  SetRegisterAsUInt16(5, 1);     // title in the title set
  SetRegisterAsUInt16(7, 1);     // chapter
  // The button number sits in bits 15 to 10, so button 1 is 1 << 10.
  SetRegisterAsUInt16(8, 1024);  // button 1
  SetRegisterAsUInt16(12, PackLetters(CountryCode));
  SetRegisterAsUInt16(13, 15);      // parental level: no limit
  SetRegisterAsUInt16(14, 0x0C00);  // video: 16:9 display, normal mode
  SetRegisterAsUInt16(15, 0x4800);  // audio capabilities
  SetRegisterAsUInt16(16, 0xFFFF);  // no preferred audio language
  SetRegisterAsUInt16(18, 0xFFFF);  // no preferred subpicture language
  SetRegisterAsUInt16(20, RegionRegister);
}

uint16_t ThxDVD_VM_GPRM::GetRegisterAsUInt16(int Index) const {
  // The range test must stand before the mode lookup, which would otherwise read outside the
  // array. A register in time mode keeps its stored value underneath, but it is hidden here.
  if (Index < 0 || Index >= DVDGeneralRegisterCount || FRegisterTimeMode[Index]) return 0;
  return FRegisters[Index].Value();
}

void ThxDVD_VM_GPRM::SetRegisterAsUInt16(int Index, uint16_t Value) {
  if (Index < 0 || Index >= DVDGeneralRegisterCount || FRegisterTimeMode[Index]) return;
  FRegisters[Index].SetValue(Value);
}

uint64_t ThxDVD_VM_Instruction::ValBits(int Start, int Count) const {
  // Count may reach Start + 1 at most, so the shift below is never negative.
  if (Start < 0 || Start > 63 || Count <= 0 || Count > Start + 1) return 0;
  uint64_t All = 0;
  for (uint8_t Byte : FBytes) All = (All << 8) | Byte;
  const int Shift = Start - Count + 1;
  // A shift by 64 is undefined, so the full width gets its own mask. For the exit command,
  // ValBits(63, 3) shifts by 61, masks with 7 and returns 1, the top three bits of 0x30.
  const uint64_t Mask = Count == 64 ? ~uint64_t{0} : ((uint64_t{1} << Count) - 1);
  return (All >> Shift) & Mask;
}

ThxDVD_VM_Instruction ThxDVD_VM_Instruction::NewCmdExit() {
  ThxDVD_VM_Instruction Result;
  Result.FBytes[0] = 0x30;
  Result.FBytes[1] = 0x01;
  return Result;
}

ThxDVD_VM_Instruction ThxDVD_VM_Instruction::NewCmdNOP() { return {}; }

// The index runs from the low nibble of byte 1 up to the high nibble of byte 0: bytes 32 10 give
// 0, 1, 2, 3 for indexes 0 to 3.
uint8_t ThxDVD_PCI_SL_COLI::Ci(int Index) const {
  switch (Index) {
    case 0: return DVDLowNibble(FBytes, 1);
    case 1: return DVDHighNibble(FBytes, 1);
    case 2: return DVDLowNibble(FBytes, 0);
    case 3: return DVDHighNibble(FBytes, 0);
  }
  return 0;
}

uint8_t ThxDVD_PCI_SL_COLI::A(int Index) const {
  switch (Index) {
    case 0: return DVDLowNibble(FBytes, 3);
    case 1: return DVDHighNibble(FBytes, 3);
    case 2: return DVDLowNibble(FBytes, 2);
    case 3: return DVDHighNibble(FBytes, 2);
  }
  return 0;
}

std::string ThxDVD_PCI_SL_COLI::ToString() const {
  return Format("Ci 0-3: %d %d %d %d, A 0-3: %d, %d, %d, %d", Ci(0), Ci(1), Ci(2), Ci(3), A(0), A(1), A(2), A(3));
}

}  // namespace zv
