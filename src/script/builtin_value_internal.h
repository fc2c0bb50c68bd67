// Number reading shared by the value built-ins.
#pragma once

#include <cstdint>

#include "script/function_binder.h"
#include "script/value.h"

namespace gx_kiv_builtin {

// Text positions, lengths, and the bounds of "Rand" use the low 32 bits of the
// 64-bit conversion.
inline int32_t Low32(const GxKivVariable& value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value.ToInt64()));
}

}  // namespace gx_kiv_builtin
