/*
 * Plays a sound while its decoder stays open, so the player owns the decoder in m_Decoder and
 * m_Buffer works from a raw pointer to it. Both sources first call Stop, then install a new
 * decoder and go through Start, which creates the buffer, checks the position and begins playback.
 * The buffer must always be let go before the decoder it points to.
 */
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "sound/decode/sound_loader_memory.h"
#include "sound/xaudio2/audio_player.h"

// Expects an open decoder in m_Decoder. If the buffer can't be created the decoder is dropped at
// once.
bool GxAudioPlayerStream::Start(int32_t loopCount, uint32_t operationSet, uint32_t startMs, uint32_t fadeInMs,
                                float volume, int32_t pan, uint32_t loopMs, bool use3D,
                                const GxVector4* position, const GxVector4* front,
                                const GxWString& seekMessage) {
    if (!m_Buffer.Create(m_Decoder.get())) {
        m_Decoder.reset();
        return false;
    }
    TakeSoundShape(*m_Decoder, use3D, position, front);
    const uint32_t startSample = MsToSamples(startMs);
    const uint32_t loopSample = MsToSamples(loopMs);
    if (startSample >= m_TotalSamples) {
        GxPrintSlightError(u"%s", seekMessage);
        return false;  // the decoder stays until the next Stop
    }
    float initial = BeginFade(startMs, fadeInMs, volume);
    // Keeps the requested milliseconds, even where the line below replaces the loop sample by 0.
    m_LoopPosition = loopMs;
    // A loop point at or past the end falls back to the beginning. With 44100 samples at 44100 Hz,
    // 500 ms loops to sample 22050, while 1000 ms gives 44100 and so becomes 0.
    return m_Buffer.Play(loopCount, operationSet, startSample, loopSample < m_TotalSamples ? loopSample : 0,
                         initial, pan);
}

bool GxAudioPlayerStream::PlayFromFile(const GxWString& name, int32_t loopCount, uint32_t operationSet,
                                       uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                       uint32_t loopMs, bool use3D, const GxVector4* position,
                                       const GxVector4* front) {
    // Filling m_Decoder destroys the old decoder, so the buffer has to let go of it first. A
    // failed open therefore still ends the sound that was playing.
    Stop();
    if (!OpenFile(name, m_Decoder)) return false;
    return Start(
        loopCount, operationSet, startMs, fadeInMs, volume, pan, loopMs, use3D, position, front,
        GxFormatString(u"GxAudioPlayerStream::PlayFromFile シーク不可能な位置が指定されました(%s)\n", name));
}

bool GxAudioPlayerStream::PlayFromFile(const GxWString& name, int32_t loopCount, uint32_t operationSet,
                                       uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                       uint32_t loopMs, bool use3D, const GxVector4& position,
                                       const GxVector4& front) {
    // Stop runs between these copies and their use in Start, so the positional case relies on
    // ClearPlayFields leaving both members as they are.
    m_Position = position;
    m_Front = front;
    return PlayFromFile(name, loopCount, operationSet, startMs, fadeInMs, volume, pan, loopMs, use3D,
                        &m_Position, &m_Front);
}

bool GxAudioPlayerStream::PlayFromFile(const std::string& ansiName, int32_t loopCount, uint32_t operationSet,
                                       uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                       uint32_t loopMs, bool use3D, const GxVector4* position,
                                       const GxVector4* front) {
    return PlayFromFile(GxAnsiToWide(ansiName), loopCount, operationSet, startMs, fadeInMs, volume, pan,
                        loopMs, use3D, position, front);
}

bool GxAudioPlayerStream::PlayFromMemory(GxWavData* data, int32_t loopCount, uint32_t operationSet,
                                         uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                         uint32_t loopMs, bool use3D, const GxVector4* position,
                                         const GxVector4* front) {
    Stop();
    // Held locally until Open succeeds, so a failure leaves m_Decoder empty, as Stop left it.
    auto decoder = std::make_unique<GxSoundLoaderMemory>();
    if (!decoder->Open(data)) {
        GxPrintSlightError(u"GxAudioPlayerStream::PlayFromMemory ローダー作成に失敗\n");
        return false;
    }
    m_Decoder = std::move(decoder);
    return Start(loopCount, operationSet, startMs, fadeInMs, volume, pan, loopMs, use3D, position, front,
                 u"GxAudioPlayerStream::PlayFromMemory シーク不可能な位置が指定されました\n");
}

bool GxAudioPlayerStream::PlayFromMemory(GxWavData* data, int32_t loopCount, uint32_t operationSet,
                                         uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                         uint32_t loopMs, bool use3D, const GxVector4& position,
                                         const GxVector4& front) {
    m_Position = position;
    m_Front = front;
    return PlayFromMemory(data, loopCount, operationSet, startMs, fadeInMs, volume, pan, loopMs, use3D,
                          &m_Position, &m_Front);
}

// Also runs at the head of every start, including the first one on a fresh player, so it has to
// work with no buffer or decoder in place. The buffer goes first because it holds a pointer to the
// decoder.
bool GxAudioPlayerStream::Stop() {
    m_Buffer.Reset();
    ClearPlayFields();
    m_Decoder.reset();  // closes it
    return true;
}
