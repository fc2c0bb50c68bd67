// Conversions, arrays and text.
#include "foundation/string_util.h"
#include "script/builtin_value.h"
#include "script/builtin_value_internal.h"

using gx_kiv_builtin::Low32;

void GxKivBuiltinToInt(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(GxKivArgument(args, 0).ToInt64());
}

void GxKivBuiltinToFloat(GxKivVariable& args, GxKivVariable& result) {
    result.SetFloat(GxKivArgument(args, 0).ToFloat());
}

void GxKivBuiltinToStr(GxKivVariable& args, GxKivVariable& result) {
    result.SetStr(GxKivArgument(args, 0).ToStr());
}

void GxKivBuiltinIsArray(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(GxKivArgument(args, 0).IsType(GxKivValueType::Array) ? 1 : 0);
}

// Anything but an array counts as 0 elements, so a script can't tell it from an empty array here;
// IsArray can.
void GxKivBuiltinArraySize(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(GxKivArgument(args, 0).GetArraySize());
}

// The argument becomes text first, so the integer 1234 has length 4; a character stored as a
// surrogate pair counts as 2.
void GxKivBuiltinStrLen(GxKivVariable& args, GxKivVariable& result) {
    result.SetInt(static_cast<int64_t>(GxKivArgument(args, 0).ToStr().size()));
}

void GxKivBuiltinStrSub(GxKivVariable& args, GxKivVariable& result) {
    // Whether the script passed a count is known only before reading grows
    // the array.
    const bool hasCount = args.GetArraySize() >= 3;
    // Held as a string of its own, not a view: the later reads may grow the array that holds the
    // argument.
    const GxWString text = GxKivArgument(args, 0).ToStr();
    const int32_t start = Low32(GxKivArgument(args, 1));
    // -1 asks for everything up to the end; a Null that was passed reads as 0 and gives the empty
    // text.
    const int32_t count = hasCount ? Low32(GxKivArgument(args, 2)) : -1;
    // A start before or past the text gives the empty text rather than a
    // read outside it.
    result.SetStr(GxSubString(text, start, count));
}

void GxKivBuiltinStrLower(GxKivVariable& args, GxKivVariable& result) {
    result.SetStr(GxStringToLower(GxKivArgument(args, 0).ToStr()));
}

void GxKivBuiltinStrUpper(GxKivVariable& args, GxKivVariable& result) {
    result.SetStr(GxStringToUpper(GxKivArgument(args, 0).ToStr()));
}

void GxKivBuiltinStrFind(GxKivVariable& args, GxKivVariable& result) {
    const GxWString text = GxKivArgument(args, 0).ToStr();
    const GxWString pattern = GxKivArgument(args, 1).ToStr();
    // A missing start reads as Null, so as 0, and the search covers the whole text. No match gives
    // -1.
    result.SetInt(GxStringFind(text, pattern, Low32(GxKivArgument(args, 2))));
}
