/*
 * Plays a sound from a static buffer filled once at the start of the play. The file and memory
 * forms stop the current play, open a decoder and meet in PlayDecoder, which creates the buffer,
 * checks the start position, records the play and starts it. A range play takes its own path,
 * because its buffer holds only the part asked for. The decoder is needed only while the buffer is
 * being filled, so it lives no longer than the call.
 */
#include "sound/dsound/sound_player_static.h"

#include <memory>

#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "sound/decode/sound_loader_memory.h"

// Stops here and not in the base destructor, where m_Buffer would already be destroyed and the
// virtual Stop out of reach.
GxSoundPlayerStatic::~GxSoundPlayerStatic() {
    Stop();
}

bool GxSoundPlayerStatic::PlayFromFile(const GxWString& name, int32_t loops, uint32_t priority,
                                       int32_t startMs, uint32_t fadeInMs, int32_t volume, int32_t pan,
                                       bool want3D, const GxVector3* positionSource,
                                       const GxVector3* orientationSource) {
    // Stopping comes before opening, so a file that fails to open still ends the previous sound.
    Stop();
    std::unique_ptr<GxSoundLoaderBase> decoder = OpenFile(name);
    if (!decoder) return false;
    const GxWStringView seek = u"GxSoundPlayerStatic::PlayFromFile シーク不可能な位置が指定されました(%s)\n";
    return PlayDecoder(*decoder, seek, name, loops, priority, startMs, fadeInMs, volume, pan, want3D,
                       positionSource, orientationSource);
}

bool GxSoundPlayerStatic::PlayFromFile(const std::string& ansiName, int32_t loops, uint32_t priority,
                                       int32_t startMs, uint32_t fadeInMs, int32_t volume, int32_t pan,
                                       bool want3D, const GxVector3* positionSource,
                                       const GxVector3* orientationSource) {
    return PlayFromFile(GxAnsiToWide(ansiName), loops, priority, startMs, fadeInMs, volume, pan, want3D,
                        positionSource, orientationSource);
}

bool GxSoundPlayerStatic::PlayFromFile(const GxWString& name, int32_t loops, uint32_t priority,
                                       int32_t startMs, uint32_t fadeInMs, int32_t volume, int32_t pan,
                                       bool want3D, const GxVector3& position, const GxVector3& orientation) {
    // The sources passed on point at this player's own copies, so the caller's vectors may go
    // after the call. The Stop in the next form does not clear these fields.
    KeepVectors(position, orientation);
    return PlayFromFile(name, loops, priority, startMs, fadeInMs, volume, pan, want3D, &m_Position,
                        &GetStoredOrientation());
}

bool GxSoundPlayerStatic::PlayFromMemory(GxWavData* data, int32_t loops, uint32_t priority, int32_t startMs,
                                         uint32_t fadeInMs, int32_t volume, int32_t pan, bool want3D,
                                         const GxVector3* positionSource,
                                         const GxVector3* orientationSource) {
    Stop();
    GxSoundLoaderMemory decoder;
    if (!OpenMemory(decoder, data)) return false;
    const GxWStringView seek = u"GxSoundPlayerStatic::PlayFromMemory シーク不可能な位置が指定されました\n";
    // `data` is read for its name only after OpenMemory has accepted it.
    return PlayDecoder(decoder, seek, data->GetName(), loops, priority, startMs, fadeInMs, volume, pan,
                       want3D, positionSource, orientationSource);
}

bool GxSoundPlayerStatic::PlayFromMemory(GxWavData* data, int32_t loops, uint32_t priority, int32_t startMs,
                                         uint32_t fadeInMs, int32_t volume, int32_t pan, bool want3D,
                                         const GxVector3& position, const GxVector3& orientation) {
    KeepVectors(position, orientation);
    return PlayFromMemory(data, loops, priority, startMs, fadeInMs, volume, pan, want3D, &m_Position,
                          &GetStoredOrientation());
}

bool GxSoundPlayerStatic::OpenMemory(GxSoundLoaderMemory& decoder, GxWavData* data) {
    if (decoder.Open(data)) return true;
    GxPrintSlightError(u"GxSoundPlayerStatic::PlayFromMemory ローダー作成に失敗\n");
    return false;
}

// Expects a stopped player and an open decoder, which it closes on each way out. Returns false
// with a message when the start lies outside the sound.
bool GxSoundPlayerStatic::PlayDecoder(GxSoundLoaderBase& decoder, GxWStringView seekError,
                                      const GxWString& name, int32_t loops, uint32_t priority,
                                      int32_t startMs, uint32_t fadeInMs, int32_t volume, int32_t pan,
                                      bool want3D, const GxVector3* positionSource,
                                      const GxVector3* orientationSource) {
    if (!m_Buffer.Create(&decoder, want3D)) {
        decoder.Close();
        return false;
    }
    // Format, frame count and length are taken while the decoder is still open.
    GxSysWaveFormat format;
    decoder.GetFormat(&format);
    m_TotalFrames = decoder.GetTotalSamples();
    m_Length = decoder.GetLengthMs();
    decoder.Close();
    const uint32_t startFrame = MsToFrames(format.samplesPerSec, startMs);
    // The last valid start is the frame before the end: in 2 seconds at 48000 Hz, 96000 frames,
    // 1999 ms gives 95952 and plays, 2000 ms gives 96000 and is refused. A negative start has
    // already become 0.
    if (startFrame >= m_TotalFrames) {
        GxPrintSlightError(seekError, name);
        // The buffer already exists at this point, so Stop is needed to release it and to zero the
        // length and frame count just set.
        Stop();
        return false;
    }
    KeepSources(positionSource, orientationSource);
    // Has to precede PlayWith, since it sets up the fade and yields the volume to start at, which
    // need not be `volume` when fading in.
    const int32_t initial = BeginPlay(startMs, fadeInMs, volume);
    return m_Buffer.PlayWith(loops, priority, startFrame, initial, pan);
}

bool GxSoundPlayerStatic::PlayFromMemoryRange(GxWavData* data, int32_t loops, uint32_t priority,
                                              int32_t startMs, int32_t lengthMs, uint32_t fadeInMs,
                                              int32_t volume, int32_t pan, bool want3D,
                                              const GxVector3* positionSource,
                                              const GxVector3* orientationSource) {
    Stop();
    GxSoundLoaderMemory decoder;
    if (!OpenMemory(decoder, data)) return false;
    GxSysWaveFormat format;
    decoder.GetFormat(&format);
    const uint32_t total = decoder.GetTotalSamples();
    const uint32_t startFrame = MsToFrames(format.samplesPerSec, startMs);
    // Tested before a buffer is made, so a refusal has nothing to release.
    if (startFrame >= total) {
        GxPrintSlightError(u"GxSoundPlayerStatic::PlayFromMemory シーク不可能な位置が指定されました\n");
        return false;
    }
    if (!m_Buffer.CreateRange(&decoder, want3D, startFrame, MsToFrames(format.samplesPerSec, lengthMs))) {
        return false;
    }
    // The frame count is that of the whole sound, while the length is that of the range; a
    // negative length counts as 0 in both the buffer and m_Length.
    m_TotalFrames = total;
    m_Length = static_cast<uint32_t>(lengthMs > 0 ? lengthMs : 0);
    decoder.Close();
    KeepSources(positionSource, orientationSource);
    const int32_t initial = BeginPlay(startMs, fadeInMs, volume);
    // Frame 0 of the buffer is already `startMs` of the sound. With a start of 500 ms and a length
    // of 250 ms at 48000 Hz, the buffer takes 12000 frames from frame 24000 and plays from its own
    // frame 0.
    return m_Buffer.PlayWith(loops, priority, 0, initial, pan);
}

// Also runs at the start of a play and in the destructor, so it must cope with nothing playing.
// The buffer is halted before its samples are released, and the result is that of the halt.
bool GxSoundPlayerStatic::Stop() {
    const bool stopped = m_Buffer.Stop();
    ClearPlay();
    m_Buffer.ReleaseBuffer();
    return stopped;
}

// Update calls this on each pass that finds the player idle; the size test skips the release when
// no samples are held. Unlike Stop, it leaves the play fields and the fade as they are.
void GxSoundPlayerStatic::OnIdle() {
    if (m_Buffer.GetBufferBytes() > 0) m_Buffer.ReleaseBuffer();
}
