// Names of the DVD navigation commands: the 44 command codes a link record
// carries, how a raw 8-byte command is classified for its name, and the
// command's debug text as the PGC and disc dumps print it. Pure functions
// of the command's bytes; nothing here changes registers.
#pragma once

#include <string>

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

}  // namespace zv
