// A sound of any length through a ring buffer of about four seconds (16
// segments of a quarter second) that loops without end while a thread of its
// own refills the segment just played from a decoder. It follows loop counts
// and a loop position, pads the end with silence and stops itself once the
// last real sample has been heard. Its positional operations are those of
// GxSoundBuffer3D.
//   GxSoundBufferStream
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/sound_buffer.h"
#include "platform/sys/event.h"
#include "platform/sys/thread.h"
#include "sound/decode/sound_loader.h"
#include "sound/dsound/sound_buffer_3d.h"

class GxSoundBufferStream : public GxSoundBuffer3D {
public:
    static constexpr uint32_t kSegments = 16;

    GxSoundBufferStream();
    ~GxSoundBufferStream();
    GxSoundBufferStream(const GxSoundBufferStream&) = delete;
    GxSoundBufferStream& operator=(const GxSoundBufferStream&) = delete;

    // Makes the buffer for the open decoder's format and starts the stream
    // thread, which waits for the first play. The decoder stays the caller's
    // and must outlive the buffer's use of it (until Close). A buffer still
    // held is closed first. Positional only when asked and the sound is mono.
    bool Create(GxSoundLoaderBase* decoder, bool want3D);
    // Stops, ends the stream thread (waiting for a refill in progress without
    // a time-out), lets go of the buffer and forgets the decoder. Never called
    // while this buffer's lock is held: the thread may be waiting for it.
    void Close();

    // Sets volume and pan afresh (the caches are forgotten), then plays.
    bool PlayWith(int32_t loops, uint32_t priority, uint32_t startFrame, uint32_t loopFrame, int32_t volume,
                  int32_t pan);
    // Fills the whole buffer from `startFrame` and plays it looping. `loops`:
    // 0 stops at the end of the sound, n > 0 plays n more passes from
    // `loopFrame`, a negative count never ends.
    bool Play(int32_t loops, uint32_t priority, uint32_t startFrame, uint32_t loopFrame);
    // Pauses the buffer; the thread stays.
    bool Stop();
    // Never waits for a refill in progress.
    bool IsPlaying();
    // Hundredths of a decibel; a value equal to the last one set is not set again.
    bool SetVolume(int32_t volume);
    bool GetVolume(int32_t* volume);
    bool SetPan(int32_t pan);
    bool GetPan(int32_t* pan);
    uint32_t GetBufferBytes();
    uint32_t GetSegmentBytes();
    // The decoder's whole sound in bytes.
    uint32_t GetTotalBytes();
    int32_t GetRemainingLoops();

    // The event the mixer sets in the middle of each segment. A test that
    // drives the mixer by hand waits on it (GxSysEvent::WaitUntilDrained)
    // until the stream thread has handled every signal.
    GxSysEvent& GetNotifyEvent() { return m_NotifyEvent; }

private:
    // Lets go of the buffer and resets the fields, before a thread exists.
    void ReleaseBuffer();
    void ResetFields();
    bool HasBuffer() const;
    // Sets a volume or pan unless it equals the last one set.
    bool SetCached(int32_t value, int32_t* cache, GxSysAudioResult (GxSysSoundBuffer::*set)(int32_t));
    uint8_t SilenceByte() const { return m_Format.bitsPerSample == 8 ? 0x80 : 0x00; }
    // Play's work under the lock; `closeAfter` asks the caller to close.
    bool PlayLocked(int32_t loops, uint32_t priority, uint32_t startFrame, uint32_t loopFrame,
                    bool* closeAfter);
    // Restores a lost buffer and locks the range (under the lock).
    bool LockRegion(uint32_t offset, uint32_t bytes, void** memory, uint32_t* locked);
    // Decodes into [offset, offset + bytes), looping as the counts say; the
    // rest of the range stays silent.
    bool FillBuffer(uint32_t offset, uint32_t bytes, uint32_t loopFrame, int32_t loops, uint32_t* bytesRead,
                    int32_t* loopsLeft, bool* endReached);
    bool FillSilence(uint32_t offset, uint32_t bytes);
    // kOk when restored (or there is no buffer), 1 when it was not lost, else
    // the failure of the status query.
    GxSysAudioResult RestoreIfLost(bool* restored);
    void ThreadMain();
    // One notification's work: refills the segments played since the last one.
    void Refill();

    GxSysThread m_Thread;
    GxSysEvent m_NotifyEvent;
    GxSysEvent m_QuitEvent;
    std::unique_ptr<GxSysSoundBuffer> m_Buffer;
    GxSoundLoaderBase* m_Decoder = nullptr;
    uint32_t m_BufferBytes = 0;
    GxSysWaveFormat m_Format;
    int32_t m_LastSegment = -1;  // refilled last; -1 = none since the play
    uint32_t m_LastCursor = 0;
    // Since the play: decoded bytes delivered (silence not counted) and the
    // play cursor's advance. 64-bit, so a long stream never wraps them.
    uint64_t m_BytesWritten = 0;
    uint64_t m_BytesPlayed = 0;
    uint32_t m_SegmentBytes = 0;
    bool m_EndOfData = false;
    // Set when the thread stopped the buffer (the sound ended or a refill
    // failed): it refills nothing more until the next play.
    bool m_Finished = false;
    uint32_t m_TotalBytes = 0;
    uint32_t m_LoopFrame = 0;
    uint32_t m_TotalFrames = 0;
    int32_t m_RemainingLoops = 0;
    int32_t m_VolumeCache;
    int32_t m_PanCache;
};
