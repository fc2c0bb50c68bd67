// The stored form of tokens and run positions in the compiled image and saves.
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "script/token.h"

namespace {

// The bits of "m_Flags": which optional parts follow.
constexpr GxBit32 kHasInt = 1;
constexpr GxBit32 kHasJumps = 2;
constexpr GxBit32 kHasStr = 4;

}  // namespace

bool GxKivRunPos::Save(GxContentWriterBase& writer) const {
    bool ok = writer.WriteS32("m_Line", m_Line);
    ok &= writer.WriteS32("m_Pos", m_Pos);
    return ok && writer.GetErrorCount() == 0;
}

bool GxKivRunPos::Load(GxContentReaderBase& reader) {
    reader.ReadS32("m_Line", &m_Line);
    reader.ReadS32("m_Pos", &m_Pos);
    return reader.GetErrorCount() == 0;
}

bool GxKivToken::Save(GxContentWriterBase& writer) const {
    GxBit32 flags = 0;
    if (m_Int != 0) flags |= kHasInt;
    if (m_Jumps) flags |= kHasJumps;
    if (m_Str) flags |= kHasStr;
    bool ok = writer.WriteBit32("m_Flags", flags);
    ok &= writer.WriteU32("m_TokenTypeAndScope", m_TokenTypeAndScope);
    if (flags & kHasInt) ok &= writer.WriteS64("m_Int", m_Int);
    if (flags & kHasJumps) {
        for (const GxKivRunPos& jump : *m_Jumps) ok &= jump.Save(writer);
    }
    if (flags & kHasStr) ok &= writer.WriteString("m_Str", *m_Str);
    return ok && writer.GetErrorCount() == 0;
}

bool GxKivToken::Load(GxContentReaderBase& reader) {
    *this = GxKivToken();
    const GxBit32 flags = reader.GetBit32("m_Flags");
    m_TokenTypeAndScope = reader.GetU32("m_TokenTypeAndScope");
    if (flags & kHasInt) m_Int = reader.GetS64("m_Int");
    if (flags & kHasJumps) {
        m_Jumps = std::make_unique<std::array<GxKivRunPos, kJumpCount>>();
        for (GxKivRunPos& jump : *m_Jumps) jump.Load(reader);
    }
    if (flags & kHasStr) m_Str = reader.GetString("m_Str");
    return reader.GetErrorCount() == 0;
}
