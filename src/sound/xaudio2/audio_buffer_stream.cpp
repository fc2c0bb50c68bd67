/*
 * Streams a sound through one voice from a small ring of read buffers. Create takes the decoder,
 * makes the voice and starts the refill thread; StartStream seeks, queues two pieces and starts
 * the voice. From then on the voice's event wakes ThreadLoop, which calls ReadBuffer for the next
 * piece. Callers and the thread share the decoder, positions and voice under m_Mutex, which must
 * be lockable again by its holder. The decoder is only borrowed, so it has to outlive its use
 * here, until Reset or destruction.
 */
#include "sound/xaudio2/audio_buffer_stream.h"

#include <algorithm>

#include "foundation/log.h"
#include "sound/xaudio2/audio_manager.h"

GxAudioBufferStream::~GxAudioBufferStream() {
    // Reset gives the mutex back before the join. Joining with it held would hang if the thread
    // were waiting for it in ThreadLoop.
    Reset();
    // The quit signal stays set until the thread takes it, also when the
    // thread is refilling at this moment; nothing is released before the join.
    m_Quit.Set();
    m_Thread.Join();
}

bool GxAudioBufferStream::Create(GxSoundLoaderBase* loader) {
    GxMutexScopedLock lock(m_Mutex);
    GxSysAudioEngine* engine = GxAudioGetEngine();
    if (!loader || !loader->IsOpen() || !engine) return false;
    loader->GetFormat(&m_Format);
    m_Loader = loader;
    const uint32_t block = m_Format.blockAlign;
    // For 44100 Hz and 4-byte frames this is 44100 * 4 * 4 / 8 = 88200 bytes.
    m_ReadBufferSize = (m_Format.samplesPerSec * block * 4) >> 3;  // half a second
    // Rounds up to whole frames: 11025 Hz with 2-byte frames gives 11025 bytes, which becomes
    // 11026. A piece ending inside a frame would lose bytes when it is queued.
    if (block && m_ReadBufferSize % block) m_ReadBufferSize += block - m_ReadBufferSize % block;
    m_TotalFigure = m_ReadBufferSize * 8;
    m_DataBytes = loader->GetTotalBytes();
    for (auto& buffer : m_ReadBuffers) {
        if (buffer.size() < m_ReadBufferSize) buffer.resize(m_ReadBufferSize);
    }
    m_Voice = engine->CreateSourceVoice(m_Format, kGxSysAudioMaxFrequencyRatio, &m_Context);
    if (!m_Voice) {
        GxPrintSlightError(u"Error/GxAudio プライマリサウンドバッファのフォーマット設定に失敗しました\n");
        m_Loader = nullptr;
        return false;
    }
    if (!m_Thread.Exists()) {
        if (!m_Thread.Create([this] { ThreadLoop(); }) || !m_Thread.Resume()) {
            GxPrintSlightError(
                u"Error/GxAudioBufferStream::Create ストリーム再生スレッドの作成に失敗しました\n");
            m_Voice.reset();
            m_Loader = nullptr;
            return false;
        }
    }
    return true;
}

bool GxAudioBufferStream::Play(int32_t loopCount, uint32_t operationSet, uint32_t startSample,
                               uint32_t loopStartSample, float volume, int32_t pan) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice) return false;
    // 3.0 stands for an unknown volume. Without it SetVolume could skip the call because the cache
    // still held the same value from an earlier play, although the voice is new.
    m_VolumeCache = 3.0f;
    SetVolume(volume);
    SetPan(pan);
    return StartStream(loopCount, operationSet, startSample, loopStartSample);
}

bool GxAudioBufferStream::StartStream(int32_t loopCount, uint32_t, uint32_t startSample,
                                      uint32_t loopStartSample) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice || !m_Loader || !m_Loader->IsOpen()) return false;
    const uint32_t block = m_Format.blockAlign;
    if (m_Loader->SeekSample(startSample)) {
        m_ReadPosition = startSample * block;
    } else {
        GxPrintSlightError(u"Error/GxAudioBufferStream::Play ストリーミング再生シーク失敗\n");
    }
    m_Loader->SetLoopPos(loopStartSample);
    // The loop bounds are read back from the decoder after the start is set, then turned from
    // frames into bytes to compare with m_ReadPosition.
    m_LoopStart = m_Loader->GetLoopPos() * block;
    m_LoopEnd = m_Loader->GetLoopLimit() * block;
    m_LoopCounter = loopCount;
    // Two pieces are queued before the start, so that the second one plays while the thread, woken
    // by the end of the first, prepares another.
    ReadBuffer();
    ReadBuffer();
    GxSysAudioResult r = m_Voice->Start(0, 0);
    if (r != GxSysAudioError::kOk) {
        GxPrintSlightError(u"Error/GxAudioBufferStream::Play 失敗 %x\n", r);
        return false;
    }
    return true;
}

// Fills one buffer, jumping back to the loop start as often as needed. With 120000 bytes of data,
// a loop start at 35280 and 88200-byte buffers, the first call stops at 88200. The second reads
// the last 31800 bytes, jumps back and reads 56400 more, which leaves the position at 91680.
// Callers must hold m_Mutex.
void GxAudioBufferStream::ReadBuffer() {
    if (m_ReadBufferSize == 0 || !m_Loader) return;
    uint8_t* buffer = m_ReadBuffers[m_NextReadBuffer].data();
    const uint32_t block = m_Format.blockAlign;
    uint32_t total = 0;
    while (total < m_ReadBufferSize) {
        bool looped = false;
        if (m_ReadPosition >= m_DataBytes || m_Loader->IsEndOfData()) {
            if (m_LoopCounter == 0) break;
            if (!m_Loader->SeekSample(block ? m_LoopStart / block : 0)) {
                GxPrintSlightError(u"Error/GxAudioBufferStream::ReadBuffer ストリーミング再生シーク失敗\n");
                break;
            }
            m_ReadPosition = m_LoopStart;
            // Only a positive count goes down, so -1 stays as it is and repeats without end.
            if (m_LoopCounter > 0) --m_LoopCounter;
            looped = true;
        }
        // While passes remain, reading is bounded by the loop end; the last pass may run on to the
        // end of the data.
        const uint32_t limit = m_LoopCounter != 0 ? m_LoopEnd : m_DataBytes;
        const uint32_t want =
            std::min(limit > m_ReadPosition ? limit - m_ReadPosition : 0, m_ReadBufferSize - total);
        uint32_t got = 0;
        if (want == 0 || !m_Loader->Read(buffer + total, want, &got)) break;
        m_ReadPosition += got;
        total += got;
        if (got == 0) {
            // The decoder ended before the size it announced: that is the end
            // of the data; a loop region that gives nothing ends the refill.
            if (looped || m_LoopCounter == 0) break;
            // Moves the position to the end so that the next turn jumps back to the loop start
            // instead of repeating the empty read.
            m_ReadPosition = m_DataBytes;
        }
    }
    // With nothing read, nothing is queued and the same buffer is used next time. The voice then
    // plays out its queue, and IsPlaying turns false.
    if (total == 0) return;
    GxSysAudioPiece piece;
    piece.flags = kGxSysAudioEndOfStream;
    // Cuts an incomplete last frame: 10 bytes with 4-byte frames queue 8.
    piece.bytes = total - total % (block ? block : 1);
    piece.data = buffer;
    if (piece.bytes > 0) m_Voice->SubmitSourceBuffer(piece);  // a refused piece is not reported
    m_NextReadBuffer = (m_NextReadBuffer + 1) % kReadBuffers;
}

void GxAudioBufferStream::ThreadLoop() {
    for (;;) {
        // The result is the index of the event: 0 for quit, 1 for a finished piece. Anything but 1
        // ends the thread. The mutex is not held during the wait, so callers are not blocked.
        if (GxSysWaitAnyEvent({&m_Quit, &m_Context.Event()}, kGxSysWaitInfinite) != 1) return;
        GxMutexScopedLock lock(m_Mutex);
        // A signal can still arrive after Reset has destroyed the voice.
        if (!m_Voice) continue;
        m_Voice->GetState(m_VoiceState);
        // Refilling below three queued pieces leaves at most three in the queue, so with four
        // buffers in turn the one written next is not among those waiting to play.
        if (m_VoiceState.buffersQueued < 3) ReadBuffer();
    }
}

bool GxAudioBufferStream::Stop() {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice) return false;
    SetVolume(0.0f);
    return m_Voice->Stop(0, 0) == GxSysAudioError::kOk;
}

bool GxAudioBufferStream::IsPlaying() {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice) return false;
    m_Voice->GetState(m_VoiceState);
    return m_Voice->IsStarted() && m_VoiceState.buffersQueued > 0;
}

bool GxAudioBufferStream::SetVolume(float volume) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice) return false;
    if (volume == m_VolumeCache) return true;
    if (m_Voice->SetVolume(volume) != GxSysAudioError::kOk) return false;
    // Stored only after success, so a refused volume is tried again by the next call with the same
    // value.
    m_VolumeCache = volume;
    return true;
}

bool GxAudioBufferStream::GetVolume(float* volume) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice) return false;
    m_Voice->GetVolume(*volume);
    return true;
}

bool GxAudioBufferStream::SetPan(int32_t) {
    GxMutexScopedLock lock(m_Mutex);
    return m_Voice != nullptr;
}

bool GxAudioBufferStream::GetPan(int32_t*) {
    GxMutexScopedLock lock(m_Mutex);
    return m_Voice != nullptr;
}

uint32_t GxAudioBufferStream::GetTotalFigure() {
    GxMutexScopedLock lock(m_Mutex);
    return m_TotalFigure;
}

uint32_t GxAudioBufferStream::GetDataBytes() {
    GxMutexScopedLock lock(m_Mutex);
    return m_DataBytes;
}

int32_t GxAudioBufferStream::GetLoopsLeft() {
    GxMutexScopedLock lock(m_Mutex);
    // The count drops when the decoder jumps back, which is ahead of what is heard by the pieces
    // still queued.
    return m_Voice ? m_LoopCounter : 0;
}

void GxAudioBufferStream::Reset() {
    GxMutexScopedLock lock(m_Mutex);
    if (m_Voice) {
        m_Voice->Stop(0, 0);
        // Queued pieces point into m_ReadBuffers, so they are dropped before the voice goes and
        // before a later Create can resize those buffers.
        m_Voice->FlushSourceBuffers();
        m_Voice.reset();
    }
    m_Loader = nullptr;
    // m_NextReadBuffer keeps its value, since a new stream can begin at whichever buffer of the
    // ring comes next.
    m_TotalFigure = m_DataBytes = m_ReadBufferSize = 0;
    m_LoopStart = m_LoopEnd = 0;
    m_LoopCounter = 0;
    m_ReadPosition = 0;
    m_VolumeCache = 3.0f;
    m_Format = GxSysWaveFormat{};
    m_VoiceState = GxSysAudioVoiceState{};
}

bool GxAudioBufferStream::SetOutputMatrix(uint32_t sourceChannels, const float* coefficients) {
    GxMutexScopedLock lock(m_Mutex);
    return m_Voice && m_Voice->SetOutputMatrix(sourceChannels, 2, coefficients) == GxSysAudioError::kOk;
}
