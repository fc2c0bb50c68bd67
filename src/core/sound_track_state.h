// GxSoundTrackState: one sound track that a restored game must resume (the
// music, the background voice, a sound-effect track or a voice track). The
// game data holds ten of them (user_config_base.h, GxUserDataBase); the sound
// front writes them on every play and stop of those tracks, the game data
// files save them and replay them after a load.
#pragma once

#include <cstdint>

#include "platform/sys/wide_string.h"

class GxContentReaderBase;
class GxContentWriterBase;

class GxSoundTrackState {
public:
    GxWString m_FileName;             // relative to the data root; empty: nothing recorded
    int32_t m_Loop = 0;               // number of plays; 0 endless
    uint32_t m_StartSeekPosTime = 0;  // ms into the sound where play starts
    uint32_t m_LoopPosTime = 0;       // ms into the sound where each further play starts
    int32_t m_FadeInTime = 0;         // ms
    int32_t m_CharID = 0;             // speaking character of a voice (a DBVynChar row); 0 otherwise

    // Empty name, all five numbers 0.
    void Clear();

    // The six keyed values in member order. Loading leaves a value of the
    // wrong kind as it was (the stream counts the error).
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
    bool Save(GxContentWriterBase& writer) const;
    bool Load(GxContentReaderBase& reader);

    bool operator==(const GxSoundTrackState&) const = default;
};
