#include "HX.DVD.VM.Instructions.h"

#include "HX.Strings.h"

namespace zv {

namespace {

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
  switch (Byte5 & 0xF0) {
    case 0x00: return First;
    case 0x40: return First + 1;
    case 0x80: return First + 2;
    case 0xC0: return First + 3;
  }
  return mVM_CmdInvalid;
}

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

std::string InstructionToString(const ThxDVD_VM_Instruction& Instruction) {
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

}  // namespace zv
