// Animation descriptions and nodes: evaluation, track editing and records.
#include "model3d/pme_anime.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "anim2d/nc_key_eval.h"
#include "foundation/content_sync.h"
#include "model3d/pme_record_sync.h"

namespace {

// One field list serves both directions: Sync is the writer or the reader, and Self is const when
// writing. A field added here is written and read under the same name and in the same place.
template <typename Sync, typename Self>
bool SyncInfo(Sync& sync, Self& self) {
    sync.Value("m_AnimeName", self.m_AnimeName);
    sync.Value("m_LayerIndex", self.m_LayerIndex);
    sync.Value("m_TotalDuration", self.m_TotalDuration);
    sync.Value("m_LoopInTime", self.m_LoopInTime);
    sync.Value("m_OffsetTime", self.m_OffsetTime);
    sync.Value("m_OffsetType", self.m_OffsetType);
    return sync.Ok();
}

// Small keys keep time, value and mode; the rest reads back as a new key's.
template <typename Sync, typename Key>
void SyncKey(Sync& sync, Key& key, bool small) {
    sync.Value("m_Time", key.m_Time);
    sync.Value("m_Value", key.m_Value);
    sync.Value("m_InterMode", key.m_InterMode);
    // Both directions must pass the same flag, or the reader would look for three values that the
    // writer left out.
    if (small) return;
    sync.Value("m_InterParam0", key.m_InterParam0);
    sync.Value("m_InterParam1", key.m_InterParam1);
    sync.Value("m_Selected", key.m_Selected);
}

// These fields come ahead of the tracks because reading the tracks depends on two of them: the
// flags tell which tracks follow, the small key mode how long each key is.
template <typename Sync, typename Self>
void SyncNodeFields(Sync& sync, Self& self) {
    sync.Value("m_LastTime", self.m_LastTime);
    sync.Value("m_TotalDuration", self.m_TotalDuration);
    sync.Value("m_LoopMode", self.m_LoopMode);
    sync.Value("m_EnableTrackFlags", self.m_EnableTrackFlags);
    sync.Value("m_SmallKeyMode", self.m_SmallKeyMode);
}

// Truncation toward zero that stays defined for every float: NaN gives 0 and
// values beyond the 32-bit range the nearest end of it.
int32_t TruncateToInt(float value) {
    if (std::isnan(value)) return 0;
    // The largest int32_t has no exact float; the nearest is 2147483648, already one too many.
    // Hence >=, since converting a float that is out of range is undefined in C++.
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Time and selection are left out, because SimplifyTrack asks only whether two keys give the same
// value in the same way. A key whose value is NaN equals no other and is never merged.
bool SameKeyValue(const GxPmeAnimeKey& a, const GxPmeAnimeKey& b) {
    return a.m_Value == b.m_Value && a.m_InterMode == b.m_InterMode && a.m_InterParam0 == b.m_InterParam0 &&
           a.m_InterParam1 == b.m_InterParam1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Descriptions

bool GxPmeAnimeInfo::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    return SyncInfo(sync, *this);
}

bool GxPmeAnimeInfo::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    // The reader's own error count is asked as well, so an error that the sync did not see still
    // makes the read fail.
    return SyncInfo(sync, *this) && reader.GetErrorCount() == 0;
}

bool GxPmeAnimeInfoSet::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    // Note folds the result of each entry into the one that Ok returns, so a single failed entry
    // fails the whole list.
    sync.List("m_AnimeInfoList", "", m_Infos,
              [&](const GxPmeAnimeInfo& info) { sync.Note(info.Write(writer)); });
    return sync.Ok();
}

bool GxPmeAnimeInfoSet::Read(GxContentReaderBase& reader) {
    m_Infos.clear();
    return ReadAppend(reader);
}

// Entries already in the list stay. Each new one is added before it is read and is not taken back
// on failure, so after false the list may end in a partly filled entry.
bool GxPmeAnimeInfoSet::ReadAppend(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    sync.Note(GxPmeReadList(reader, "m_AnimeInfoList", [&] { m_Infos.emplace_back().Read(reader); }));
    return sync.Ok() && reader.GetErrorCount() == 0;
}

// ---------------------------------------------------------------------------
// Nodes: evaluation

void GxPmeAnimeNodeBase::Clear() {
    for (int32_t t = 0; t < kGxPmeAnimeTrackCount; ++t) ClearTrack(t);
    // ClearTrack has already dropped the bit of each track; this also removes bits that belong to
    // no track.
    m_EnableTrackFlags = 0;
}

void GxPmeAnimeNodeBase::SetTrackBit(int32_t track, bool on) {
    // The 1 is made 64 bits wide before the shift to match the flags. The track is not checked
    // here, so callers must pass a valid one.
    const uint64_t bit = uint64_t{1} << track;
    m_EnableTrackFlags = on ? (m_EnableTrackFlags | bit) : (m_EnableTrackFlags & ~bit);
}

// Finds the key in force at a time, copies it to out and, if asked, replaces its value by the one
// interpolated towards the next key. Returns that key's index, or -1 when out is the default key.
// The keys must be in order of time. Looping joins the last key to the first: with duration 100
// and keys at 10 and 90, time 95 lies between 90 and 110, so the fraction is 5 / 20 = 0.25.
int32_t GxPmeAnimeNodeBase::Evaluate(GxPmeAnimeKey& out, int32_t track, const GxPmeAnimeKey& defaultKey,
                                     int32_t time, bool loop, bool interpolate) const {
    const int32_t n = GetKeyCount(track);
    const GxPmeAnimeKey* keys = GetKeys(track);
    // A duration of 0 has no lap to loop over and would make the modulo below divide by zero.
    if (n <= 0 || keys == nullptr || m_TotalDuration == 0) {
        out = defaultKey;
        return -1;
    }
    // Times from files may sit anywhere in the 32-bit range: shifted by a
    // duration they are worked out in 64 bits.
    const int64_t total = m_TotalDuration;
    int64_t t = time;
    if (total > 0 && loop) t %= total;

    GxPmeAnimeKey current;
    GxPmeAnimeKey next;
    int64_t currentTime = 0;
    int64_t nextTime = 0;
    int32_t k = 0;
    if (t < keys[0].m_Time) {
        if (!loop) {
            out = defaultKey;
            return -1;
        }
        k = n - 1;
        current = keys[k];
        // Before the first key the last one of the previous lap is in force. With the keys at 10
        // and 90 and a duration of 100 it counts as -10, so time 5 gives 15 / 20 = 0.75.
        currentTime = int64_t{current.m_Time} - total;
        next = keys[0];
        nextTime = next.m_Time;
    } else if (t > keys[n - 1].m_Time) {
        if (!loop) {
            // Without looping the last key simply holds, whereas a time before the first key gives
            // the default.
            out = keys[n - 1];
            return n - 1;
        }
        k = n - 1;
        current = keys[k];
        currentTime = current.m_Time;
        next = keys[0];
        nextTime = int64_t{next.m_Time} + total;
    } else {
        // Here t lies between two key times, which are 32-bit values themselves, so the cast loses
        // nothing.
        k = GxNcFindKeyIndex(static_cast<int32_t>(t), keys, n, 0);
        current = keys[k];
        currentTime = current.m_Time;
        GxNcGetKeyWrapped(next, k + 1, keys, n);
        nextTime = next.m_Time;
        // A following key with an earlier time belongs to the next lap; adding the duration keeps
        // the span positive.
        if (nextTime < currentTime) nextTime += total;
    }
    // The time handed out is the shifted one, so it can differ from the stored key: -10 where the
    // key says 90.
    current.m_Time = static_cast<int32_t>(currentTime);
    out = current;
    // Mode 0 holds its value until the next key. Two equal times must leave here as well, because
    // the division below would have a span of zero.
    if (!interpolate || current.m_InterMode == 0 || t == currentTime || currentTime == nextTime) return k;

    // Divided as double and only then narrowed, since a float cannot hold every difference above
    // 2^24 exactly.
    const float f = static_cast<float>(static_cast<double>(t - currentTime) /
                                       static_cast<double>(nextTime - currentTime));
    const float a = current.m_Value;
    const float b = next.m_Value;
    switch (current.m_InterMode) {
        case 1:
        case 5:
            out.m_Value = GxNcEaseScalar(1, a, f, b, 0.0f);
            break;
        case 2:
        case 3:
        case 4:
            out.m_Value = GxNcEaseScalar(current.m_InterMode, a, f, b, current.m_InterParam0);
            break;
        // An unknown mode acts like mode 0: out already holds the key's own value.
        default:
            break;
    }
    return k;
}

float GxPmeAnimeNodeBase::Float(int32_t track, float def, int32_t time, bool loop) const {
    GxPmeAnimeKey key;
    key.m_Value = def;
    GxPmeAnimeKey out;
    // The index is not needed: where no key applies, out is the default key and so carries def.
    Evaluate(out, track, key, time, loop, true);
    return out.m_Value;
}

int32_t GxPmeAnimeNodeBase::Int(int32_t track, int32_t def, int32_t time, bool loop, bool interpolate) const {
    GxPmeAnimeKey key;
    key.m_Value = static_cast<float>(def);
    GxPmeAnimeKey out;
    Evaluate(out, track, key, time, loop, interpolate);
    // Drops the fraction, so an interpolated 2.9 gives 2 and -2.9 gives -2.
    return TruncateToInt(out.m_Value);
}

// Uses three tracks in a row, starting at first. Each is evaluated on its own, so their keys need
// not share times; w is passed through untouched.
GxVector4 GxPmeAnimeNodeBase::Vector(int32_t first, const GxVector4& def, int32_t time, bool loop,
                                     float w) const {
    return {Float(first, def.x, time, loop), Float(first + 1, def.y, time, loop),
            Float(first + 2, def.z, time, loop), w};
}

GxVector2 GxPmeAnimeNodeBase::GetTracks13to14(const GxVector2& def, int32_t time, bool loop) const {
    return {Float(13, def.x, time, loop), Float(14, def.y, time, loop)};
}

// ---------------------------------------------------------------------------
// Nodes: track editing

void GxPmeAnimeNodeBase::RebuildTrackFlags() {
    // Starts from nothing and trusts only the key counts, so a bit without keys disappears and a
    // track with keys gets its bit.
    m_EnableTrackFlags = 0;
    for (int32_t t = 0; t < kGxPmeAnimeTrackCount; ++t) {
        if (GetKeyCount(t) > 0) SetTrackBit(t, true);
    }
}

// Reduces each run of equal keys to its first and last and returns how many were removed. Values
// 1, 1, 1, 2 at times 0, 10, 20, 30 keep the keys at 0, 20 and 30, and the result is 1.
int32_t GxPmeAnimeNodeBase::SimplifyTrack(int32_t track) {
    const int32_t n = GetKeyCount(track);
    if (n < 3) return 0;
    const GxPmeAnimeKey* keys = GetKeys(track);
    // The survivors are copied out first because SetKeyCount frees the old keys, after which the
    // keys pointer must not be used.
    std::vector<GxPmeAnimeKey> kept;
    for (int32_t i = 0; i < n;) {
        int32_t j = i + 1;
        while (j < n && SameKeyValue(keys[j], keys[i])) ++j;
        kept.push_back(keys[i]);
        // The last key of a run has to stay, since the change to the next value starts at its
        // time.
        if (j - 1 > i) kept.push_back(keys[j - 1]);
        i = j;
    }
    const int32_t kept_count = static_cast<int32_t>(kept.size());
    GxPmeAnimeKey* rebuilt = SetKeyCount(track, kept_count);
    for (int32_t i = 0; i < kept_count; ++i) rebuilt[i] = kept[i];
    return n - kept_count;
}

// ---------------------------------------------------------------------------
// Nodes: records

bool GxPmeAnimeNodeBase::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    SyncNodeFields(sync, *this);
    // The list announces all 32 tracks and holds the enabled ones only.
    sync.Note(writer.ListBegin("m_TrackList", "", kGxPmeAnimeTrackCount));
    for (int32_t t = 0; t < kGxPmeAnimeTrackCount; ++t) {
        // The shift binds tighter than the &, so this tests bit t alone. Disabled tracks leave no
        // item behind, and the reader finds out from the flags which track each item belongs to.
        if ((m_EnableTrackFlags >> t & 1) == 0) continue;
        const int32_t count = GetKeyCount(t);
        const GxPmeAnimeKey* keys = GetKeys(t);
        char type_name[16];
        // Track 7 is labelled TRACK07. Read does not look at the label.
        std::snprintf(type_name, sizeof type_name, "TRACK%02d", t);
        sync.Note(writer.ListItemBegin());
        sync.Note(writer.ListBegin("m_Track", type_name, static_cast<uint32_t>(count)));
        for (int32_t i = 0; i < count; ++i) {
            sync.Note(writer.ListItemBegin());
            SyncKey(sync, keys[i], m_SmallKeyMode);
            sync.Note(writer.ListItemEnd());
        }
        sync.Note(writer.ListEnd());
        sync.Note(writer.ListItemEnd());
    }
    sync.Note(writer.ListEnd());
    return sync.Ok();
}

bool GxPmeAnimeNodeBase::Read(GxContentReaderBase& reader) {
    // Tracks that the record does not mention must end up empty, not keep their earlier keys.
    Clear();
    GxContentSyncReader sync(reader);
    SyncNodeFields(sync, *this);
    // Only 32 tracks exist: a bit above them is damage, never a track index.
    if ((m_EnableTrackFlags >> kGxPmeAnimeTrackCount) != 0) {
        // The damage makes the result false, but reading goes on with the valid bits.
        sync.Note(false);
        m_EnableTrackFlags &= 0xFFFFFFFFu;
    }
    uint32_t list_count = 0;
    reader.ListBegin("m_TrackList", &list_count);
    // The count comes from the file, so it is limited to the tracks that exist.
    const uint32_t tracks = list_count < kGxPmeAnimeTrackCount ? list_count : kGxPmeAnimeTrackCount;
    std::vector<GxPmeAnimeKey> keys;
    for (uint32_t t = 0; t < tracks; ++t) {
        if ((m_EnableTrackFlags >> t & 1) == 0) continue;
        reader.ListItemBegin();
        uint32_t count = 0;
        reader.ListBegin("m_Track", &count);
        // Keys are gathered before the track is sized: a damaged count then
        // costs no more than the data behind it.
        keys.clear();
        sync.Note(
            GxPmeReadRecords(reader, count, [&] { SyncKey(sync, keys.emplace_back(), m_SmallKeyMode); }));
        reader.ListEnd();
        reader.ListItemEnd();
        const int32_t n = static_cast<int32_t>(keys.size());
        // This changes the flags that the loop is testing, but only bit t, which has been dealt
        // with already. With no keys it returns null, and the copy below does not run.
        GxPmeAnimeKey* stored = SetKeyCount(static_cast<int32_t>(t), n);
        for (int32_t i = 0; i < n; ++i) stored[i] = keys[i];
    }
    reader.ListEnd();
    // Bits of tracks that received no keys are dropped, so that the flags
    // always name the tracks that hold keys.
    RebuildTrackFlags();
    // After a failure the keys read so far stay in the node.
    return sync.Ok() && reader.GetErrorCount() == 0;
}

// ---------------------------------------------------------------------------
// The two track stores

const GxPmeAnimeKey* GxPmeAnimeNode::GetKeys(int32_t track) const {
    // The store keeps ownership; the pointer is good only until the track is cleared or sized
    // again.
    return IsTrack(track) ? m_Tracks[track].keys.get() : nullptr;
}

int32_t GxPmeAnimeNode::GetKeyCount(int32_t track) const {
    return IsTrack(track) ? m_Tracks[track].count : 0;
}

// Replaces the track and keeps none of its old keys. The new ones have default values for the
// caller to fill in. A count of 0 or less just clears the track and returns null, as a bad track
// number does.
GxPmeAnimeKey* GxPmeAnimeNode::SetKeyCount(int32_t track, int32_t count) {
    ClearTrack(track);
    if (!IsTrack(track) || count <= 0) return nullptr;
    m_Tracks[track].keys = std::make_unique<GxPmeAnimeKey[]>(static_cast<size_t>(count));
    m_Tracks[track].count = count;
    SetTrackBit(track, true);
    return m_Tracks[track].keys.get();
}

// Keys, count and flag bit change together here, so the flags never name a track that this store
// has emptied.
void GxPmeAnimeNode::ClearTrack(int32_t track) {
    if (!IsTrack(track)) return;
    m_Tracks[track].keys.reset();
    m_Tracks[track].count = 0;
    SetTrackBit(track, false);
}

const GxPmeAnimeKey* GxPmeAnimeNodeEditable::GetKeys(int32_t track) const {
    // An empty vector may return a non-null data pointer, so emptiness is checked to give null as
    // the other store does.
    return IsTrack(track) && !m_Tracks[track].empty() ? m_Tracks[track].data() : nullptr;
}

int32_t GxPmeAnimeNodeEditable::GetKeyCount(int32_t track) const {
    return IsTrack(track) ? static_cast<int32_t>(m_Tracks[track].size()) : 0;
}

// Follows the same contract as the other store: the old keys are gone, and the pointer lasts until
// the track is changed again.
GxPmeAnimeKey* GxPmeAnimeNodeEditable::SetKeyCount(int32_t track, int32_t count) {
    ClearTrack(track);
    if (!IsTrack(track) || count <= 0) return nullptr;
    m_Tracks[track].resize(static_cast<size_t>(count));
    SetTrackBit(track, true);
    return m_Tracks[track].data();
}

void GxPmeAnimeNodeEditable::ClearTrack(int32_t track) {
    if (!IsTrack(track)) return;
    m_Tracks[track].clear();
    // clear() alone would keep the memory reserved; this asks for it to be given back.
    m_Tracks[track].shrink_to_fit();
    SetTrackBit(track, false);
}

// ---------------------------------------------------------------------------
// Node lists

std::unique_ptr<GxPmeAnimeNodeBase> GxPmeNewAnimeNode(bool editable) {
    if (editable) return std::make_unique<GxPmeAnimeNodeEditable>();
    return std::make_unique<GxPmeAnimeNode>();
}

bool GxPmeWriteAnimeNodes(GxContentWriterBase& writer, const GxPmeAnimeNodeList& nodes) {
    GxContentSyncWriter sync(writer);
    sync.List("m_AnimeNodeList", "", nodes,
              [&](const std::unique_ptr<GxPmeAnimeNodeBase>& node) { sync.Note(node->Write(writer)); });
    return sync.Ok();
}

// Appends to the list without clearing it. The record does not say which kind of node wrote it, so
// the caller chooses the store through editable, and a node that fails to read stays in the list.
bool GxPmeReadAnimeNodes(GxContentReaderBase& reader, GxPmeAnimeNodeList& nodes, bool editable) {
    GxContentSyncReader sync(reader);
    sync.Note(GxPmeReadList(reader, "m_AnimeNodeList", [&] {
        nodes.push_back(GxPmeNewAnimeNode(editable));
        sync.Note(nodes.back()->Read(reader));
    }));
    return sync.Ok() && reader.GetErrorCount() == 0;
}

void GxPmeAddAnimeNodes(GxPmeAnimeNodeList& nodes, int32_t count, bool editable) {
    // The new nodes are added behind the existing ones; a count of 0 or less adds nothing.
    for (int32_t i = 0; i < count; ++i) nodes.push_back(GxPmeNewAnimeNode(editable));
}
