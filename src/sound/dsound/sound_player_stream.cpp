/*
 * Plays a sound through a buffer that works from a decoder kept open for the whole play. The file
 * and memory forms stop the current play, open a decoder on the heap and hand it to PlayDecoder,
 * which makes it the player's own, works out the start and loop frames and starts the buffer. The
 * buffer gets only a raw pointer to the decoder, so m_Decoder must outlive the buffer's use of it,
 * and Stop takes the two down in that order.
 */
#include "sound/dsound/sound_player_stream.h"

#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "sound/decode/sound_loader_memory.h"

GxSoundPlayerStream::~GxSoundPlayerStream() {
    Stop();
}

bool GxSoundPlayerStream::PlayFromFile(const GxWString& name, int32_t loops, uint32_t priority,
                                       int32_t startMs, uint32_t fadeInMs, int32_t volume, int32_t pan,
                                       int32_t loopMs, bool want3D, const GxVector3* positionSource,
                                       const GxVector3* orientationSource) {
    // Lets go of the previous decoder before the new file is opened, so a failed open leaves the
    // player silent.
    Stop();
    std::unique_ptr<GxSoundLoaderBase> decoder = OpenFile(name);
    if (!decoder) return false;
    const GxWStringView seek = u"GxSoundPlayerStream::PlayFromFile シーク不可能な位置が指定されました(%s)\n";
    // Ownership goes with the call; the local pointer is null afterwards.
    return PlayDecoder(std::move(decoder), seek, name, loops, priority, startMs, fadeInMs, volume, pan,
                       loopMs, want3D, positionSource, orientationSource);
}

bool GxSoundPlayerStream::PlayFromFile(const std::string& ansiName, int32_t loops, uint32_t priority,
                                       int32_t startMs, uint32_t fadeInMs, int32_t volume, int32_t pan,
                                       int32_t loopMs, bool want3D, const GxVector3* positionSource,
                                       const GxVector3* orientationSource) {
    return PlayFromFile(GxAnsiToWide(ansiName), loops, priority, startMs, fadeInMs, volume, pan, loopMs,
                        want3D, positionSource, orientationSource);
}

bool GxSoundPlayerStream::PlayFromFile(const GxWString& name, int32_t loops, uint32_t priority,
                                       int32_t startMs, uint32_t fadeInMs, int32_t volume, int32_t pan,
                                       int32_t loopMs, bool want3D, const GxVector3& position,
                                       const GxVector3& orientation) {
    // Kept before the play starts, as the sources passed on are the addresses of these copies;
    // they stay good for as long as the player lives.
    KeepVectors(position, orientation);
    return PlayFromFile(name, loops, priority, startMs, fadeInMs, volume, pan, loopMs, want3D, &m_Position,
                        &GetStoredOrientation());
}

bool GxSoundPlayerStream::PlayFromMemory(GxWavData* data, int32_t loops, uint32_t priority, int32_t startMs,
                                         uint32_t fadeInMs, int32_t volume, int32_t pan, int32_t loopMs,
                                         bool want3D, const GxVector3* positionSource,
                                         const GxVector3* orientationSource) {
    Stop();
    // Made on the heap, unlike the static player's, because it has to outlive this call.
    auto decoder = std::make_unique<GxSoundLoaderMemory>();
    if (!decoder->Open(data)) {
        GxPrintSlightError(u"GxSoundPlayerStream::PlayFromMemory ローダー作成に失敗\n");
        return false;
    }
    const GxWStringView seek = u"GxSoundPlayerStream::PlayFromMemory シーク不可能な位置が指定されました\n";
    return PlayDecoder(std::move(decoder), seek, data->GetName(), loops, priority, startMs, fadeInMs, volume,
                       pan, loopMs, want3D, positionSource, orientationSource);
}

bool GxSoundPlayerStream::PlayFromMemory(GxWavData* data, int32_t loops, uint32_t priority, int32_t startMs,
                                         uint32_t fadeInMs, int32_t volume, int32_t pan, int32_t loopMs,
                                         bool want3D, const GxVector3& position,
                                         const GxVector3& orientation) {
    KeepVectors(position, orientation);
    return PlayFromMemory(data, loops, priority, startMs, fadeInMs, volume, pan, loopMs, want3D, &m_Position,
                          &GetStoredOrientation());
}

// Expects a stopped player. Once the buffer has been created, each failure goes through Stop, so
// no decoder or play state is left behind.
bool GxSoundPlayerStream::PlayDecoder(std::unique_ptr<GxSoundLoaderBase> decoder, GxWStringView seekError,
                                      const GxWString& name, int32_t loops, uint32_t priority,
                                      int32_t startMs, uint32_t fadeInMs, int32_t volume, int32_t pan,
                                      int32_t loopMs, bool want3D, const GxVector3* positionSource,
                                      const GxVector3* orientationSource) {
    // On failure the decoder is destroyed with the parameter and m_Decoder stays null.
    if (!m_Buffer.Create(decoder.get(), want3D)) return false;
    // Moving the owner does not move the decoder itself, so the pointer given to Create stays
    // valid.
    m_Decoder = std::move(decoder);
    GxSysWaveFormat format;
    m_Decoder->GetFormat(&format);
    m_TotalFrames = m_Decoder->GetTotalSamples();
    m_Length = m_Decoder->GetLengthMs();
    const uint32_t startFrame = MsToFrames(format.samplesPerSec, startMs);
    uint32_t loopFrame = MsToFrames(format.samplesPerSec, loopMs);
    // A loop point at or past the end falls back to the beginning instead of failing the play: in
    // 96000 frames at 48000 Hz, 500 ms loops to frame 24000, while 2500 ms gives 120000 and
    // becomes 0.
    if (loopFrame >= m_TotalFrames) loopFrame = 0;
    KeepSources(positionSource, orientationSource);
    // A start outside the sound is refused, not moved to 0 as the loop point is.
    if (startFrame >= m_TotalFrames) {
        GxPrintSlightError(seekError, name);
        Stop();
        return false;
    }
    const int32_t initial = BeginPlay(startMs, fadeInMs, volume);
    // Holds the time as asked, even where the loop frame fell back to 0. ClearPlay does not reset
    // it, so it can still be read after a stop.
    m_LoopPosition = loopMs;
    if (m_Buffer.PlayWith(loops, priority, startFrame, loopFrame, initial, pan)) return true;
    // Undoes BeginPlay and drops the decoder when the buffer does not start.
    Stop();
    return false;
}

// The order matters: the buffer is halted and closed while the decoder it was given still exists,
// and the decoder goes last. The result is that of the halt.
bool GxSoundPlayerStream::Stop() {
    const bool stopped = m_Buffer.Stop();
    m_Buffer.Close();
    ClearPlay();
    m_Decoder.reset();
    return stopped;
}
