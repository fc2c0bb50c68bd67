// Opcode lists, the compiled form of one expression that the stack machine
// runs: each instruction is an Opcode value followed by its operand items.
//   GxKivOpcodeList       - the list
//   GxKivPushOpcode       - appends an instruction's opcode
//   GxKivGetOpcodeLength  - how many items an instruction takes in the list
//   kGxKivCompileNo...    - what an expression may be refused to contain
#pragma once

#include <cstdint>
#include <vector>

#include "script/kiv_codes.h"
#include "script/value.h"

using GxKivOpcodeList = std::vector<GxKivVariable>;

// Restriction flags of the expression compiler, passed unchanged to every
// nested phase.
constexpr uint32_t kGxKivCompileNoVariables = 1;
constexpr uint32_t kGxKivCompileNoBuiltins = 4;
constexpr uint32_t kGxKivCompileNoAlteration = 8;  // assignments and postfix ++ and --

void GxKivPushOpcode(GxKivOpcodeList& list, GxKivOpcode opcode);

// The opcode and its operands: 1 for an instruction without operands, 2 for
// the pushes and ELEMENTNUM, 3 for CALL_BUILTIN and for the postfix and
// assignment instructions (target opcode and name).
int32_t GxKivGetOpcodeLength(int32_t opcode);
