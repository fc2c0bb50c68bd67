// Opcode lists, the compiled form of one expression that the stack machine
// runs: each instruction is an Opcode value followed by its operand items.
//   GxKivOpcodeList       - the list
//   GxKivPushOpcode       - appends an instruction's opcode
//   GxKivGetOpcodeLength  - how many items an instruction takes in the list
//   kGxKivCompileNo...    - what an expression may be refused to contain
#pragma once

#include <array>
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
namespace gx_kiv_detail {
constexpr int32_t kOpcodeCount = 52;
constexpr auto kOpcodeLengths = [] {
    using O = GxKivOpcode;
    std::array<int8_t, kOpcodeCount> lengths{};
    for (int8_t& length : lengths) length = 1;
    for (O opcode : {O::PushInt, O::PushFloat, O::PushStr, O::PushVar, O::PushVarArray, O::ElementNum}) {
        lengths[static_cast<size_t>(opcode)] = 2;
    }
    lengths[static_cast<size_t>(O::CallBuiltin)] = 3;
    for (int32_t opcode = static_cast<int32_t>(O::PostIncrement);
         opcode <= static_cast<int32_t>(O::BitXorAssign); ++opcode) {
        lengths[static_cast<size_t>(opcode)] = 3;
    }
    return lengths;
}();
}  // namespace gx_kiv_detail

// A table lookup: the machine asks for every instruction.
constexpr int32_t GxKivGetOpcodeLength(int32_t opcode) {
    if (opcode < 0 || opcode >= gx_kiv_detail::kOpcodeCount) return 1;
    return gx_kiv_detail::kOpcodeLengths[static_cast<size_t>(opcode)];
}
