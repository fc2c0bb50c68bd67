// The text of a value in the variable dumps that developers read.
#include "foundation/format.h"
#include "script/value.h"

// Writes one line for each value straight into out and calls itself for the elements of an Array,
// passing indent + 1 and the bracketed index as the name. Element names take the "$" as well: an
// Array a holding one Null gives "$a[1]=(Array)", then "$[0]=Null" indented by two more spaces.
void GxKivDumpVariable(GxWString& out, const GxKivVariable& value, const GxWString* name, int32_t indent) {
    for (int32_t i = 0; i < indent; ++i) out += u"  ";
    if (name) {
        out += u'$';
        out += *name;
    }
    const GxWString typeName = GxKivGetValueTypeName(value.GetValueType());
    switch (static_cast<GxKivValueType>(value.GetValueType())) {
        case GxKivValueType::Int:
        case GxKivValueType::Float:
            out += GxFormatString(u"=%s(%s)\n", value.ToStr(), typeName);
            break;
        case GxKivValueType::Str:
            out += GxFormatString(u"=\"%s\"(%s)\n", value.GetText(), typeName);
            break;
        case GxKivValueType::Opcode:
            out += GxFormatString(u"=%s(%s)\n", GxKivGetOpcodeName(value.GetOpcode()), typeName);
            break;
        case GxKivValueType::Null:
            out += u"=Null\n";
            break;
        case GxKivValueType::Array: {
            const int32_t count = value.GetArraySize();
            out += GxFormatString(u"[%d]=(Array)\n", count);
            for (int32_t i = 0; i < count; ++i) {
                const GxWString elementName = GxFormatString(u"[%d]", i);
                GxKivDumpVariable(out, value.GetElements()[static_cast<size_t>(i)], &elementName, indent + 1);
            }
            break;
        }
        // A RefVar ends here too, like a type code kept by SetOtherType, so neither its text nor
        // its code appears.
        default:
            out += u"=Unknown\n";
            break;
    }
}
