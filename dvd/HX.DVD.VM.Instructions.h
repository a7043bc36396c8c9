// The DVD navigation commands: the 44 command codes a link record carries,
// how a raw 8-byte command is classified for its name, the command's debug
// text as the PGC and disc dumps print it, and the evaluator that runs a
// command or a command list against the register file.
//
// Evaluation never raises: register operands out of range read 0, unknown
// codes go on with the next command, arithmetic is clamped to 16 bits, and a
// list stops after DVDCommandListLimit evaluated commands, so a list that
// loops through Goto ends. The random numbers of "rnd" come from an
// injectable source, so that tests and a replayed session are repeatable.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "HX.DVD.VMTypes.h"

namespace zv {

// "NOP", "Goto", ... for the codes 0 to 43; "Unknown" for any other code.
const char* DVDCommandName(int Code);
// The command code a raw command is named by (42 "INVALID (Nop)" for
// anything unnamed; 43 for the machine's internal byte 0xF0).
int DVDClassifyInstruction(const ThxDVD_VM_Instruction& Instruction);
// The eight bytes as upper-case hexadecimal pairs each followed by a blank,
// a blank and the name, the set operation (" mov" ...), and for a compare
// " Alt." (direct flag), " Cmp." and the comparison (" &", " ==" ...).
std::string InstructionToString(const ThxDVD_VM_Instruction& Instruction);

// Where random numbers of the machine come from ("rnd", random and shuffle
// program chains).
class IhxDVDRandomSource {
 public:
  virtual ~IhxDVDRandomSource() = default;
  // A number below Range (Range > 0).
  virtual uint32_t Below(uint32_t Range) = 0;
};

// The default source: a Mersenne twister seeded from the system.
class ThxDVDRandomSource : public IhxDVDRandomSource {
 public:
  ThxDVDRandomSource();
  explicit ThxDVDRandomSource(uint32_t Seed) : FEngine(Seed) {}
  uint32_t Below(uint32_t Range) override;

 private:
  std::mt19937 FEngine;
};

// The registers a command reads and writes, and its random source.
struct ThxDVDCommandContext {
  ThxDVD_VM_SPRM& SPRM;
  ThxDVD_VM_GPRM& GPRM;
  IhxDVDRandomSource& Random;
};

enum class TDVDCommandOutcome : uint8_t {
  coContinue,  // go on with the next command
  coGoto,      // go on at line Line (1-based)
  coBreak,     // end the list without a link
  coLink,      // Link is filled
};

struct ThxDVDCommandResult {
  TDVDCommandOutcome Outcome = TDVDCommandOutcome::coContinue;
  int Line = 0;
  ThxDVD_VM_Link Link;
};

constexpr int DVDCommandListLimit = 125000;

// One command: may change registers; answers what comes next.
ThxDVDCommandResult DVDEvaluateCommand(const ThxDVD_VM_Instruction& Instruction, ThxDVDCommandContext& Context);

// Commands First to First + Count - 1 of List (a negative Count: to the
// end). True with the link a command gave; False when the list ran out, a
// Break ended it or the limit was hit, with Link set to Exit.
bool DVDEvaluateCommandList(const std::vector<ThxDVD_VM_Instruction>& List, int First, int Count,
                            ThxDVDCommandContext& Context, ThxDVD_VM_Link& Link);

// A register operand byte's value: bit 7 set a system register (bits 6-0),
// else a general register; a number outside the file reads 0.
uint16_t DVDReadRegisterOperand(uint8_t Operand, const ThxDVD_VM_SPRM& SPRM, const ThxDVD_VM_GPRM& GPRM);

}  // namespace zv
