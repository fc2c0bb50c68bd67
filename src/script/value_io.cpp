// The stored form of a script value, in saves and in the compiled image.
#include "foundation/content_reader.h"
#include "foundation/content_sync.h"
#include "foundation/content_writer.h"
#include "foundation/log.h"
#include "script/value.h"

namespace {

// Arrays nest; a damaged or hostile stream must not recurse without bound.
constexpr int32_t kMaxLoadDepth = 1024;

}  // namespace

bool GxKivVariable::Save(GxContentWriterBase& writer) const {
    bool ok = writer.WriteU32("m_ValueType", m_ValueType);
    switch (static_cast<GxKivValueType>(m_ValueType)) {
        case GxKivValueType::Int:
        case GxKivValueType::Float:
            ok &= writer.WriteS64("m_IntOfFloat", m_Value.bits);
            break;
        case GxKivValueType::Str:
        case GxKivValueType::RefVar:
            ok &= writer.WriteString("m_Str", *m_Value.text);
            break;
        case GxKivValueType::Array:
            ok &= writer.WriteS32("m_ArraySize", static_cast<int32_t>(m_Value.elements->size()));
            for (const GxKivVariable& element : *m_Value.elements) ok &= element.Save(writer);
            break;
        case GxKivValueType::Opcode:
            ok &= writer.WriteS64("m_Int", m_Value.bits);
            break;
        default:
            break;
    }
    return ok && writer.GetErrorCount() == 0;
}

bool GxKivVariable::Load(GxContentReaderBase& reader) {
    return LoadAt(reader, 0);
}

bool GxKivVariable::LoadAt(GxContentReaderBase& reader, int32_t depth) {
    Clear();
    // A failed read gives code 0, which is kept as an unknown type.
    const uint32_t type = reader.GetU32("m_ValueType");
    bool ok = true;
    switch (static_cast<GxKivValueType>(type)) {
        case GxKivValueType::Int:
        case GxKivValueType::Float:
        case GxKivValueType::Opcode: {
            const int64_t bits = reader.GetS64(
                type == static_cast<uint32_t>(GxKivValueType::Opcode) ? "m_Int" : "m_IntOfFloat");
            m_Value.bits = bits;
            m_ValueType = type;
            break;
        }
        case GxKivValueType::Str:
            SetStr(reader.GetString("m_Str"));
            break;
        case GxKivValueType::RefVar:
            SetRefVar(reader.GetString("m_Str"));
            break;
        case GxKivValueType::Array: {
            const int32_t count = reader.GetS32("m_ArraySize");
            MakeArray(0);
            if (count < 0 || count > kMaxArrayElements) {
                GxPrintError(u"GxKivVariable::Load/配列の要素数が不正です (%d)\n", count);
                ok = false;
                break;
            }
            if (depth >= kMaxLoadDepth) {
                GxPrintError(u"GxKivVariable::Load/配列の入れ子が深すぎます (%d)\n", depth);
                ok = false;
                break;
            }
            // Elements are added as they are read, so the stored count reserves nothing.
            std::vector<GxKivVariable>& elements = *m_Value.elements;
            bool elementsOk = true;
            const bool complete = GxContentReadRecords(
                reader, count, [&] { elementsOk &= elements.emplace_back().LoadAt(reader, depth + 1); });
            ok = complete && elementsOk;
            break;
        }
        case GxKivValueType::Null:
            break;
        default:
            m_ValueType = type;
            break;
    }
    return ok && reader.GetErrorCount() == 0;
}
