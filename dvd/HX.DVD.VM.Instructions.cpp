/*
 * Decodes eight-byte DVD navigation commands in two independent ways: a classifier that finds a
 * command's code for its name and debug text, and an evaluator that carries the command out. Both
 * use one numbering, so the code in a link result also indexes the name table. The evaluator works
 * directly on the registers in the caller's context and answers with continue, goto, break or
 * link. It performs no link itself, but hands the record back. The list runner feeds commands to
 * it one by one and turns goto results into list positions.
 */
#include "HX.DVD.VM.Instructions.h"

#include <algorithm>

#include "HX.Strings.h"

namespace zv {

namespace {

// Indexed by command code, so the order is fixed by the numbers the classifiers return and the
// evaluator puts into links. Inserting or moving a name shifts the text of the codes after it.
constexpr const char* kCommandNames[mVM_CmdCount] = {
    "NOP",          "Goto",          "Break",         "SetTmpPML",        "LinkNoLink",
    "LinkTopCell",  "LinkNextCell",  "LinkPrevCell",  "LinkTopPG",        "LinkNextPG",
    "LinkPrevPG",   "LinkTopPGC",    "LinkNextPGC",   "LinkPrevPGC",      "LinkGoupPGC",
    "LinkTailPGC",  "RSM",           "LinkPGCN",      "LinkPTTN",         "LinkPGN",
    "LinkCN",       "Exit",          "JumpTT",        "JumpVTS_TT",       "JumpVTS_PTT",
    "JumpSS_FP",    "JumpSS_VMGM_Menu", "JumpSS_VTSM", "JumpSS_VMGM_PGC", "CallSS_FP",
    "CallSS_VMGM_Menu", "CallSS_VTSM", "CallSS_VMGM_PGC", "SetSTN",        "SetNVTMR",
    "SetGPRMMD",    "SetAMXMD",      "SetHL_BTNN",    "Set",              "SetCLnk",
    "CSetCLnk",     "CSetLnk",       "INVALID (Nop)", "mVM_CmdPlayPack (VM Internal)"};

// The link sub-instructions in the order of their codes 4 to 16.
constexpr int kLinkSubInstructions[] = {0, 1, 2, 3, 5, 6, 7, 9, 10, 11, 12, 13, 16};

// Byte 1's low nibble picks the kind of link. Kind 1 looks byte 7 up in the sub-instruction table
// and adds the position found to 4: value 5 stands at position 4, giving code 8, LinkTopPG. Values
// absent from the table, such as 4 or 8, are invalid.
int ClassifyLink(const uint8_t* B) {
  if (B[1] & 0x08) return mVM_CmdInvalid;
  switch (B[1] & 0x0F) {
    case 1:
      for (int I = 0; I < 13; ++I)
        if (B[7] == kLinkSubInstructions[I]) return 4 + I;
      return mVM_CmdInvalid;
    case 4: return 17;
    case 5: return 18;
    case 6: return 19;
    case 7: return 20;
  }
  return mVM_CmdInvalid;
}

// Jumps and calls to a system space, told apart by byte 5's top two bits.
int ClassifySystemSpace(uint8_t Byte5, int First) {
  // The whole high nibble has to match, so 0x80 with First 25 gives 27, JumpSS_VTSM, while 0x90 is
  // invalid. The low nibble is masked off because the evaluator passes it on as an argument for
  // the 4 and 8 spaces.
  switch (Byte5 & 0xF0) {
    case 0x00: return First;
    case 0x40: return First + 1;
    case 0x80: return First + 2;
    case 0xC0: return First + 3;
  }
  return mVM_CmdInvalid;
}

// Byte 1 is masked because its upper bits hold the comparison, which must not influence the name.
int ClassifyJump(const uint8_t* B) {
  switch (B[1] & 0x0F) {
    case 1: return 21;
    case 2: return 22;
    case 3: return 23;
    case 5: return 24;
    case 6: return ClassifySystemSpace(B[5], 25);
    case 8: return ClassifySystemSpace(B[5], 29);
  }
  return mVM_CmdInvalid;
}

}  // namespace

const char* DVDCommandName(int Code) {
  if (Code < 0 || Code >= mVM_CmdCount) return "Unknown";
  return kCommandNames[Code];
}

// Exact first bytes are tested before the ranges. The pairs such as 0x41 and 0x51 differ just in
// the direct flag 0x10 and share a name. Each range from 0x60 on is 32 values wide and so matches
// one value of the top three bits, the same groups that Run() dispatches on.
int DVDClassifyInstruction(const ThxDVD_VM_Instruction& Instruction) {
  const uint8_t* B = Instruction.FBytes;
  const uint8_t B0 = B[0];
  if (B0 == 0x00) return (B[1] & 0x0F) <= 3 ? (B[1] & 0x0F) : mVM_CmdInvalid;
  if (B0 == 0x20) return ClassifyLink(B);
  if (B0 == 0x30) return ClassifyJump(B);
  switch (B0) {
    case 0x41: case 0x51: return 33;
    case 0x42: case 0x52: return 34;
    case 0x43: case 0x53: return 35;
    case 0x44: case 0x54: return 36;
    case 0x46: case 0x56: return 37;
    case 0xF0: return mVM_CmdPlayPack;
  }
  if (B0 >= 0x60 && B0 <= 0x7F) return 38;
  if (B0 >= 0x80 && B0 <= 0x9F) return 39;
  if (B0 >= 0xA0 && B0 <= 0xBF) return 40;
  if (B0 >= 0xC0 && B0 <= 0xDF) return 41;
  return mVM_CmdInvalid;
}

// For example 61 20 followed by six zero bytes ends in "Set mov Cmp. ==": 0x61 falls in the Set
// range, its low nibble 1 is " mov", and 0x20 holds comparison 2.
std::string InstructionToString(const ThxDVD_VM_Instruction& Instruction) {
  // Padded with empty strings to sixteen entries, so that any low nibble of byte 0 is a valid
  // index.
  static const char* const SetOps[] = {"",     " mov", " swp", " add", " sub", " mul", " div", " mod",
                                       " rnd", " and", " or",  " xor", "",     "",     "",     ""};
  static const char* const CompareOps[] = {"", " &", " ==", " !=", " >=", " >", " <=", " <"};
  const uint8_t* B = Instruction.FBytes;
  std::string Text;
  for (uint8_t Byte : Instruction.FBytes) Text += Format("%.2X ", Byte);
  Text += " ";
  Text += DVDCommandName(DVDClassifyInstruction(Instruction));
  Text += SetOps[B[0] & 0x0F];
  const int Compare = (B[1] >> 4) & 0x07;
  if (Compare != 0) {
    if (B[0] & 0x10) Text += " Alt.";
    Text += " Cmp.";
    Text += CompareOps[Compare];
  }
  return Text;
}

ThxDVDRandomSource::ThxDVDRandomSource() : FEngine(std::random_device{}()) {}

uint32_t ThxDVDRandomSource::Below(uint32_t Range) {
  // Without this test Range - 1 would wrap to the largest 32-bit value, as the distribution's
  // upper bound is inclusive.
  if (Range == 0) return 0;
  return std::uniform_int_distribution<uint32_t>(0, Range - 1)(FEngine);
}

uint16_t DVDReadRegisterOperand(uint8_t Operand, const ThxDVD_VM_SPRM& SPRM, const ThxDVD_VM_GPRM& GPRM) {
  // Operand 0x88 thus names system register 8, and 0x08 general register 8.
  const int Index = Operand & 0x7F;
  if (Operand & 0x80) return Index < DVDSystemRegisterCount ? SPRM.GetRegisterAsUInt16(Index) : 0;
  return Index < DVDGeneralRegisterCount ? GPRM.GetRegisterAsUInt16(Index) : 0;
}

namespace {

// High byte first: 0x01 0x2C gives 300. Reads Pos and Pos + 1, so Pos may be at most 6 in a
// command.
uint16_t BE16At(const uint8_t* B, int Pos) { return static_cast<uint16_t>((B[Pos] << 8) | B[Pos + 1]); }

// Evaluates one command. It keeps references to the command and context and a pointer into the
// command's bytes, so both must outlive it.
class TEvaluator {
 public:
  TEvaluator(const ThxDVD_VM_Instruction& I, ThxDVDCommandContext& C) : FI(I), B(I.FBytes), FC(C) {}

  ThxDVDCommandResult Run() {
    // The top three bits select the group. Groups 3 to 6 differ in what the comparison guards, so
    // the order of Condition and SetForm matters in each.
    switch (B[0] >> 5) {
      case 0: return Special();
      case 1: return (B[0] & 0x10) ? Jump() : LinkDecoding(Condition(1));
      case 2: return SystemSet();
      case 3:
        if (!Condition(3)) return {};
        SetForm(1);
        return (B[1] & 0x0F) ? LinkDecoding(true) : ThxDVDCommandResult{};
      case 4:
        // The set comes first and without a test, so the comparison sees the new register value
        // and decides just about the link.
        SetForm(2);
        return LinkDecoding(Condition(4));
      case 5:
        if (!Condition(4)) return {};
        SetForm(2);
        return LinkDecoding(true);
      case 6:
        // Here the comparison guards the set alone; the link is decoded either way.
        if (Condition(4)) SetForm(2);
        return LinkDecoding(true);
    }
    return {};
  }

 private:
  uint16_t Reg(int Pos) const { return DVDReadRegisterOperand(B[Pos], FC.SPRM, FC.GPRM); }
  bool CompareImmediate() const { return (B[1] & 0x80) != 0; }
  bool Direct() const { return (B[0] & 0x10) != 0; }

  // The form tells where the operands lie, since each group leaves different bytes free. Byte 1
  // equal to 0xA1 in form 1 means comparison 2 with an immediate: with byte 3 at 0x03 and bytes 4
  // and 5 at 0x00 0x0A it holds when general register 3 is 10. Comparison 0 means unconditional.
  bool Condition(int Form) const {
    const int Op = (B[1] >> 4) & 7;
    if (Op == 0) return true;
    uint16_t L = 0, R = 0;
    switch (Form) {
      case 1: L = Reg(3); R = CompareImmediate() ? BE16At(B, 4) : Reg(5); break;
      // Two registers are compared whatever the immediate flag says.
      case 2: L = Reg(6); R = Reg(7); break;
      case 3: L = Reg(2); R = CompareImmediate() ? BE16At(B, 6) : Reg(7); break;
      default: L = FC.GPRM.GetRegisterAsUInt16(B[1] & 0x0F); R = CompareImmediate() ? BE16At(B, 4) : Reg(5); break;
    }
    switch (Op) {
      case 1: return (L & R) != 0;
      case 2: return L == R;
      case 3: return L != R;
      case 4: return L >= R;
      case 5: return L > R;
      case 6: return L <= R;
      default: return L < R;
    }
  }

  // Takes 64 bits because 65535 * 65535 exceeds a signed 32-bit integer. 10 - 20 becomes 0, and
  // 65535 + 1 stays 65535.
  static uint16_t Clamp(int64_t V) { return static_cast<uint16_t>(V < 0 ? 0 : (V > 65535 ? 65535 : V)); }

  void SetForm(int Form) {
    int D, S;
    uint16_t V;
    if (Form == 1) {
      D = B[3] & 0x0F;
      V = Direct() ? BE16At(B, 4) : Reg(5);
      S = B[5] & 0x0F;
    } else {
      D = B[2] & 0x0F;
      V = Direct() ? BE16At(B, 2) : Reg(3);
      S = B[3] & 0x0F;
    }
    ThxDVD_VM_GPRM& G = FC.GPRM;
    // Old and V are both read before anything is written, which the swap relies on: registers
    // holding 10 and 20 end as 20 and 10.
    const int64_t Old = G.GetRegisterAsUInt16(D);
    switch (B[0] & 0x0F) {
      case 1: G.SetRegisterAsUInt16(D, V); break;
      case 2:
        G.SetRegisterAsUInt16(S, static_cast<uint16_t>(Old));
        G.SetRegisterAsUInt16(D, V);
        break;
      case 3: G.SetRegisterAsUInt16(D, Clamp(Old + V)); break;
      case 4: G.SetRegisterAsUInt16(D, Clamp(Old - V)); break;
      case 5: G.SetRegisterAsUInt16(D, Clamp(Old * V)); break;
      // Division and modulo by zero give 65535 instead of trapping.
      case 6: G.SetRegisterAsUInt16(D, V == 0 ? 65535 : Clamp(Old / V)); break;
      case 7: G.SetRegisterAsUInt16(D, V == 0 ? 65535 : Clamp(Old % V)); break;
      // The result runs from 1 to V, so 6 gives 1 to 6. Zero is caught first, because Below
      // requires a positive range.
      case 8: G.SetRegisterAsUInt16(D, V == 0 ? 1 : Clamp(int64_t{1} + FC.Random.Below(V))); break;
      case 9: G.SetRegisterAsUInt16(D, static_cast<uint16_t>(Old & V)); break;
      case 10: G.SetRegisterAsUInt16(D, static_cast<uint16_t>(Old | V)); break;
      case 11: G.SetRegisterAsUInt16(D, static_cast<uint16_t>(Old ^ V)); break;
    }
  }

  static ThxDVDCommandResult Link(int Op, uint16_t Arg1 = 0, uint16_t Arg2 = 0, uint16_t Arg3 = 0) {
    ThxDVDCommandResult R;
    R.Outcome = TDVDCommandOutcome::coLink;
    R.Link.Op = static_cast<uint8_t>(Op);
    R.Link.Arg1 = Arg1;
    R.Link.Arg2 = Arg2;
    R.Link.Arg3 = Arg3;
    return R;
  }
  static ThxDVDCommandResult GotoLine(int Line) {
    ThxDVDCommandResult R;
    if (Line == 0) return R;
    R.Outcome = TDVDCommandOutcome::coGoto;
    R.Line = Line;
    return R;
  }
  uint16_t Bits(int Start, int Count) const { return static_cast<uint16_t>(FI.ValBits(Start, Count)); }
  uint16_t Button() const { return Bits(15, 6); }

  ThxDVDCommandResult Special() {
    if (!Condition(1)) return {};
    switch (B[1] & 0x0F) {
      case 1: return GotoLine(B[7]);
      case 2: {
        ThxDVDCommandResult R;
        R.Outcome = TDVDCommandOutcome::coBreak;
        return R;
      }
      case 3:
        FC.SPRM.SetRegisterAsUInt16(13, B[6] & 0x0F);
        return GotoLine(B[7]);
    }
    return {};
  }

  ThxDVDCommandResult Jump() {
    if (!Condition(2)) return {};
    const int Space = B[5] >> 4;
    switch (B[1] & 0x0F) {
      case 1: return Link(21);
      case 2: return Link(22, B[5]);
      case 3: return Link(23, B[5]);
      case 5: return Link(24, B[5], Bits(41, 10));
      case 6:
        switch (Space) {
          case 0: return Link(25);
          case 4: return Link(26, B[5] & 0x0F);
          case 8: return Link(27, B[4], B[3], B[5] & 0x0F);
          case 12: return Link(28, BE16At(B, 2));
        }
        return {};
      // The calls also hand byte 4 on: in Arg1 for code 29 and in Arg2 for the other three.
      case 8:
        switch (Space) {
          case 0: return Link(29, B[4]);
          case 4: return Link(30, B[5] & 0x0F, B[4]);
          case 8: return Link(31, B[5] & 0x0F, B[4]);
          case 12: return Link(32, BE16At(B, 2), B[4]);
        }
        return {};
    }
    return {};
  }

  ThxDVDCommandResult SystemSet() {
    if (!Condition(2)) return {};
    ThxDVD_VM_SPRM& S = FC.SPRM;
    switch (B[0] & 0x0F) {
      // Bytes 3 to 5 belong to system registers 1 to 3, and bit 7 marks those to be written. With
      // the direct flag, 0x82 in byte 3 sets register 1 to 2, while a byte without bit 7 leaves
      // its register alone.
      case 1:
        for (int I = 0; I < 3; ++I) {
          const uint8_t Byte = B[3 + I];
          if (Byte & 0x80)
            S.SetRegisterAsUInt16(1 + I, Direct() ? (Byte & 0x7F) : FC.GPRM.GetRegisterAsUInt16(Byte & 0x0F));
        }
        break;
      case 4: S.SetRegisterAsUInt16(11, Direct() ? BE16At(B, 4) : Reg(5)); break;
      case 6: S.SetRegisterAsUInt16(8, Direct() ? BE16At(B, 4) : Reg(5)); break;
    }
    // The comparison was met above, so a link in the same command is followed after the registers
    // are set.
    return LinkDecoding(true);
  }

  // The caller passes the comparison's result in, which lets it place a register set before or
  // after the test. A low nibble of 0 means no link and continues.
  ThxDVDCommandResult LinkDecoding(bool Holds) {
    if (!Holds) return {};
    switch (B[1] & 0x0F) {
      case 1: {
        const int Code = B[7] & 0x1F;
        for (int I = 0; I < 13; ++I)
          if (Code == kLinkSubInstructions[I]) return Link(4 + I, Button());
        return {};
      }
      // Both bytes 6 and 7 form the number here, so no button is passed, unlike the three links
      // below.
      case 4: return Link(17, BE16At(B, 6));
      case 5: return Link(18, Bits(9, 10), Button());
      case 6: return Link(19, Bits(6, 7), Button());
      case 7: return Link(20, B[7], Button());
    }
    return {};
  }

  const ThxDVD_VM_Instruction& FI;
  const uint8_t* B;
  ThxDVDCommandContext& FC;
};

}  // namespace

ThxDVDCommandResult DVDEvaluateCommand(const ThxDVD_VM_Instruction& Instruction, ThxDVDCommandContext& Context) {
  return TEvaluator(Instruction, Context).Run();
}

// First counts from 0, whereas goto lines count from 1.
bool DVDEvaluateCommandList(const std::vector<ThxDVD_VM_Instruction>& List, int First, int Count,
                            ThxDVDCommandContext& Context, ThxDVD_VM_Link& Link) {
  const int64_t Size = static_cast<int64_t>(List.size());
  // Computed in 64 bits so that First + Count cannot overflow. First 3 and Count 2 in a list of
  // ten give 4; an empty list gives -1, and the loop is not entered.
  const int64_t Last = Count < 0 ? Size - 1 : std::min<int64_t>(Size - 1, int64_t{First} + Count - 1);
  int64_t I = First;
  // A goto may lead back before First, as just 0 is the lower bound, but a target beyond Last ends
  // the list.
  for (int Evaluated = 0; I >= 0 && I <= Last && Evaluated < DVDCommandListLimit; ++Evaluated) {
    const ThxDVDCommandResult R = DVDEvaluateCommand(List[static_cast<size_t>(I)], Context);
    if (R.Outcome == TDVDCommandOutcome::coLink) {
      Link = R.Link;
      return true;
    }
    if (R.Outcome == TDVDCommandOutcome::coBreak) break;
    I = R.Outcome == TDVDCommandOutcome::coGoto ? R.Line - 1 : I + 1;
  }
  Link = ThxDVD_VM_Link{};
  Link.Op = mVM_CmdExit;
  return false;
}

}  // namespace zv
