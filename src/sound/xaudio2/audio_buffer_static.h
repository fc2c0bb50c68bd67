// A whole sound decoded into memory and played by one voice of the voice
// engine, once or without end.
//   GxAudioBufferStatic
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/object_base.h"
#include "platform/audio/voice.h"
#include "sound/decode/sound_loader.h"

class GxAudioBufferStatic {
public:
    GxAudioBufferStatic() = default;
    virtual ~GxAudioBufferStatic();
    GxAudioBufferStatic(const GxAudioBufferStatic&) = delete;
    GxAudioBufferStatic& operator=(const GxAudioBufferStatic&) = delete;

    // Stops and destroys the voice; the data size and the piece become 0.
    void Release();
    // Decodes the whole sound of an open decoder and makes a voice for it.
    bool Create(GxSoundLoaderBase* loader);
    bool Play(int32_t loopCount, uint32_t operationSet, uint32_t startSample, float volume, int32_t pan);
    // Loops the whole sound without end for -1; any other count plays once.
    bool Start(int32_t loopCount, uint32_t operationSet, uint32_t startSample);
    // Stops a playing voice; false when it was not playing or refused.
    bool Stop();
    // Started, with its piece still queued.
    bool IsPlaying();
    bool SetVolume(float volume);
    bool GetVolume(float* volume);
    bool SetPan(int32_t pan);
    uint32_t GetDataSize();
    int32_t GetLoopCount();
    // Routes the source channels to the two output channels (positional sound).
    bool SetOutputMatrix(uint32_t sourceChannels, const float* coefficients);

private:
    GxMutex m_Mutex;
    uint32_t m_DataSize = 0;
    std::unique_ptr<GxSysAudioSourceVoice> m_Voice;
    GxSysAudioPiece m_Piece;
    std::vector<uint8_t> m_Pcm;
    int32_t m_LoopCount = 0;
};
