/*
 * Checks the pointer before IsNull and ToStr, which need a real value.
 */
#include "script/kiv_arg.h"

#include "script/value.h"

bool GxKivArgIsNonEmpty(const GxKivVariable* value) {
    return value && !value->IsNull() && !value->ToStr().empty();
}
