// The stored form of a script value, in saves and in the compiled image.
#include "foundation/content_reader.h"
#include "foundation/content_sync.h"
#include "foundation/content_writer.h"
#include "foundation/log.h"
#include "script/value.h"

namespace {

// Plain integers, so that SkipValues can compare a code just as it came from the stream.
constexpr auto kInt = static_cast<uint32_t>(GxKivValueType::Int);
constexpr auto kFloat = static_cast<uint32_t>(GxKivValueType::Float);
constexpr auto kStr = static_cast<uint32_t>(GxKivValueType::Str);
constexpr auto kRefVar = static_cast<uint32_t>(GxKivValueType::RefVar);
constexpr auto kArray = static_cast<uint32_t>(GxKivValueType::Array);
constexpr auto kOpcode = static_cast<uint32_t>(GxKivValueType::Opcode);

// Passes over `count` stored values without building them, however deep they
// nest: a counter of values still to pass stands in for recursion. Every pass
// consumes data, so a damaged count ends where the data ends. False when the
// data ended first or an array count was out of range.
bool SkipValues(GxContentReaderBase& reader, int64_t count) {
    // The counter is 64 bits wide because nested sizes add up: 128 arrays of 16,777,216 elements
    // already pass the 32-bit range. For one stored Array of two Ints it goes 1, 0 at the code, 2
    // at the size, then 1 and 0.
    int64_t remaining = count;
    while (remaining > 0) {
        if (reader.IsEnd()) return false;
        --remaining;
        const uint32_t type = reader.GetU32("m_ValueType");
        // SaveAt writes exactly one value after each of these codes. Null and unknown codes have
        // nothing after them, so passing their code is enough.
        if (type == kInt || type == kFloat || type == kOpcode || type == kStr || type == kRefVar) {
            reader.SkipValue();
        } else if (type == kArray) {
            const int32_t elements = reader.GetS32("m_ArraySize");
            if (elements < 0 || elements > GxKivVariable::kMaxArrayElements) return false;
            remaining += elements;
        }
    }
    return true;
}

}  // namespace

bool GxKivVariable::Save(GxContentWriterBase& writer) const {
    return SaveAt(writer, 0);
}

// The recursion is bounded by levels, which drops by one per array. With levels 1, [5] gives false
// and [[5]] gives true, because the inner array is met at 0. Asked with kMaxNestingDepth, it tells
// whether SaveAt would cut something.
bool GxKivVariable::NestsDeeperThan(int32_t levels) const {
    if (!IsType(GxKivValueType::Array)) return false;
    if (levels <= 0) return true;
    for (const GxKivVariable& element : *m_Value.elements) {
        if (element.NestsDeeperThan(levels - 1)) return true;
    }
    return false;
}

bool GxKivVariable::SaveAt(GxContentWriterBase& writer, int32_t depth) const {
    // Tested before anything is written, so the cut array leaves one complete Null record and its
    // parent's element count still holds. Arrays at levels 0 to 1023 are stored, one at level 1024
    // is not.
    if (IsType(GxKivValueType::Array) && depth >= kMaxNestingDepth) {
        GxPrintError(u"GxKivVariable::Save/配列の入れ子が深すぎます (%d)\n", depth);
        writer.WriteU32("m_ValueType", static_cast<uint32_t>(GxKivValueType::Null));
        return false;
    }
    bool ok = writer.WriteU32("m_ValueType", m_ValueType);
    bool elementsOk = true;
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
            // The &= calls SaveAt even after an earlier element failed. A short-circuiting &&
            // would write fewer elements than m_ArraySize promises and put the reader out of step.
            for (const GxKivVariable& element : *m_Value.elements)
                elementsOk &= element.SaveAt(writer, depth + 1);
            break;
        case GxKivValueType::Opcode:
            ok &= writer.WriteS64("m_Int", m_Value.bits);
            break;
        default:
            break;
    }
    return ok && elementsOk && writer.GetErrorCount() == 0;
}
bool GxKivVariable::Load(GxContentReaderBase& reader) {
    return LoadAt(reader, 0);
}

bool GxKivVariable::LoadAt(GxContentReaderBase& reader, int32_t depth) {
    // The cases below that write m_Value and m_ValueType directly rely on this: an owned text or
    // element list would leak otherwise.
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
            // Comes before the checks, so a refused array is left as an empty Array and not as
            // Null.
            MakeArray(0);
            if (count < 0 || count > kMaxArrayElements) {
                GxPrintError(u"GxKivVariable::Load/配列の要素数が不正です (%d)\n", count);
                ok = false;
                break;
            }
            if (depth >= kMaxNestingDepth) {
                GxPrintError(u"GxKivVariable::Load/配列の入れ子が深すぎます (%d)\n", depth);
                // The result is not needed, since the load is reported as failed either way; only
                // the reader's position matters here.
                SkipValues(reader, count);
                ok = false;
                break;
            }
            // Elements are added as they are read, so the stored count reserves nothing.
            std::vector<GxKivVariable>& elements = *m_Value.elements;
            bool elementsOk = true;
            // The callback returns nothing, so a refused element is only noted in elementsOk and
            // does not itself stop the reading of its siblings.
            const bool complete = GxContentReadRecords(
                reader, count, [&] { elementsOk &= elements.emplace_back().LoadAt(reader, depth + 1); });
            ok = complete && elementsOk;
            break;
        }
        case GxKivValueType::Null:
            break;
        default:
            // The payload is still zero from Clear, and SaveAt writes such a value back as its
            // bare code.
            m_ValueType = type;
            break;
    }
    return ok && reader.GetErrorCount() == 0;
}
