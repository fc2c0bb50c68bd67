// Argument reading shared by the value built-ins.
#pragma once

#include <cstdint>

#include "script/value.h"

namespace gx_kiv_builtin {

// Argument i; the array grows first, so a missing argument reads as Null.
inline GxKivVariable& Arg(GxKivVariable& args, int32_t i) {
    if (args.GetArraySize() <= i) args.SetArraySize(i + 1);
    return *args.GetElement(i);
}

// Text positions, lengths, and the bounds of "Rand" use the low 32 bits of the
// 64-bit conversion.
inline int32_t Low32(const GxKivVariable& value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value.ToInt64()));
}

}  // namespace gx_kiv_builtin
