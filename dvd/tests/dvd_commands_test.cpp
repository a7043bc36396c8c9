// The command evaluator: one table of 8-byte commands with the registers
// they start from and what they must do, and the list rules (the cut-off,
// Break at any length, Goto to line 0).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HX.DVD.VM.Instructions.h"

namespace zv {
namespace {

// Stands in for the random source so that rnd results are predictable. A value outside the range
// is cut to the highest allowed one: 2 stays 2 for range 6, but becomes 0 for range 1. Range must
// be at least 1, since Range - 1 is unsigned and would wrap.
class TFixedRandom : public IhxDVDRandomSource {
 public:
  explicit TFixedRandom(uint32_t Value) : FValue(Value) {}
  uint32_t Below(uint32_t Range) override { return FValue < Range ? FValue : Range - 1; }

 private:
  uint32_t FValue;
};

// Takes two digits per byte, first byte first, by fixed position. The text must therefore be 16
// digits without spaces; callers whose text may hold spaces strip them beforehand.
ThxDVD_VM_Instruction Cmd(const std::string& Hex) {
  ThxDVD_VM_Instruction I;
  for (int B = 0; B < 8; ++B) I.FBytes[B] = static_cast<uint8_t>(std::stoul(Hex.substr(B * 2, 2), nullptr, 16));
  return I;
}

// A register and its value, used both to set up a case and to state its result. System picks the
// system registers (SPRM) over the general ones (GPRM), so index 1 means two different registers
// depending on it.
struct TRegister {
  bool System;
  int Index;
  uint16_t Value;
};

// Outcome decides which of the other fields count: LineOrOp is compared only for a Goto or a link,
// the three arguments only for a link. In other rows they are zero fillers. After lists just the
// registers worth checking, and any register left out is not compared.
struct TCommandCase {
  const char* Name;
  const char* Hex;
  std::vector<TRegister> Before;
  TDVDCommandOutcome Outcome;
  int LineOrOp;  // the line of a Goto, the code of a link
  uint16_t Arg1, Arg2, Arg3;
  std::vector<TRegister> After;
};

using O = TDVDCommandOutcome;

const std::vector<TCommandCase>& CommandCases() {
  // Some operands are packed. In LinkPTTN, 0x0C03 splits into the high six bits, button 3, and the
  // low ten bits, part 3. In JumpSS and CallSS the high digit of byte 5 picks the target: 0, 4, 8
  // or C; a 2 is none of these and continues. In SetSTN bit 7 of each byte says whether to write:
  // 0x83 puts 3 in SPRM 1, 0x05 leaves SPRM 2 at 62, and 0x82 puts 2 in SPRM 3.
  static const std::vector<TCommandCase> Cases = {
      {"exit", "3001000000000000", {}, O::coLink, 21, 0, 0, 0, {}},
      {"nop", "0000000000000000", {}, O::coContinue, 0, 0, 0, 0, {}},
      {"break", "0002000000000000", {}, O::coBreak, 0, 0, 0, 0, {}},
      {"goto line 0 continues", "0001000000000000", {}, O::coContinue, 0, 0, 0, 0, {}},
      {"goto line 3", "0001000000000003", {}, O::coGoto, 3, 0, 0, 0, {}},
      {"goto under a failed compare", "00A1000000070003", {{false, 0, 6}}, O::coContinue, 0, 0, 0, 0, {}},
      {"goto under a compare that holds", "00A1000000070003", {{false, 0, 7}}, O::coGoto, 3, 0, 0, 0, {}},
      {"SetTmpPML", "0003000000000502", {}, O::coGoto, 2, 0, 0, 0, {{true, 13, 5}}},
      {"add clamps at 65535", "7300000000010000", {{false, 0, 65535}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 65535}}},
      {"sub clamps at 0", "7400000000020000", {{false, 0, 1}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 0}}},
      {"mul clamps at 65535", "75000000EA600000", {{false, 0, 60000}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 65535}}},
      {"div by 0", "7600000000000000", {{false, 0, 9}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 65535}}},
      {"mod by 0", "7700000000000000", {{false, 0, 9}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 65535}}},
      {"div", "7600000000040000", {{false, 0, 9}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 2}}},
      {"mod", "7700000000040000", {{false, 0, 9}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 1}}},
      {"rnd 0 gives 1", "7800000000000000", {{false, 0, 9}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 1}}},
      {"rnd 6 gives 1 + the source", "7800000000060000", {}, O::coContinue, 0, 0, 0, 0, {{false, 0, 3}}},
      {"and", "790000000F0F0000", {{false, 0, 0x00FF}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 0x000F}}},
      {"or", "7A0000000F000000", {{false, 0, 0x00FF}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 0x0FFF}}},
      {"xor", "7B000000FFFF0000", {{false, 0, 0x00FF}}, O::coContinue, 0, 0, 0, 0, {{false, 0, 0xFF00}}},
      {"mov from a system register", "6100000100820000", {}, O::coContinue, 0, 0, 0, 0, {{false, 1, 62}}},
      {"mov from a register past the file reads 0", "6100000100990000", {{false, 1, 5}}, O::coContinue, 0, 0, 0, 0,
       {{false, 1, 0}}},
      {"swp", "6200000100020000", {{false, 1, 10}, {false, 2, 20}}, O::coContinue, 0, 0, 0, 0,
       {{false, 1, 20}, {false, 2, 10}}},
      {"set whose compare fails neither sets nor links", "71A1000100050009", {}, O::coContinue, 0, 0, 0, 0,
       {{false, 1, 0}}},
      {"set whose compare holds sets and links", "71A1000100050009", {{false, 0, 9}}, O::coLink, 11, 0, 0, 0,
       {{false, 1, 5}}},
      {"type 6 links without setting when its compare fails", "C1A4020300010003", {{false, 2, 4}, {false, 3, 8}},
       O::coLink, 17, 3, 0, 0, {{false, 2, 4}}},
      {"type 6 sets and links when its compare holds", "C1A4020300000003", {{false, 2, 4}, {false, 3, 8}},
       O::coLink, 17, 3, 0, 0, {{false, 2, 8}}},
      {"type 4 sets whatever its compare", "81A4020300010003", {{false, 3, 8}}, O::coContinue, 0, 0, 0, 0,
       {{false, 2, 8}}},
      {"type 5 does nothing when its compare fails", "A1A4020300010003", {{false, 3, 8}}, O::coContinue, 0, 0, 0, 0,
       {{false, 2, 0}}},
      {"link sub-instruction 4 continues", "2001000000000004", {}, O::coContinue, 0, 0, 0, 0, {}},
      {"LinkTopCell with button 2", "2001000000000801", {}, O::coLink, 5, 2, 0, 0, {}},
      {"RSM under a compare", "20A1000000070010", {{false, 0, 7}}, O::coLink, 16, 0, 0, 0, {}},
      {"LinkPGCN", "2004000000000005", {}, O::coLink, 17, 5, 0, 0, {}},
      {"LinkPTTN", "2005000000000C03", {}, O::coLink, 18, 3, 3, 0, {}},
      {"LinkPGN", "2006000000000485", {}, O::coLink, 19, 5, 1, 0, {}},
      {"LinkCN", "2007000000000002", {}, O::coLink, 20, 2, 0, 0, {}},
      {"JumpTT", "3002000000030000", {}, O::coLink, 22, 3, 0, 0, {}},
      {"JumpVTS_TT", "3003000000020000", {}, O::coLink, 23, 2, 0, 0, {}},
      {"JumpVTS_PTT", "3005000500020000", {}, O::coLink, 24, 2, 5, 0, {}},
      {"JumpSS_FP", "3006000000000000", {}, O::coLink, 25, 0, 0, 0, {}},
      {"JumpSS_VMGM_Menu", "3006000000420000", {}, O::coLink, 26, 2, 0, 0, {}},
      {"JumpSS_VTSM", "3006000102830000", {}, O::coLink, 27, 2, 1, 3, {}},
      {"JumpSS_VMGM_PGC", "30060005 00C00000", {}, O::coLink, 28, 5, 0, 0, {}},
      {"CallSS_FP", "3008000004000000", {}, O::coLink, 29, 4, 0, 0, {}},
      {"CallSS_VMGM_Menu", "3008000001420000", {}, O::coLink, 30, 2, 1, 0, {}},
      {"CallSS_VTSM", "3008000001830000", {}, O::coLink, 31, 3, 1, 0, {}},
      {"CallSS_VMGM_PGC", "30080007 02C00000", {}, O::coLink, 32, 7, 2, 0, {}},
      {"jump to an unknown space continues", "3006000000200000", {}, O::coContinue, 0, 0, 0, 0, {}},
      {"jump under a failed register compare", "3021000000000081", {}, O::coContinue, 0, 0, 0, 0, {}},
      {"SetSTN leaves a register whose bit 7 is clear", "5100008305820000", {}, O::coContinue, 0, 0, 0, 0,
       {{true, 1, 3}, {true, 2, 62}, {true, 3, 2}}},
      {"SetSTN from general registers", "4100008100000000", {{false, 1, 4}}, O::coContinue, 0, 0, 0, 0,
       {{true, 1, 4}}},
      {"SetHL_BTNN", "5600000008000000", {}, O::coContinue, 0, 0, 0, 0, {{true, 8, 0x0800}}},
      {"SetAMXMD then a link", "5404000000030007", {}, O::coLink, 17, 7, 0, 0, {{true, 11, 3}}},
      {"SetNVTMR changes no register", "5200000000100000", {}, O::coContinue, 0, 0, 0, 0, {{true, 9, 0}}},
      {"type 7 continues", "E000000000000000", {}, O::coContinue, 0, 0, 0, 0, {}},
      {"the internal byte continues", "F000000000000000", {}, O::coContinue, 0, 0, 0, 0, {}},
  };
  return Cases;
}

TEST(DVDCommands, EvaluationCases) {
  for (const TCommandCase& C : CommandCases()) {
    SCOPED_TRACE(C.Name);
    // Some table entries have a space between their halves for reading, and Cmd needs the digits
    // packed together.
    std::string Hex;
    for (const char* P = C.Hex; *P; ++P)
      if (*P != ' ') Hex += *P;
    // Cmd reads by position, so a mistyped entry has to stop here. ASSERT leaves the whole test,
    // and the cases after it do not run.
    ASSERT_EQ(Hex.size(), 16u);
    ThxDVD_VM_SPRM SPRM;
    // Reset comes before the case's own registers, which it would overwrite. Several rows depend
    // on its values: the mov from operand 0x82, system register 2, expects the 62 set here, while
    // 0x99 names register 25, past the last one, and reads 0.
    SPRM.Reset("en", "US", 0);
    ThxDVD_VM_GPRM GPRM;
    for (const TRegister& R : C.Before) {
      if (R.System) {
        SPRM.SetRegisterAsUInt16(R.Index, R.Value);
      } else {
        GPRM.SetRegisterAsUInt16(R.Index, R.Value);
      }
    }
    // With 2 as the source, rnd 6 gives 1 + 2 = 3.
    TFixedRandom Random(2);
    // The context refers to these register objects and does not copy them, which is why the
    // results can be read from SPRM and GPRM afterwards. Both are new for each case, so no case
    // sees another's values.
    ThxDVDCommandContext Context{SPRM, GPRM, Random};
    const ThxDVDCommandResult Result = DVDEvaluateCommand(Cmd(Hex), Context);
    EXPECT_EQ(Result.Outcome, C.Outcome);
    if (C.Outcome == O::coGoto) {
      EXPECT_EQ(Result.Line, C.LineOrOp);
    }
    if (C.Outcome == O::coLink) {
      EXPECT_EQ(Result.Link.Op, C.LineOrOp);
      EXPECT_EQ(Result.Link.Arg1, C.Arg1);
      EXPECT_EQ(Result.Link.Arg2, C.Arg2);
      EXPECT_EQ(Result.Link.Arg3, C.Arg3);
    }
    for (const TRegister& R : C.After)
      EXPECT_EQ(R.System ? SPRM.GetRegisterAsUInt16(R.Index) : GPRM.GetRegisterAsUInt16(R.Index), R.Value)
          << (R.System ? "SPRM " : "GPRM ") << R.Index;
  }
}

// The evaluator writes through the register's own rule and cannot get past time mode: the 5 is
// lost and the old 40 shows again once the flag is cleared.
TEST(DVDCommands, TimeModeRegisterIgnoresSetsAndReadsZero) {
  ThxDVD_VM_SPRM SPRM;
  SPRM.Reset("en", "US", 0);
  ThxDVD_VM_GPRM GPRM;
  GPRM.SetRegisterAsUInt16(0, 40);
  GPRM.FRegisterTimeMode[0] = true;
  TFixedRandom Random(0);
  ThxDVDCommandContext Context{SPRM, GPRM, Random};
  DVDEvaluateCommand(Cmd("7100000000050000"), Context);  // mov g0 = 5
  EXPECT_EQ(GPRM.GetRegisterAsUInt16(0), 0);
  GPRM.FRegisterTimeMode[0] = false;
  EXPECT_EQ(GPRM.GetRegisterAsUInt16(0), 40);
}

// First is an index from 0, while the lines named by a Goto count from 1. A Count of -1 runs to
// the end of the list. Linked is the expected return value and Op the code expected in the link
// afterwards.
struct TListCase {
  const char* Name;
  std::vector<const char*> Commands;
  int First, Count;
  bool Linked;
  int Op;
};

TEST(DVDCommands, ListCases) {
  std::vector<const char*> LongBreak(300, "0000000000000000");
  // The Exit at index 280 is a trap: if the Break at 270 were missed, the list would end with a
  // link and the case would fail.
  LongBreak[270] = "0002000000000000";
  LongBreak[280] = "3001000000000000";
  std::vector<const char*> PastLine256(260, "0000000000000000");
  PastLine256[0] = "0001000000000102";  // goto line 258
  PastLine256[257] = "3002000000010000";
  const std::vector<TListCase> Cases = {
      {"Break alone: no link", {"0002000000000000"}, 0, -1, false, mVM_CmdExit},
      {"empty list", {}, 0, -1, false, mVM_CmdExit},
      {"a link ends the list", {"7100000000050000", "2004000000000002", "3001000000000000"}, 0, -1, true, 17},
      {"goto line 0 goes on", {"0001000000000000", "2004000000000002"}, 0, -1, true, 17},
      {"goto skips a command", {"0001000000000003", "3001000000000000", "2004000000000002"}, 0, -1, true, 17},
      {"a goto loop hits the cut-off", {"0001000000000001"}, 0, -1, false, mVM_CmdExit},
      {"count limits the list", {"0000000000000000", "3001000000000000"}, 0, 1, false, mVM_CmdExit},
      {"the first index", {"3001000000000000", "2004000000000002"}, 1, 1, true, 17},
      {"Break in a long list ends it", LongBreak, 0, -1, false, mVM_CmdExit},
      {"a goto past line 256", PastLine256, 0, -1, true, 22},
      {"goto past the end ends the list", {"00010000000000FF"}, 0, -1, false, mVM_CmdExit},
  };
  for (const TListCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<ThxDVD_VM_Instruction> List;
    for (const char* Hex : C.Commands) List.push_back(Cmd(Hex));
    // The registers stay as constructed, with no Reset, because the results in this table do not
    // depend on register values.
    ThxDVD_VM_SPRM SPRM;
    ThxDVD_VM_GPRM GPRM;
    TFixedRandom Random(0);
    ThxDVDCommandContext Context{SPRM, GPRM, Random};
    ThxDVD_VM_Link Link;
    EXPECT_EQ(DVDEvaluateCommandList(List, C.First, C.Count, Context, Link), C.Linked);
    EXPECT_EQ(Link.Op, C.Op);
  }
}

// The text is the eight bytes in hexadecimal, two spaces and then the command's name.
TEST(DVDCommands, TextOfExit) {
  EXPECT_EQ(InstructionToString(Cmd("3001000000000000")), "30 01 00 00 00 00 00 00  Exit");
}

}  // namespace
}  // namespace zv
