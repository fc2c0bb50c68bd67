/*
 * Plays a sound that is loaded whole into one device buffer. Create and CreateRange work out a
 * byte count and pass it to Fill, which replaces the old buffer, makes the new one, attaches the
 * positional part if wanted and reads the PCM into locked memory. The decoder is only borrowed and
 * is not closed here. Playback calls then go straight to the buffer and fail when there is no
 * buffer or no device. The re-entrant lock lets public methods call each other while holding it.
 */
#include "sound/dsound/sound_buffer_static.h"

#include <cstring>

#include "foundation/log.h"
#include "sound/dsound/sound_device.h"

namespace {

constexpr uint32_t kFlags3D = 0x381B8;  // software, 3D, frequency, volume, notify, global, cursor, mute far
constexpr uint32_t kFlagsPlain =
    0x581E0;  // frequency, pan, volume, notify, global, cursor, deferred placement
// Upper limit for one buffer, 268,435,455 bytes; larger requests are refused before the device is
// asked.
constexpr uint64_t kMaxBufferBytes = 0x0FFFFFFF;

}  // namespace

GxSoundBufferStatic::GxSoundBufferStatic()
    : GxSoundBuffer3D(
          u"Error/GxSoundBufferStatic::::SetConeAngle OutAngleはInAngle以上である必要があります\n") {}

// The mutex belongs to the base class, so it is still alive when this lock lets go.
GxSoundBufferStatic::~GxSoundBufferStatic() {
    GxMutexScopedLock lock(m_Mutex);
    ReleaseBuffer();
}

bool GxSoundBufferStatic::HasBuffer() const {
    return GxSoundGetDevice() && m_Buffer;
}

// Detach3D comes before the reset because the base holds a plain pointer to this buffer. Stop is
// skipped when the device is gone. Calling this with no buffer is harmless, which lets Fill use it
// for every cleanup.
void GxSoundBufferStatic::ReleaseBuffer() {
    GxMutexScopedLock lock(m_Mutex);
    if (m_Buffer && GxSoundGetDevice()) m_Buffer->Stop();
    Detach3D();
    m_Buffer.reset();
    m_DataBytes = 0;
    m_Format = GxSysWaveFormat{};
}

// Makes the buffer for `bytes` of the decoder's sound and reads them into it,
// from `*seekTo` when given.
bool GxSoundBufferStatic::Fill(GxSoundLoaderBase* decoder, bool want3D, uint64_t bytes,
                               const uint32_t* seekTo) {
    // The caller holds the lock and has already checked the decoder and the device.
    GxSysSoundDevice* device = GxSoundGetDevice();
    ReleaseBuffer();
    decoder->GetFormat(&m_Format);
    // Only mono sounds become positional. A stereo sound with want3D set still loads, but as a
    // plain buffer whose 3D setters answer false.
    const bool is3D = want3D && m_Format.channels < 2;

    GxSysSoundBufferDesc desc;
    desc.flags = is3D ? kFlags3D : kFlagsPlain;
    // This may cut off high bits, but the 64-bit value is tested below before the descriptor is
    // used.
    desc.bytes = static_cast<uint32_t>(bytes);
    desc.format = m_Format;
    // The size comes from the file: it is checked before anything is made.
    if (bytes <= kMaxBufferBytes && decoder->FitsSizeBound()) m_Buffer = device->CreateBuffer(desc);
    if (!m_Buffer) {
        GxPrintSlightError(u"Error/GxSoundBufferStatic::Create セカンダリバッファ作成に失敗しました\n");
        m_Format = GxSysWaveFormat{};
        return false;
    }
    m_DataBytes = desc.bytes;
    if (is3D && !Attach3D(*m_Buffer)) {
        GxPrintSlightError(
            u"Error/GxSoundBufferStream::Create IDirectSound3DBufferインタフェースの取得に失敗しました\n");
        ReleaseBuffer();
        return false;
    }

    void* memory = nullptr;
    uint32_t locked = 0;
    if (m_Buffer->Lock(0, m_DataBytes, &memory, &locked) != GxSysAudioError::kOk) {
        GxPrintSlightError(u"Error/GxSoundBufferStatic::Create セカンダリバッファのロックに失敗しました\n");
        ReleaseBuffer();
        return false;
    }
    // Without a start frame, reading begins wherever the decoder stands, so Create expects one
    // positioned at its beginning.
    if (seekTo) decoder->SeekSample(*seekTo);
    uint32_t got = 0;
    if (!decoder->Read(memory, locked, &got)) {
        GxPrintSlightError(u"Error/GxSoundBufferStatic::Create ファイルの読み込みに失敗しました\n");
        // Silence is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones. The memory must
        // be unlocked before the buffer is released.
        std::memset(memory, m_Format.bitsPerSample == 8 ? 0x80 : 0, locked);
        m_Buffer->Unlock(memory, locked);
        ReleaseBuffer();
        return false;
    }
    m_Buffer->Unlock(memory, locked);
    return true;
}

bool GxSoundBufferStatic::Create(GxSoundLoaderBase* decoder, bool want3D) {
    GxMutexScopedLock lock(m_Mutex);
    if (!decoder || !decoder->IsOpen() || !GxSoundGetDevice()) return false;
    GxSysWaveFormat f;
    decoder->GetFormat(&f);
    return Fill(decoder, want3D, uint64_t{decoder->GetTotalSamples()} * f.blockAlign, nullptr);
}

bool GxSoundBufferStatic::CreateRange(GxSoundLoaderBase* decoder, bool want3D, uint32_t start,
                                      uint32_t count) {
    GxMutexScopedLock lock(m_Mutex);
    if (!decoder || !decoder->IsOpen() || !GxSoundGetDevice()) return false;
    const uint32_t total = decoder->GetTotalSamples();
    if (total < start) return false;
    // The sum is 64-bit so a huge count cannot wrap. With 1000 frames in total, start 900 and
    // count 200 give 1100, and count becomes 100. A start equal to the total leaves 0 and is
    // refused below.
    if (uint64_t{start} + count >= total) count = total - start;
    if (count == 0) return false;
    GxSysWaveFormat f;
    decoder->GetFormat(&f);
    return Fill(decoder, want3D, uint64_t{count} * f.blockAlign, &start);
}

// Holding the lock across all three calls keeps other threads from changing volume or pan before
// the start. A refused volume or pan does not prevent playing.
bool GxSoundBufferStatic::PlayWith(int32_t loops, uint32_t priority, uint32_t startFrame, int32_t volume,
                                   int32_t pan) {
    GxMutexScopedLock lock(m_Mutex);
    SetVolume(volume);
    SetPan(pan);
    return Play(loops, priority, startFrame);
}

bool GxSoundBufferStatic::Play(int32_t loops, uint32_t priority, uint32_t startFrame) {
    GxMutexScopedLock lock(m_Mutex);
    if (!HasBuffer()) return false;
    m_Buffer->Stop();
    m_LoopCount = loops;
    // Positions are in bytes: frame 1000 with a block of 4 starts at byte 4000.
    m_Buffer->SetCurrentPosition(static_cast<uint32_t>(uint64_t{startFrame} * m_Format.blockAlign));
    // Only -1 makes the buffer loop. Any other count is kept for GetLoopCount and starts a single
    // pass.
    GxSysAudioResult r = m_Buffer->Play(0, priority, loops == -1 ? kGxSysSoundPlayLooping : 0);
    if (r != GxSysAudioError::kOk) {
        GxPrintSlightError(u"Error/GxSoundBufferStatic::Play 失敗 %x\n", r);
        return false;
    }
    return true;
}

bool GxSoundBufferStatic::Stop() {
    GxMutexScopedLock lock(m_Mutex);
    return HasBuffer() && m_Buffer->Stop() == GxSysAudioError::kOk;
}

bool GxSoundBufferStatic::IsPlaying() {
    GxMutexScopedLock lock(m_Mutex);
    uint32_t status = 0;
    if (!HasBuffer() || m_Buffer->GetStatus(&status) != GxSysAudioError::kOk) return false;
    // Either status bit counts as playing.
    return (status & (kGxSysSoundStatusPlaying | kGxSysSoundStatusLooping)) != 0;
}

bool GxSoundBufferStatic::SetVolume(int32_t volume) {
    GxMutexScopedLock lock(m_Mutex);
    return HasBuffer() && m_Buffer->SetVolume(volume) == GxSysAudioError::kOk;
}

bool GxSoundBufferStatic::GetVolume(int32_t* volume) {
    GxMutexScopedLock lock(m_Mutex);
    return HasBuffer() && m_Buffer->GetVolume(volume) == GxSysAudioError::kOk;
}

bool GxSoundBufferStatic::SetPan(int32_t pan) {
    GxMutexScopedLock lock(m_Mutex);
    return HasBuffer() && m_Buffer->SetPan(pan) == GxSysAudioError::kOk;
}

bool GxSoundBufferStatic::GetPan(int32_t* pan) {
    GxMutexScopedLock lock(m_Mutex);
    return HasBuffer() && m_Buffer->GetPan(pan) == GxSysAudioError::kOk;
}

uint32_t GxSoundBufferStatic::GetBufferBytes() {
    GxMutexScopedLock lock(m_Mutex);
    return m_DataBytes;
}

int32_t GxSoundBufferStatic::GetLoopCount() {
    GxMutexScopedLock lock(m_Mutex);
    // Reports 0 without a buffer, because releasing one does not clear the stored count.
    return m_Buffer ? m_LoopCount : 0;
}
