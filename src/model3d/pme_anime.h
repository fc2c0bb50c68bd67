// Keyframe animation of model parts, materials and collision parameters:
//   GxPmeAnimeInfo, GxPmeAnimeInfoSet - the descriptions of an owner's animations
//                                       (name, length, layer, looping offsets)
//   GxPmeAnimeKey                     - one scalar key
//   GxPmeAnimeNodeBase                - up to 32 numbered tracks of keys, their
//                                       evaluation and their record
//   GxPmeAnimeNode                    - fixed key arrays (what a loaded model uses)
//   GxPmeAnimeNodeEditable            - growable key arrays (what tools edit)
//   GxPmeAnimeNodeList                - an owner's nodes, one per description
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_vector.h"
#include "platform/sys/wide_string.h"

class GxPmeAnimeInfo {
public:
    virtual ~GxPmeAnimeInfo() = default;
    virtual bool Write(GxContentWriterBase& writer) const;
    virtual bool Read(GxContentReaderBase& reader);

    GxWString m_AnimeName;
    int32_t m_LayerIndex = 0;
    int32_t m_TotalDuration = 0;
    int32_t m_LoopInTime = 0;
    int32_t m_OffsetTime = 0;
    int32_t m_OffsetType = 1;
};

class GxPmeAnimeInfoSet {
public:
    virtual ~GxPmeAnimeInfoSet() = default;
    virtual void Clear() { m_Infos.clear(); }
    virtual bool Write(GxContentWriterBase& writer) const;
    // Replaces the descriptions.
    virtual bool Read(GxContentReaderBase& reader);
    // Appends the stored descriptions to those held.
    virtual bool ReadAppend(GxContentReaderBase& reader);

    std::vector<GxPmeAnimeInfo> m_Infos;
};

struct GxPmeAnimeKey {
    int32_t m_Time = 0;
    float m_Value = 0.0f;
    uint32_t m_InterMode = 1;
    float m_InterParam0 = 0.0f;
    float m_InterParam1 = 0.0f;
    uint32_t m_Selected = 0;
};

inline constexpr int32_t kGxPmeAnimeTrackCount = 32;

class GxPmeAnimeNodeBase {
public:
    virtual ~GxPmeAnimeNodeBase() = default;
    GxPmeAnimeNodeBase(const GxPmeAnimeNodeBase&) = delete;
    GxPmeAnimeNodeBase& operator=(const GxPmeAnimeNodeBase&) = delete;

    // Every track emptied, no enable bits.
    virtual void Clear();
    // Null (and a count of 0) for an empty track or one outside 0..31.
    virtual const GxPmeAnimeKey* GetKeys(int32_t track) const = 0;
    virtual int32_t GetKeyCount(int32_t track) const = 0;
    // Empties the track, then gives it `count` new keys and sets its bit when
    // count > 0. Null for a track outside 0..31 or a count of 0.
    virtual GxPmeAnimeKey* SetKeyCount(int32_t track, int32_t count) = 0;
    // Frees the keys and clears the track's bit.
    virtual void ClearTrack(int32_t track) = 0;

    // The key in force at `time` in `out` (default key D when the track says
    // nothing); the index of the key used, -1 for the default.
    int32_t Evaluate(GxPmeAnimeKey& out, int32_t track, const GxPmeAnimeKey& defaultKey, int32_t time,
                     bool loop, bool interpolate) const;

    // The value accessors posing calls each frame. Integer ones evaluate the
    // default as a float and truncate the result toward zero.
    int32_t GetTrack0Int(int32_t def, int32_t time, bool loop) const {
        return Int(0, def, time, loop, false);
    }
    float GetTrack0Float(float def, int32_t time, bool loop) const { return Float(0, def, time, loop); }
    GxVector4 GetTracks1to3(const GxVector4& def, int32_t time, bool loop) const {
        return Vector(1, def, time, loop, 0.0f);
    }
    GxVector4 GetTracks4to6(const GxVector4& def, int32_t time, bool loop) const {
        return Vector(4, def, time, loop, 0.0f);
    }
    GxVector4 GetTracks7to9(const GxVector4& def, int32_t time, bool loop) const {
        return Vector(7, def, time, loop, 0.0f);
    }
    GxVector4 GetTracks13to15(const GxVector4& def, int32_t time, bool loop) const {
        return Vector(13, def, time, loop, 0.0f);
    }
    int32_t GetTrack16Int(int32_t def, int32_t time, bool loop) const {
        return Int(16, def, time, loop, false);
    }
    int32_t GetTrack17Int(int32_t def, int32_t time, bool loop) const {
        return Int(17, def, time, loop, false);
    }
    int32_t GetTrack18Int(int32_t def, int32_t time, bool loop) const {
        return Int(18, def, time, loop, false);
    }
    GxVector4 GetTracks10to12W1(const GxVector4& def, int32_t time, bool loop) const {
        return Vector(10, def, time, loop, 1.0f);
    }
    float GetTrack17Float(float def, int32_t time, bool loop) const { return Float(17, def, time, loop); }
    float GetTrack18Float(float def, int32_t time, bool loop) const { return Float(18, def, time, loop); }
    GxVector4 GetTracks10to12(const GxVector4& def, int32_t time, bool loop) const {
        return Vector(10, def, time, loop, 0.0f);
    }
    float GetTrack19Float(float def, int32_t time, bool loop) const { return Float(19, def, time, loop); }
    GxVector4 GetTracks1to3W1(const GxVector4& def, int32_t time, bool loop) const {
        return Vector(1, def, time, loop, 1.0f);
    }
    GxVector4 GetTracks4to6W1(const GxVector4& def, int32_t time, bool loop) const {
        return Vector(4, def, time, loop, 1.0f);
    }
    GxVector4 GetTracks7to9W1(const GxVector4& def, int32_t time, bool loop) const {
        return Vector(7, def, time, loop, 1.0f);
    }
    GxVector2 GetTracks13to14(const GxVector2& def, int32_t time, bool loop) const;
    float GetTrack16Float(float def, int32_t time, bool loop) const { return Float(16, def, time, loop); }
    int32_t GetTrack17IntInterpolated(int32_t def, int32_t time, bool loop) const {
        return Int(17, def, time, loop, true);
    }

    uint64_t GetEnableTrackFlags() const { return m_EnableTrackFlags; }
    // Bit i set exactly for the tracks that hold keys.
    void RebuildTrackFlags();
    // Drops the inner keys of runs of equal keys (value, mode and both
    // parameters); returns how many keys went.
    int32_t SimplifyTrack(int32_t track);

    bool Write(GxContentWriterBase& writer) const;
    // False for a damaged record: a read error, an enable bit above 31, or a
    // track whose keys end early. The node then holds what was read so far.
    bool Read(GxContentReaderBase& reader);

    int32_t m_LastTime = 0;
    int32_t m_TotalDuration = 0;
    uint32_t m_LoopMode = 0;
    uint64_t m_EnableTrackFlags = 0;
    bool m_SmallKeyMode = false;

protected:
    explicit GxPmeAnimeNodeBase(bool smallKeyMode) : m_SmallKeyMode(smallKeyMode) {}
    static bool IsTrack(int32_t track) { return track >= 0 && track < kGxPmeAnimeTrackCount; }
    void SetTrackBit(int32_t track, bool on);

private:
    float Float(int32_t track, float def, int32_t time, bool loop) const;
    int32_t Int(int32_t track, int32_t def, int32_t time, bool loop, bool interpolate) const;
    GxVector4 Vector(int32_t first, const GxVector4& def, int32_t time, bool loop, float w) const;
};

class GxPmeAnimeNode : public GxPmeAnimeNodeBase {
public:
    GxPmeAnimeNode() : GxPmeAnimeNodeBase(true) {}

    const GxPmeAnimeKey* GetKeys(int32_t track) const override;
    int32_t GetKeyCount(int32_t track) const override;
    GxPmeAnimeKey* SetKeyCount(int32_t track, int32_t count) override;
    void ClearTrack(int32_t track) override;

private:
    struct Track {
        std::unique_ptr<GxPmeAnimeKey[]> keys;
        int32_t count = 0;
    };
    Track m_Tracks[kGxPmeAnimeTrackCount];
};

class GxPmeAnimeNodeEditable : public GxPmeAnimeNodeBase {
public:
    GxPmeAnimeNodeEditable() : GxPmeAnimeNodeBase(false) {}

    const GxPmeAnimeKey* GetKeys(int32_t track) const override;
    int32_t GetKeyCount(int32_t track) const override;
    GxPmeAnimeKey* SetKeyCount(int32_t track, int32_t count) override;
    void ClearTrack(int32_t track) override;
    // The growable keys of a track (null outside 0..31); a caller that changes
    // their number calls RebuildTrackFlags.
    std::vector<GxPmeAnimeKey>* GetTrack(int32_t track) {
        return IsTrack(track) ? &m_Tracks[track] : nullptr;
    }

private:
    std::vector<GxPmeAnimeKey> m_Tracks[kGxPmeAnimeTrackCount];
};

// The nodes of one owner (a part, a material, a collision parameter), one per
// animation description, in description order.
using GxPmeAnimeNodeList = std::vector<std::unique_ptr<GxPmeAnimeNodeBase>>;

std::unique_ptr<GxPmeAnimeNodeBase> GxPmeNewAnimeNode(bool editable);
// The `m_AnimeNodeList` list.
bool GxPmeWriteAnimeNodes(GxContentWriterBase& writer, const GxPmeAnimeNodeList& nodes);
// Appends the stored nodes (editable or plain); the count sizes nothing, so a
// damaged one ends where the data does and fails the read.
bool GxPmeReadAnimeNodes(GxContentReaderBase& reader, GxPmeAnimeNodeList& nodes, bool editable);
// Appends `count` empty nodes.
void GxPmeAddAnimeNodes(GxPmeAnimeNodeList& nodes, int32_t count, bool editable);
// The node at index, null past the end.
inline GxPmeAnimeNodeBase* GxPmeGetAnimeNode(const GxPmeAnimeNodeList& nodes, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < nodes.size() ? nodes[index].get() : nullptr;
}
