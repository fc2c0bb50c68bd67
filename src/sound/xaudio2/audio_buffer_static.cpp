/*
 * Decodes a whole sound into memory and plays it through one source voice as a single queued
 * piece. Create has to succeed before Play or Start finds a voice; Play sets volume and pan, then
 * leaves the submission to Start. The piece points into m_Pcm, so that memory must stay in place
 * while a voice can read it. Methods call each other with m_Mutex held, which requires a mutex
 * that the same thread can lock again.
 */
#include "sound/xaudio2/audio_buffer_static.h"

#include "foundation/log.h"
#include "sound/xaudio2/audio_manager.h"

GxAudioBufferStatic::~GxAudioBufferStatic() {
    Release();
}

void GxAudioBufferStatic::Release() {
    GxMutexScopedLock lock(m_Mutex);
    if (m_Voice) m_Voice->Stop();
    // m_Pcm is left as it is, so its memory serves the next Create.
    m_Voice.reset();
    m_DataSize = 0;
    m_Piece = GxSysAudioPiece{};
}

bool GxAudioBufferStatic::Create(GxSoundLoaderBase* loader) {
    GxMutexScopedLock lock(m_Mutex);
    GxSysAudioEngine* engine = GxAudioGetEngine();
    if (!loader || !loader->IsOpen() || !engine) return false;
    // The old voice has to go before m_Pcm is resized, since a resize may move the samples it
    // reads. A call refused by the check above leaves the previous sound usable.
    Release();
    GxSysWaveFormat format;
    loader->GetFormat(&format);
    // The size comes from the file: a decode it cannot hold is refused before
    // anything is allocated.
    uint32_t got = 0;
    bool read = loader->FitsSizeBound();
    if (read) {
        m_DataSize = loader->GetTotalBytes();
        // The memory only grows. After an 8000-byte sound, one of 4000 bytes leaves old data in
        // the second half, which the piece does not cover because its length is m_DataSize.
        if (m_Pcm.size() < m_DataSize) m_Pcm.resize(m_DataSize);
        read = loader->Read(m_Pcm.data(), m_DataSize, &got);
    }
    if (!read) {
        GxPrintSlightError(u"Error/GxAudioBufferStatic::Create ファイルの読み込みに失敗しました\n");
        m_DataSize = 0;
        return false;
    }
    m_Voice = engine->CreateSourceVoice(format, kGxSysAudioMaxFrequencyRatio, nullptr);
    if (!m_Voice) {
        GxPrintSlightError(u"Error/GxAudio プライマリサウンドバッファのフォーマット設定に失敗しました\n");
        m_DataSize = 0;
        return false;
    }
    m_Piece.bytes = m_DataSize;
    m_Piece.data = m_Pcm.data();
    return true;
}

bool GxAudioBufferStatic::Play(int32_t loopCount, uint32_t operationSet, uint32_t startSample, float volume,
                               int32_t pan) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice) return false;
    SetVolume(volume);
    SetPan(pan);
    return Start(loopCount, operationSet, startSample);
}

bool GxAudioBufferStatic::Start(int32_t loopCount, uint32_t operationSet, uint32_t startSample) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice) return false;
    m_LoopCount = loopCount;
    m_Piece.flags = kGxSysAudioEndOfStream;
    // A count of 3 becomes 0 here and plays once, while GetLoopCount still returns the 3 that was
    // asked for.
    m_Piece.loopCount = loopCount == -1 ? kGxSysAudioLoopInfinite : 0;
    m_Piece.playBegin = startSample;
    if (m_Voice->SubmitSourceBuffer(m_Piece) != GxSysAudioError::kOk) {
        // After a refused piece the voice is gone, so Start keeps returning false until Create
        // makes another.
        m_Voice.reset();
        return false;
    }
    GxSysAudioResult r = m_Voice->Start(0, operationSet);
    if (r != GxSysAudioError::kOk) {
        GxPrintSlightError(u"Error/GxAudioBufferStatic::Play 失敗 %x\n", r);
        return false;
    }
    return true;
}

bool GxAudioBufferStatic::Stop() {
    GxMutexScopedLock lock(m_Mutex);
    // A sound that has run to its end has nothing queued, so stopping it then returns false.
    if (!IsPlaying()) return false;
    return m_Voice->Stop(0, 0) == GxSysAudioError::kOk;
}

bool GxAudioBufferStatic::IsPlaying() {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice) return false;
    GxSysAudioVoiceState state;
    m_Voice->GetState(state);
    // The queue is checked too, because a started voice with nothing left in it makes no sound.
    return m_Voice->IsStarted() && state.buffersQueued > 0;
}

bool GxAudioBufferStatic::SetVolume(float volume) {
    GxMutexScopedLock lock(m_Mutex);
    return m_Voice && m_Voice->SetVolume(volume) == GxSysAudioError::kOk;
}

bool GxAudioBufferStatic::GetVolume(float* volume) {
    GxMutexScopedLock lock(m_Mutex);
    if (!m_Voice) return false;
    m_Voice->GetVolume(*volume);
    return true;
}

bool GxAudioBufferStatic::SetPan(int32_t) {
    return true;
}

uint32_t GxAudioBufferStatic::GetDataSize() {
    GxMutexScopedLock lock(m_Mutex);
    return m_DataSize;
}

int32_t GxAudioBufferStatic::GetLoopCount() {
    GxMutexScopedLock lock(m_Mutex);
    return m_Voice ? m_LoopCount : 0;
}

bool GxAudioBufferStatic::SetOutputMatrix(uint32_t sourceChannels, const float* coefficients) {
    GxMutexScopedLock lock(m_Mutex);
    return m_Voice && m_Voice->SetOutputMatrix(sourceChannels, 2, coefficients) == GxSysAudioError::kOk;
}
