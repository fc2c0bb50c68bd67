/*
 * Streams a decoder's sound through a looping ring buffer that a thread keeps refilling behind the
 * play cursor. Create makes the ring, sets one notification per segment and starts the thread;
 * Play fills the whole ring and starts it; each notification then wakes the thread for one Refill,
 * which decodes into the segments already played or silences them after the end. Playing state is
 * shared by the caller's thread and the stream thread under m_Mutex, which is taken again by
 * nested calls and so has to be recursive. Close joins the thread and therefore must run without
 * that lock.
 */
#include "sound/dsound/sound_buffer_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/log.h"
#include "platform/sys/clock.h"
#include "sound/dsound/sound_device.h"

namespace {

namespace E = GxSysAudioError;

// DirectSound has no pan control on a 3D buffer, so only the plain set below carries the pan flag
// and SetPan fails on a positional buffer.
constexpr uint32_t kFlags3D = 0x381B8;  // software, 3D, frequency, volume, notify, global, cursor, mute far
constexpr uint32_t kFlagsPlain = 0x581C0;  // pan, volume, notify, global, cursor, deferred placement
// Both marks lie outside the ranges DirectSound accepts (volume -10000 to 0, pan -10000 to 10000),
// so the first real value after a reset never equals the cache and reaches the buffer.
constexpr int32_t kNoVolumeSet = 1;
constexpr int32_t kNoPanSet = 100000;
// A refill writes at most this many segments (one second) per notification.
constexpr int32_t kMaxRefillSegments = 4;

}  // namespace

GxSoundBufferStream::GxSoundBufferStream()
    : GxSoundBuffer3D(
          u"Error/GxSoundBufferStream::SetConeAngle OutAngleはInAngle以上である必要があります\n") {
    // The volume and pan caches have no initial value in the class; they get it here.
    ResetFields();
}

GxSoundBufferStream::~GxSoundBufferStream() {
    // The thread runs on this object's members, so it must have ended before any of them is
    // destroyed.
    Close();
}

// Also false while a buffer is still held but the device has been taken away.
bool GxSoundBufferStream::HasBuffer() const {
    return GxSoundGetDevice() && m_Buffer;
}

void GxSoundBufferStream::ResetFields() {
    Detach3D();
    m_Decoder = nullptr;
    m_BufferBytes = 0;
    m_Format = GxSysWaveFormat{};
    m_LastSegment = -1;
    m_LastCursor = 0;
    m_BytesWritten = 0;
    m_BytesPlayed = 0;
    m_SegmentBytes = 0;
    m_EndOfData = false;
    m_Finished = false;
    m_TotalBytes = 0;
    m_LoopFrame = 0;
    m_TotalFrames = 0;
    m_RemainingLoops = 0;
    m_VolumeCache = kNoVolumeSet;
    m_PanCache = kNoPanSet;
}

void GxSoundBufferStream::ReleaseBuffer() {
    GxMutexScopedLock lock(m_Mutex);
    // Resetting comes first because it detaches the 3D part, which was attached to the buffer
    // freed on the next line.
    ResetFields();
    m_Buffer.reset();
}

void GxSoundBufferStream::Close() {
    // Done without the lock, so the sound stops at once even while a refill holds it.
    if (m_Buffer && GxSoundGetDevice()) m_Buffer->Stop();
    // The quit signal stays set until the thread takes it, also when it is in
    // the middle of a refill now; it is waited for as long as that takes, so
    // nothing it uses goes away under it.
    m_QuitEvent.Set();
    m_Thread.Join();
    // Cleared only after the join: earlier, the thread could miss the signal and the join would
    // never return. Left set, it could end the next thread at its first wait.
    m_QuitEvent.Clear();
    m_NotifyEvent.Clear();
    ReleaseBuffer();
}

bool GxSoundBufferStream::Create(GxSoundLoaderBase* decoder, bool want3D) {
    // Closed before the lock is taken, as the join inside would otherwise wait for a thread that
    // waits for this lock. It also means that a Create refused below has already given up the
    // previous buffer.
    if (m_Buffer || m_Thread.Exists()) Close();
    GxMutexScopedLock lock(m_Mutex);
    GxSysSoundDevice* device = GxSoundGetDevice();
    if (!device || !decoder || !decoder->IsOpen()) return false;

    decoder->GetFormat(&m_Format);
    m_Decoder = decoder;
    const uint32_t block = m_Format.blockAlign;
    // Four seconds divided by 16 segments, in 64 bits so that the product cannot overflow. For
    // 44,100 Hz 16-bit stereo this is 44100 * 4 * 4 / 16 = 44100 bytes.
    uint64_t segment = uint64_t{m_Format.samplesPerSec} * block * 4 / kSegments;
    // Cuts the segment to whole frames, so that no frame is split between two refills. Mono 16-bit
    // at 22,050 Hz gives 11025 bytes, which becomes 11024.
    if (block != 0) segment -= segment % block;
    // The limit keeps the size of all 16 segments together within 32 bits.
    m_SegmentBytes = static_cast<uint32_t>(std::min<uint64_t>(segment, UINT32_MAX / kSegments));
    m_BufferBytes = kSegments * m_SegmentBytes;
    m_TotalBytes = block * decoder->GetTotalSamples();
    const bool is3D = want3D && m_Format.channels < 2;

    GxSysSoundBufferDesc desc;
    desc.flags = is3D ? kFlags3D : kFlagsPlain;
    desc.bytes = m_BufferBytes;
    desc.format = m_Format;
    GxSysAudioResult r = E::kOk;
    m_Buffer = device->CreateBuffer(desc, &r);
    if (!m_Buffer) {
        GxPrintSlightError(u"Error/GxSoundBufferStream::Create セカンダリバッファ作成に失敗しました %x\n", r);
        ReleaseBuffer();
        return false;
    }
    if (is3D && !Attach3D(*m_Buffer)) {
        GxPrintSlightError(
            u"Error/GxSoundBufferStream::Create IDirectSound3DBufferインタフェースの取得に失敗しました\n");
        ReleaseBuffer();
        return false;
    }

    m_NotifyEvent.Clear();
    m_QuitEvent.Clear();
    GxSysSoundNotify positions[kSegments];
    // One signal in the middle of each segment, for 44100-byte segments at 22050, 66150 and so on.
    // By then the cursor has safely left the segment before, which can be rewritten almost a full
    // turn before it is heard again.
    for (uint32_t j = 0; j < kSegments; ++j)
        positions[j] = {m_SegmentBytes / 2 + j * m_SegmentBytes, &m_NotifyEvent};
    // DirectSound takes notification positions only while the buffer is stopped, so this has to
    // come before any play.
    if (m_Buffer->SetNotificationPositions(positions, kSegments) != E::kOk) {
        ReleaseBuffer();
        GxPrintSlightError(
            u"Error/GxSoundBufferStream::Create IDirectSoundNotify通知位置の設定に失敗しました\n");
        return false;
    }

    // The thread may start while this lock is held: it first waits for an event, and none comes
    // from the buffer until it plays.
    if (!m_Thread.Create([this] { ThreadMain(); }) || !m_Thread.Resume()) {
        m_Thread.Join();
        ReleaseBuffer();
        GxPrintSlightError(u"Error/GxSoundBufferStream::Create ストリーム再生スレッドの作成に失敗しました\n");
        return false;
    }
    return true;
}

bool GxSoundBufferStream::PlayWith(int32_t loops, uint32_t priority, uint32_t startFrame, uint32_t loopFrame,
                                   int32_t volume, int32_t pan) {
    {
        // The lock ends with this block, because Play may have to close the buffer and that must
        // happen unlocked.
        GxMutexScopedLock lock(m_Mutex);
        m_VolumeCache = kNoVolumeSet;
        m_PanCache = kNoPanSet;
        SetVolume(volume);
        // The results of both calls are ignored, so a positional buffer, which refuses the pan,
        // still plays.
        SetPan(pan);
    }
    return Play(loops, priority, startFrame, loopFrame);
}

bool GxSoundBufferStream::Play(int32_t loops, uint32_t priority, uint32_t startFrame, uint32_t loopFrame) {
    bool closeAfter = false;
    const bool played = PlayLocked(loops, priority, startFrame, loopFrame, &closeAfter);
    // Closed outside the lock: the stream thread may be waiting for it.
    if (closeAfter) Close();
    return played;
}

bool GxSoundBufferStream::PlayLocked(int32_t loops, uint32_t priority, uint32_t startFrame,
                                     uint32_t loopFrame, bool* closeAfter) {
    GxMutexScopedLock lock(m_Mutex);
    if (!HasBuffer() || !m_Decoder || !m_Decoder->IsOpen()) return false;
    m_Buffer->Stop();
    bool restored = false;
    // A buffer that was not lost gives 1 instead of kOk; that also counts as success, so the test
    // must not compare with kOk.
    if (!GxSysAudioSucceeded(RestoreIfLost(&restored))) {
        GxPrintSlightError(u"Error/GxSoundBufferStream::Play RestoreBufferに失敗\n");
        return false;
    }
    // A failed seek is only logged, and the play goes on.
    if (!m_Decoder->SeekSample(startFrame)) {
        GxPrintSlightError(u"Error/GxSoundBufferStream::Play ストリーミング再生シーク失敗\n");
    }
    // Starts the bookkeeping anew to match the cursor, which is set to 0 below. A notification
    // left over from an earlier play does no harm: near position 0 Refill sees segment 15 as the
    // one before and refills nothing.
    m_LastSegment = -1;
    m_LastCursor = 0;
    m_BytesWritten = 0;
    m_BytesPlayed = 0;
    m_EndOfData = false;
    m_Finished = false;
    m_Decoder->SetLoopPos(loopFrame);
    m_LoopFrame = loopFrame;
    m_TotalFrames = m_Decoder->GetTotalSamples();
    m_RemainingLoops = loops;

    m_Buffer->SetCurrentPosition(0);
    uint32_t read = 0;
    int32_t loopsLeft = loops;
    bool end = false;
    // Fills all 16 segments before the start. A short sound may use up several of its loops in
    // this one call.
    if (!FillBuffer(0, m_BufferBytes, m_LoopFrame, m_RemainingLoops, &read, &loopsLeft, &end)) {
        GxPrintSlightError(u"Error/GxSoundBufferStream::Play FillBuffer失敗\n");
        *closeAfter = true;
        return false;
    }
    m_RemainingLoops = loopsLeft;
    m_EndOfData = end;
    m_BytesWritten += read;
    // The ring loops whatever the loop count is; the end of the sound comes from Refill, which
    // stops the buffer.
    const GxSysAudioResult r = m_Buffer->Play(0, priority, kGxSysSoundPlayLooping);
    if (r != E::kOk) {
        GxPrintSlightError(u"Error/GxSoundBufferStream::Play 失敗 %x\n", r);
        return false;
    }
    return true;
}

bool GxSoundBufferStream::Stop() {
    GxMutexScopedLock lock(m_Mutex);
    return HasBuffer() && m_Buffer->Stop() == E::kOk;
}

// Without the buffer's lock: the status is the mixer's and guarded by it, and
// the buffer itself changes only on the owner's thread, so asking never waits
// for a refill in progress (the main thread polls this every frame).
bool GxSoundBufferStream::IsPlaying() {
    uint32_t status = 0;
    if (!HasBuffer() || m_Buffer->GetStatus(&status) != E::kOk) return false;
    return (status & kGxSysSoundStatusPlaying) != 0;
}

bool GxSoundBufferStream::SetCached(int32_t value, int32_t* cache,
                                    GxSysAudioResult (GxSysSoundBuffer::*set)(int32_t)) {
    GxMutexScopedLock lock(m_Mutex);
    // Checked before the cache, so that a repeated value still fails when the device is gone.
    if (!HasBuffer()) return false;
    if (value == *cache) return true;
    // The cache changes only after a successful set, so a value that was refused is tried again
    // next time.
    if (((*m_Buffer).*set)(value) != E::kOk) return false;
    *cache = value;
    return true;
}

bool GxSoundBufferStream::SetVolume(int32_t volume) {
    return SetCached(volume, &m_VolumeCache, &GxSysSoundBuffer::SetVolume);
}

bool GxSoundBufferStream::GetVolume(int32_t* volume) {
    GxMutexScopedLock lock(m_Mutex);
    return HasBuffer() && m_Buffer->GetVolume(volume) == E::kOk;
}

bool GxSoundBufferStream::SetPan(int32_t pan) {
    return SetCached(pan, &m_PanCache, &GxSysSoundBuffer::SetPan);
}

bool GxSoundBufferStream::GetPan(int32_t* pan) {
    GxMutexScopedLock lock(m_Mutex);
    return HasBuffer() && m_Buffer->GetPan(pan) == E::kOk;
}

uint32_t GxSoundBufferStream::GetBufferBytes() {
    GxMutexScopedLock lock(m_Mutex);
    return m_BufferBytes;
}

uint32_t GxSoundBufferStream::GetSegmentBytes() {
    GxMutexScopedLock lock(m_Mutex);
    return m_SegmentBytes;
}

uint32_t GxSoundBufferStream::GetTotalBytes() {
    GxMutexScopedLock lock(m_Mutex);
    return m_TotalBytes;
}

int32_t GxSoundBufferStream::GetRemainingLoops() {
    GxMutexScopedLock lock(m_Mutex);
    return m_RemainingLoops;
}

// While the restore is refused as still lost, this tries again every 10 ms without a limit, so two
// refusals cost two sleeps. Play, Refill and the fills call it with the lock held, and others wait
// for the lock that long.
GxSysAudioResult GxSoundBufferStream::RestoreIfLost(bool* restored) {
    if (restored) *restored = false;
    if (!m_Buffer) return E::kOk;
    uint32_t status = 0;
    const GxSysAudioResult r = m_Buffer->GetStatus(&status);
    if (r != E::kOk) return r;
    if (!(status & kGxSysSoundStatusBufferLost)) return 1;
    while (m_Buffer->Restore() == E::kBufferLost) GxSysSleepMs(10);
    if (restored) *restored = true;
    return E::kOk;
}

bool GxSoundBufferStream::LockRegion(uint32_t offset, uint32_t bytes, void** memory, uint32_t* locked) {
    bool restored = false;
    if (!GxSysAudioSucceeded(RestoreIfLost(&restored))) {
        GxPrintSlightError(u"Error/GxSoundBufferStream::FillBuffer RestoreBufferに失敗\n");
        return false;
    }
    // One pointer is enough because no caller asks for a range across the end of the ring: it is
    // either the whole ring from 0 or one whole segment.
    if (m_Buffer->Lock(offset, bytes, memory, locked) != E::kOk) {
        GxPrintSlightError(u"Error/GxSoundBufferStream::FillBuffer Lockに失敗\n");
        return false;
    }
    return true;
}

// Works on its own copy of the loop count and hands results back through the pointers, so the
// caller can leave its fields alone when the call fails.
bool GxSoundBufferStream::FillBuffer(uint32_t offset, uint32_t bytes, uint32_t loopFrame, int32_t loops,
                                     uint32_t* bytesRead, int32_t* loopsLeft, bool* endReached) {
    GxMutexScopedLock lock(m_Mutex);
    *bytesRead = 0;
    *loopsLeft = loops;
    *endReached = false;
    if (!HasBuffer() || !m_Decoder) return false;
    void* memory = nullptr;
    uint32_t locked = 0;
    if (!LockRegion(offset, bytes, &memory, &locked)) return false;
    auto* region = static_cast<uint8_t*>(memory);
    // Silence goes in first, so whatever the decoder leaves unfilled is silent instead of
    // repeating the previous turn.
    std::memset(region, SilenceByte(), locked);
    uint32_t filled = 0;
    if (!m_Decoder->Read(region, locked, &filled)) {
        // The region must be unlocked on this path too, before the failure is reported.
        m_Buffer->Unlock(memory, locked);
        GxPrintSlightError(u"Error/GxSoundBufferStream::FillBuffer Readに失敗\n");
        return false;
    }
    *bytesRead += filled;

    if (filled == locked) {
        // Full: at the very end of the sound the next pass starts now.
        if (m_Decoder->IsEndOfData()) {
            if (loops != 0) {
                if (!m_Decoder->SeekSample(loopFrame)) {
                    GxPrintSlightError(u"Error/GxSoundBufferStream::FillBuffer Seek(3)に失敗\n");
                }
                // A negative count is never lowered, which is what makes it endless.
                if (loops > 0) --loops;
            } else {
                *endReached = true;
            }
        }
    } else if (loops == 0) {
        *endReached = true;  // the rest stays silent
    } else {
        // Fills the rest with further passes. With 3,000 frames, loop frame 1,000 and two loops, a
        // play puts 3000 + 2000 + 2000 frames into the ring and leaves the loop with a count of 0.
        // The end is not reported then; the next fill comes up short with no loops left and
        // reports it.
        while (loops != 0) {
            // Asked before the seek, which moves the decoder away from the end. A read that fell
            // short elsewhere does not use up a loop.
            const bool atEnd = m_Decoder->IsEndOfData();
            if (!m_Decoder->SeekSample(loopFrame)) {
                GxPrintSlightError(u"Error/GxSoundBufferStream::FillBuffer Seek(2)に失敗\n");
                break;
            }
            if (atEnd && loops > 0) --loops;
            uint32_t more = 0;
            // Unlike the first read, a failure here does not fail the call: what has been decoded
            // stays and the rest remains silent.
            if (!m_Decoder->Read(region + filled, locked - filled, &more)) {
                GxPrintSlightError(u"Error/GxSoundBufferStream::FillBuffer Read(2)に失敗\n");
                break;
            }
            *bytesRead += more;
            filled += more;
            // Without the test for 0, a loop position with nothing after it would keep an endless
            // sound in this loop forever.
            if (more == 0 || filled == locked) break;
        }
    }
    m_Buffer->Unlock(memory, locked);
    *loopsLeft = loops;
    return true;
}

// Overwrites segments after the end of the sound, so the ring does not replay old data while the
// last samples are heard. The bytes are not counted as written, which lets Refill recognise the
// end.
bool GxSoundBufferStream::FillSilence(uint32_t offset, uint32_t bytes) {
    GxMutexScopedLock lock(m_Mutex);
    if (!HasBuffer()) return false;
    void* memory = nullptr;
    uint32_t locked = 0;
    if (!LockRegion(offset, bytes, &memory, &locked)) return false;
    std::memset(memory, SilenceByte(), locked);
    m_Buffer->Unlock(memory, locked);
    return true;
}

void GxSoundBufferStream::ThreadMain() {
    for (;;) {
        // The quit signal first: a close never waits for a refill it does not need.
        const int32_t which = GxSysWaitAnyEvent({&m_QuitEvent, &m_NotifyEvent}, kGxSysWaitInfinite);
        // 1 is the place of the notify event in the list; the quit signal or any other result ends
        // the thread.
        if (which != 1) return;
        Refill();
    }
}

// Works from the cursor instead of counting signals, since several notifications may have come
// together while the thread was busy.
void GxSoundBufferStream::Refill() {
    // The whole step holds the lock, so a play on the main thread never meets
    // a half-done refill.
    GxMutexScopedLock lock(m_Mutex);
    if (m_Finished || !m_Buffer) return;
    uint32_t status = 0;
    if (m_Buffer->GetStatus(&status) != E::kOk || !(status & kGxSysSoundStatusPlaying)) return;
    bool restored = false;
    if (!GxSysAudioSucceeded(RestoreIfLost(&restored))) {
        m_Buffer->Stop();
        m_Finished = true;
        return;
    }
    uint32_t cursor = 0;
    if (m_Buffer->GetCurrentPosition(&cursor, nullptr) != E::kOk) return;
    // Adds the cursor's advance, also across the end of the ring: with 705600 bytes, from 683550
    // to 22050 is 705600 + 22050 - 683550 = 44100. This holds as long as less than a full turn
    // lies between two calls.
    m_BytesPlayed += cursor >= m_LastCursor ? cursor - m_LastCursor : m_BufferBytes + cursor - m_LastCursor;
    m_LastCursor = cursor;

    // The segment before the one playing now.
    constexpr int32_t kRing = static_cast<int32_t>(kSegments);
    // Adding 15 modulo 16 steps back by one without going negative: a cursor in segment 1 gives 0,
    // one in segment 0 gives 15.
    const int32_t segment = static_cast<int32_t>(cursor / m_SegmentBytes + kSegments - 1) % kRing;
    int32_t count = 0;
    if (m_LastSegment == -1) {
        // Right after a play the whole buffer is fresh: refilling starts once
        // segment 0 has been played.
        if (segment == 0) {
            count = 1;
            m_LastSegment = 0;
        }
    } else {
        // The number of segments played since the last refill, across the wrap: from 15 to 0 is
        // -15 + 16 = 1. A second signal within the same segment gives 0 and does nothing.
        count = segment - m_LastSegment;
        if (count < 0) count += kRing;
        m_LastSegment = segment;
    }
    // After a long delay only the newest segments are refilled. From segment 1 to 6 the count is
    // 5, cut to 4, so 3 to 6 are written and 2 keeps its old data.
    count = std::min(count, kMaxRefillSegments);

    for (int32_t k = 0; k < count; ++k) {
        // Goes from the oldest segment to the newest, as the decoder delivers in order. For
        // segment 1 and a count of 4 the indexes are 14, 15, 0 and 1; adding the ring size keeps
        // the remainder from going negative.
        const auto index = static_cast<uint32_t>((segment - count + 1 + k + kRing) % kRing);
        const uint32_t offset = index * m_SegmentBytes;
        bool filled = false;
        if (m_EndOfData) {
            filled = FillSilence(offset, m_SegmentBytes);
        } else {
            uint32_t read = 0;
            int32_t loopsLeft = m_RemainingLoops;
            bool end = false;
            filled =
                FillBuffer(offset, m_SegmentBytes, m_LoopFrame, m_RemainingLoops, &read, &loopsLeft, &end);
            if (filled) {
                // Taken over only after a successful fill. An end found here makes the remaining
                // segments of this same loop silent.
                m_RemainingLoops = loopsLeft;
                m_EndOfData = end;
                m_BytesWritten += read;
            }
        }
        if (!filled) {
            // Only stops and marks the stream as finished. Close is not possible here, as the
            // thread would wait for its own end.
            m_Buffer->Stop();
            m_Finished = true;
            return;
        }
    }
    // Once the cursor has passed the last real sample, the sound is over.
    if (m_EndOfData && m_BytesPlayed > m_BytesWritten) {
        // A stereo 16-bit sound of 25,357 frames has 101428 bytes. In the middle of segment 1 only
        // 66150 have been played, so it goes on; in the middle of segment 2 it is 110250, and the
        // buffer stops.
        m_Buffer->Stop();
        m_Finished = true;
    }
}
