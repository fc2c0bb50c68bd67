/*
 * Plays a sound from a buffer that is filled before playback begins, so a decoder is needed only
 * while a start is under way. The file and memory overloads open a decoder and meet in Start,
 * which fills m_Buffer, records the sound's shape, checks the start position and begins the fade.
 * Nothing is released when the sound runs out; the next Update, or a call to Stop, does that.
 */
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "sound/decode/sound_loader_memory.h"
#include "sound/xaudio2/audio_player.h"

// Closes the decoder on both the failing and the succeeding path, so callers never close it
// themselves. The shape has to be taken before that Close, while the decoder is still open.
bool GxAudioPlayerStatic::Start(GxSoundLoaderBase& decoder, int32_t loopCount, uint32_t operationSet,
                                uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan, bool use3D,
                                const GxVector4* position, const GxVector4* front,
                                const GxWString& seekMessage) {
    if (!m_Buffer.Create(&decoder)) {
        decoder.Close();
        return false;
    }
    TakeSoundShape(decoder, use3D, position, front);
    const uint32_t startSample = MsToSamples(startMs);
    decoder.Close();
    // The end itself is refused too: in a sound of 44100 samples at 44100 Hz, 1000 ms gives sample
    // 44100, which is one past the last.
    if (startSample >= m_TotalSamples) {
        // The message is passed as an argument because a percent sign in a file name would
        // otherwise be read as a format directive.
        GxPrintSlightError(u"%s", seekMessage);
        return false;
    }
    float initial = BeginFade(startMs, fadeInMs, volume);
    return m_Buffer.Play(loopCount, operationSet, startSample, initial, pan);
}

bool GxAudioPlayerStatic::PlayFromFile(const GxWString& name, int32_t loopCount, uint32_t operationSet,
                                       uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                       bool use3D, const GxVector4* position, const GxVector4* front) {
    std::unique_ptr<GxSoundLoaderBase> decoder;
    if (!OpenFile(name, decoder)) return false;
    return Start(
        *decoder, loopCount, operationSet, startMs, fadeInMs, volume, pan, use3D, position, front,
        GxFormatString(u"GxAudioPlayerStatic::PlayFromFile シーク不可能な位置が指定されました(%s)\n", name));
}

bool GxAudioPlayerStatic::PlayFromFile(const GxWString& name, int32_t loopCount, uint32_t operationSet,
                                       uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                       bool use3D, const GxVector4& position, const GxVector4& front) {
    // The copies live in the player, so the pointers handed on stay valid after the caller's
    // vectors are gone.
    m_Position = position;
    m_Front = front;
    return PlayFromFile(name, loopCount, operationSet, startMs, fadeInMs, volume, pan, use3D, &m_Position,
                        &m_Front);
}

bool GxAudioPlayerStatic::PlayFromFile(const std::string& ansiName, int32_t loopCount, uint32_t operationSet,
                                       uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                       bool use3D, const GxVector4* position, const GxVector4* front) {
    return PlayFromFile(GxAnsiToWide(ansiName), loopCount, operationSet, startMs, fadeInMs, volume, pan,
                        use3D, position, front);
}

bool GxAudioPlayerStatic::PlayFromMemory(GxWavData* data, int32_t loopCount, uint32_t operationSet,
                                         uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                         bool use3D, const GxVector4* position, const GxVector4* front) {
    GxSoundLoaderMemory decoder;
    if (!decoder.Open(data)) {
        GxPrintSlightError(u"GxAudioPlayerStatic::PlayFromMemory ローダー作成に失敗\n");
        return false;
    }
    return Start(decoder, loopCount, operationSet, startMs, fadeInMs, volume, pan, use3D, position, front,
                 u"GxAudioPlayerStatic::PlayFromMemory シーク不可能な位置が指定されました\n");
}

bool GxAudioPlayerStatic::PlayFromMemory(GxWavData* data, int32_t loopCount, uint32_t operationSet,
                                         uint32_t startMs, uint32_t fadeInMs, float volume, int32_t pan,
                                         bool use3D, const GxVector4& position, const GxVector4& front) {
    m_Position = position;
    m_Front = front;
    return PlayFromMemory(data, loopCount, operationSet, startMs, fadeInMs, volume, pan, use3D, &m_Position,
                          &m_Front);
}

bool GxAudioPlayerStatic::Stop() {
    // The result is taken first, since the buffer is released before returning.
    bool stopped = m_Buffer.Stop();
    ClearPlayFields();
    m_Buffer.Release();
    return stopped;
}

bool GxAudioPlayerStatic::Update() {
    if (!IsPlaying()) {
        // The size check lets later updates of an idle player skip the release.
        if (m_Buffer.GetDataSize() > 0) m_Buffer.Release();
        return false;
    }
    return GxAudioPlayerBase::Update();
}
