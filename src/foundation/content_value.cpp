/*
 * Turns a tag number into the spelling of its constant through one switch. The results are string
 * literals, so a caller may keep the pointer for the whole run and must not free it.
 */
#include "foundation/content_value.h"

const char* GxContentValueTypeName(uint32_t tag) {
    // The full 32-bit number is compared, so 257 is not mistaken for tag 1. A tag added to the
    // enum needs its own case here, or it is reported as an empty name.
    switch (tag) {
        case VALTYPE_GxS8: return "VALTYPE_GxS8";
        case VALTYPE_GxU8: return "VALTYPE_GxU8";
        case VALTYPE_GxS16: return "VALTYPE_GxS16";
        case VALTYPE_GxU16: return "VALTYPE_GxU16";
        case VALTYPE_GxS32: return "VALTYPE_GxS32";
        case VALTYPE_GxU32: return "VALTYPE_GxU32";
        case VALTYPE_GxS64: return "VALTYPE_GxS64";
        case VALTYPE_GxU64: return "VALTYPE_GxU64";
        case VALTYPE_GxF32: return "VALTYPE_GxF32";
        case VALTYPE_GxF64: return "VALTYPE_GxF64";
        case VALTYPE_GxBool: return "VALTYPE_GxBool";
        case VALTYPE_GxVector2: return "VALTYPE_GxVector2";
        case VALTYPE_GxVector3: return "VALTYPE_GxVector3";
        case VALTYPE_GxVector4: return "VALTYPE_GxVector4";
        case VALTYPE_GxQuat: return "VALTYPE_GxQuat";
        case VALTYPE_GxFColor: return "VALTYPE_GxFColor";
        case VALTYPE_GxMatrix: return "VALTYPE_GxMatrix";
        case VALTYPE_GxRect: return "VALTYPE_GxRect";
        case VALTYPE_GxFRect: return "VALTYPE_GxFRect";
        case VALTYPE_GxBit32: return "VALTYPE_GxBit32";
        case VALTYPE_GxStringSJIS: return "VALTYPE_GxStringSJIS";
        case VALTYPE_GxStringUTF8: return "VALTYPE_GxStringUTF8";
        case VALTYPE_GxBinary: return "VALTYPE_GxBinary";
        case VALTYPE_ListBegin: return "VALTYPE_ListBegin";
        case VALTYPE_ListEnd: return "VALTYPE_ListEnd";
        case VALTYPE_TreeBegin: return "VALTYPE_TreeBegin";
        case VALTYPE_TreeEnd: return "VALTYPE_TreeEnd";
        case VALTYPE_TreeStratumBegin: return "VALTYPE_TreeStratumBegin";
        case VALTYPE_TreeStratumEnd: return "VALTYPE_TreeStratumEnd";
        case VALTYPE_GxPoint2: return "VALTYPE_GxPoint2";
        case VALTYPE_GxPoint3: return "VALTYPE_GxPoint3";
        case VALTYPE_GxPoint4: return "VALTYPE_GxPoint4";
        // Gaps in the numbering, such as 20 or 49, end here, and so does the end mark 255. The
        // result is an empty string and not null, so it can be printed without a check.
        default: return "";
    }
}
