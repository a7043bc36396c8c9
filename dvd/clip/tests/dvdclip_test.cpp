/*
 * Checks the DVD virtual machine's registers, operation masks, command words and colour entries,
 * first as objects and then through the zvprobe-dvdclip program. These records keep their numbers
 * as big-endian bytes, so several tests set or read raw bytes and compare them with what the
 * accessors return. An index or bit range outside a record is expected to read as 0 or false, not
 * to raise. The two probe tests run the same mask and reset code from the command line and add its
 * argument checks.
 */
#include <gtest/gtest.h>

#include "HX.DVD.BaseTypes.h"
#include "HX.DVD.VMTypes.h"
#include "zv_test_support.h"

namespace zv {
namespace {

// Time mode hides a stored value without clearing it. The 7 written while the flag is set is
// dropped, so clearing the flag brings back 0x1234.
TEST(DVDRegisters, TimeModeRegisterReadsZeroAndIgnoresWrites) {
  ThxDVD_VM_GPRM G;
  G.SetRegisterAsUInt16(3, 0x1234);
  EXPECT_EQ(G.GetRegisterAsUInt16(3), 0x1234);
  EXPECT_EQ(G.FRegisters[3].FBytes[0], 0x12);  // kept big-endian
  G.FRegisterTimeMode[3] = true;
  EXPECT_EQ(G.GetRegisterAsUInt16(3), 0);
  G.SetRegisterAsUInt16(3, 7);
  G.FRegisterTimeMode[3] = false;
  EXPECT_EQ(G.GetRegisterAsUInt16(3), 0x1234);
  EXPECT_EQ(G.GetRegisterAsUInt16(16), 0);
  EXPECT_EQ(G.GetRegisterAsUInt16(-1), 0);
  G.SetRegisterAsUInt16(16, 1);  // out of range: nothing
}

TEST(DVDRegisters, WritableSystemRegisters) {
  for (int I = 0; I < DVDSystemRegisterCount; ++I)
    EXPECT_EQ(ThxDVD_VM_SPRM::GetRegisterIsWritable(I), (I >= 1 && I <= 11) || I == 13) << I;
  EXPECT_FALSE(ThxDVD_VM_SPRM::GetRegisterIsWritable(24));
  EXPECT_FALSE(ThxDVD_VM_SPRM::GetRegisterIsWritable(-1));
}

TEST(DVDRegisters, ResetValues) {
  ThxDVD_VM_SPRM S;
  // A leftover value proves that Reset clears register 9, which the table expects to be 0.
  S.SetRegisterAsUInt16(9, 77);
  S.Reset("en", "US", 0x3E);
  // Letter pairs are packed with the first letter in the high byte: 'e' 0x65 and 'n' 0x6E give
  // 0x656E in register 0, "US" gives 0x5553 in register 12. The third argument lands in register
  // 20.
  const uint16_t Expected[DVDSystemRegisterCount] = {0x656E, 15, 62, 1, 1, 1, 0, 1, 1024, 0, 0, 0,
                                                     0x5553, 15, 0x0C00, 0x4800, 0xFFFF, 0, 0xFFFF, 0,
                                                     0x3E, 0, 0, 0};
  for (int I = 0; I < DVDSystemRegisterCount; ++I) EXPECT_EQ(S.GetRegisterAsUInt16(I), Expected[I]) << I;
  S.Reset("d", "", 0);  // a missing letter is 0
  EXPECT_EQ(S.GetRegisterAsUInt16(0), 0x6400);
  EXPECT_EQ(S.GetRegisterAsUInt16(12), 0);
}

struct UopCase {
  uint32_t Mask;
  int K;
  bool Prohibited;
};

TEST(DVDUserOperations, ProhibitedTable) {
  // Operations 5 and 25 share bit 5 but need a second bit, 0 or 1: 0x20 prohibits neither, 0x21
  // prohibits 5 but not 25. Operations 26 and -1 are out of range, so even a full mask gives
  // false.
  const UopCase Cases[] = {
      {0x00000020, 5, false},  {0x00000021, 5, true},  {0x00000001, 5, false}, {0x00000020, 25, false},
      {0x00000022, 25, true},  {0x02000000, 25, false}, {0x00000021, 25, false}, {0x00000001, 0, true},
      {0x00020000, 17, true},  {0x02000000, 24, false}, {0x01000000, 24, true},  {0xFFFFFFFF, 26, false},
      {0xFFFFFFFF, -1, false}, {0, 0, false},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(ThxDVD_UOPS::FromValue(C.Mask).IsProhibited(C.K), C.Prohibited) << std::hex << C.Mask << " K" << C.K;
}

TEST(DVDUserOperations, TextNamesOperationsInOrder) {
  EXPECT_EQ(ThxDVD_UOPS::FromValue(0x00000021).ToString(), "00000021 TimePlay TimeSearch");
  EXPECT_EQ(ThxDVD_UOPS::FromValue(0x000A0040).ToString(),
            "000A0040 PrevPGSearch TopPGSearch UpperButtonSelect LowerButtonSelect LeftButtonSelect "
            "RightButtonSelect ButtonActivate ButtonSelectAndActivate PauseOn PauseOff");
  EXPECT_EQ(ThxDVD_UOPS::EmptyUOPS().ToString(), "00000000");
  const ThxDVD_UOPS Or = op_BitwiseOr(ThxDVD_UOPS::FromValue(1), ThxDVD_UOPS::FromValue(0x20));
  EXPECT_EQ(Or.Value(), 0x21u);
  EXPECT_EQ(Or.FUOPValue.FBytes[3], 0x21);
}

TEST(DVDInstruction, ValBitsAndNewCommands) {
  ThxDVD_VM_Instruction I;
  // ValBits takes the highest bit, counted down from 63, and a width. 0x71 is 0111 0001, so three
  // bits from 63 give 3, bit 60 gives 1 and four bits from 59 give 1.
  const uint8_t Bytes[8] = {0x71, 0x00, 0x00, 0x0F, 0x00, 0x07, 0x00, 0x00};
  std::copy(Bytes, Bytes + 8, I.FBytes);
  EXPECT_EQ(I.ValBits(63, 3), 3u);   // command type
  EXPECT_EQ(I.ValBits(60, 1), 1u);   // direct flag
  EXPECT_EQ(I.ValBits(59, 4), 1u);   // set operation
  EXPECT_EQ(I.ValBits(31, 16), 7u);  // bytes 4-5
  EXPECT_EQ(I.ValBits(63, 64), 0x7100000F00070000ull);
  // A start above 63, a field running below bit 0 and a zero width each give 0.
  EXPECT_EQ(I.ValBits(64, 1), 0u);
  EXPECT_EQ(I.ValBits(3, 5), 0u);
  EXPECT_EQ(I.ValBits(5, 0), 0u);
  const auto Exit = ThxDVD_VM_Instruction::NewCmdExit();
  EXPECT_EQ(Exit.ValBits(63, 64), 0x3001000000000000ull);
  EXPECT_EQ(ThxDVD_VM_Instruction::NewCmdNOP().ValBits(63, 64), 0u);
}

TEST(DVDHighlight, ColourEntryNibbles) {
  ThxDVD_PCI_SL_COLI C;
  // Each byte holds two entries, low nibble first, and the later byte of a pair comes first: 0x10
  // gives colours 0 and 1, then 0x32 gives 2 and 3.
  const uint8_t Bytes[4] = {0x32, 0x10, 0x76, 0x54};
  std::copy(Bytes, Bytes + 4, C.FBytes);
  EXPECT_EQ(C.ToString(), "Ci 0-3: 0 1 2 3, A 0-3: 4, 5, 6, 7");
  EXPECT_EQ(DVDLowNibble(Bytes, 0), 2);
  EXPECT_EQ(DVDHighNibble(Bytes, 0), 3);
  EXPECT_EQ(C.Ci(4), 0);
}

TEST(DVDClipProbe, UopsNamesProhibitedOperations) {
  auto R = test::RunProbe("zvprobe-dvdclip", {"uops", "00000021"});
  ASSERT_EQ(R.exit_code, 0) << R.err;
  EXPECT_EQ(R.out, "text: 00000021 TimePlay TimeSearch\nprohibited: 0 TimePlay\nprohibited: 5 TimeSearch\n");
  EXPECT_EQ(R.out.find("ChapterSearch"), std::string::npos);
  auto Bad = test::RunProbe("zvprobe-dvdclip", {"uops", "21"});
  EXPECT_EQ(Bad.exit_code, 1);
  EXPECT_EQ(Bad.err.rfind("error: ", 0), 0u);
}

TEST(DVDClipProbe, ResetListsTheSystemRegisters) {
  auto R = test::RunProbe("zvprobe-dvdclip", {"reset", "de", "DE", "2"});
  ASSERT_EQ(R.exit_code, 0) << R.err;
  EXPECT_EQ(test::ProbeValue(R.out, "sprm 0"), "25701");  // "de"
  EXPECT_EQ(test::ProbeValue(R.out, "sprm 8"), "1024 writable");
  EXPECT_EQ(test::ProbeValue(R.out, "sprm 20"), "2");
  // Region 300 must be refused before the cast to uint8_t, which would turn it into 44.
  EXPECT_EQ(test::RunProbe("zvprobe-dvdclip", {"reset", "en", "US", "300"}).exit_code, 1);
}

}  // namespace
}  // namespace zv
