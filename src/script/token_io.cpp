// The stored form of tokens and run positions in the compiled image and saves.
#include "foundation/content_sync.h"
#include "script/token.h"

namespace {

// The bits of "m_Flags": which optional parts follow.
constexpr GxBit32 kHasInt = 1;
constexpr GxBit32 kHasJumps = 2;
constexpr GxBit32 kHasStr = 4;

}  // namespace

template <typename Sync, typename Self>
bool GxKivRunPos::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Line", self.m_Line);
    sync.Value("m_Pos", self.m_Pos);
    return sync.Ok();
}

bool GxKivRunPos::Save(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxKivRunPos::Load(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}

// Only the parts a token has are stored, announced by the flags word.
template <typename Sync, typename Self>
bool GxKivToken::SyncFields(Sync& sync, Self& self) {
    GxBit32 flags = 0;
    if constexpr (Sync::kWriting) {
        if (self.m_Int != 0) flags |= kHasInt;
        if (self.m_Jumps) flags |= kHasJumps;
        if (self.m_Str) flags |= kHasStr;
    }
    sync.Bit32("m_Flags", flags);
    sync.Value("m_TokenTypeAndScope", self.m_TokenTypeAndScope);
    if (flags & kHasInt) sync.Value("m_Int", self.m_Int);
    if (flags & kHasJumps) {
        if constexpr (!Sync::kWriting) self.m_Jumps = std::make_unique<std::array<GxKivRunPos, kJumpCount>>();
        for (auto& jump : *self.m_Jumps) GxKivRunPos::SyncFields(sync, jump);
    }
    if (flags & kHasStr) {
        if constexpr (!Sync::kWriting) self.m_Str.emplace();
        sync.Value("m_Str", *self.m_Str);
    }
    return sync.Ok();
}

bool GxKivToken::Save(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncFields(sync, *this);
}

bool GxKivToken::Load(GxContentReaderBase& reader) {
    *this = GxKivToken();
    GxContentSyncReader sync(reader);
    return SyncFields(sync, *this);
}
