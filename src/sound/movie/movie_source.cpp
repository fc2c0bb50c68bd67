/*
 * Paces a movie file's bytes against the time since the stream was made, and turns positioned
 * reads into a seek plus a sequential read. GxMovieReader::ReadAt holds the stream's lock over
 * both steps, so no other positioned read can move the shared position in between. SetPointer and
 * Read take the same lock again inside it, so GxMutex must let one thread lock repeatedly.
 */
#include "sound/movie/movie_source.h"

#include <algorithm>

#include "platform/sys/clock.h"

// A rate of 0 becomes 1 because PacingWaitMs divides by it. A failed open shows only through
// IsOpen().
GxMovieSourceFilterFile::GxMovieSourceFilterFile(const GxWString& fileName, uint32_t dataRate)
    : m_DataRate(dataRate == 0 ? 1 : dataRate), m_CreationTime(GxSysTimeMs()) {
    GxFileOpen(m_File, fileName);
}

GxMovieSourceFilterFile::~GxMovieSourceFilterFile() {
    GxFileClose(m_File);
}

GxSysMediaResult GxMovieSourceFilterFile::SetPointer(int64_t position) {
    GxMutexScopedLock guard(m_Lock);
    // A position equal to the size passes; a read from there is cut to nothing.
    if (!m_File.IsOpen() || position < 0 || position > int64_t{m_File.GetSize()} ||
        !GxFileSeek(m_File, position, 0)) {
        return GxSysMediaError::kFalse;
    }
    m_Position = static_cast<uint64_t>(position);
    return GxSysMediaError::kOk;
}

// The wait depends on the end offset, not on the bytes asked for: at 10 bytes per millisecond, end
// 100 is due at 10 ms, so after 5 ms the wait is 5.
uint32_t GxMovieSourceFilterFile::PacingWaitMs(uint64_t end) {
    const uint64_t target = end / m_DataRate;
    // Cutting the difference to 32 bits keeps it right over a clock wrap: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    const uint64_t elapsed = static_cast<uint32_t>(GxSysTimeMs() - m_CreationTime);
    return target > elapsed ? static_cast<uint32_t>(std::min<uint64_t>(target - elapsed, 0xFFFFFFFFu)) : 0;
}

GxSysMediaResult GxMovieSourceFilterFile::Read(void* buffer, uint32_t count, bool, uint32_t* read) {
    uint64_t end;
    {
        GxMutexScopedLock guard(m_Lock);
        const uint64_t size = m_File.GetSize();
        // Size 100, position 40 and count 200 give 60; a position past the size gives 0 instead of
        // an underflow.
        count = static_cast<uint32_t>(std::min<uint64_t>(count, m_Position < size ? size - m_Position : 0));
        end = m_Position + count;
    }
    // The pacing waits without the stream's lock held.
    if (const uint32_t wait = PacingWaitMs(end)) GxSysSleepMs(wait);
    GxMutexScopedLock guard(m_Lock);
    if (read) *read = 0;
    if (!m_File.IsOpen()) return GxSysMediaError::kFalse;
    const uint32_t got = GxFileRead(buffer, count, m_File);
    // Advances by what really arrived, so a short read leaves the position in step with the file.
    m_Position += got;
    if (read) *read = got;
    return got == count ? GxSysMediaError::kOk : GxSysMediaError::kFalse;
}

uint64_t GxMovieSourceFilterFile::Size(uint64_t* available) {
    GxMutexScopedLock guard(m_Lock);
    const uint64_t size = m_File.GetSize();
    if (available) {
        const uint64_t elapsed = static_cast<uint32_t>(GxSysTimeMs() - m_CreationTime);
        *available = std::min(elapsed * m_DataRate, size);
    }
    return size;
}

// ---- the reader ----------------------------------------------------------------------

GxMovieReader::GxMovieReader(GxMovieSourceFilterFile* stream, const GxSysMediaType& mediaType)
    : m_Stream(stream), m_MediaType(mediaType) {}

void GxMovieReader::Length(int64_t* total, int64_t* available) {
    uint64_t now = 0;
    const uint64_t size = m_Stream->Size(&now);
    if (total) *total = static_cast<int64_t>(size);
    if (available) *available = static_cast<int64_t>(now);
}

uint64_t GxMovieReader::GetSize() {
    return m_Stream->Size(nullptr);
}

GxSysMediaResult GxMovieReader::ReadAt(uint64_t position, uint32_t count, void* buffer, uint32_t* read) {
    if (!buffer || !read) return GxSysMediaError::kPointer;
    *read = 0;
    const uint64_t total = m_Stream->Size(nullptr);
    if (position >= total) return GxSysMediaError::kOk;
    count = static_cast<uint32_t>(std::min<uint64_t>(count, total - position));
    // Waiting before the lock is taken normally leaves Read nothing to wait for; a sleep in there
    // would keep the lock from everyone else.
    if (const uint32_t wait = m_Stream->PacingWaitMs(position + count)) GxSysSleepMs(wait);
    // One positioned read at a time.
    m_Stream->Lock();
    GxSysMediaResult result = m_Stream->SetPointer(static_cast<int64_t>(position));
    if (result == GxSysMediaError::kOk) result = m_Stream->Read(buffer, count, true, read);
    m_Stream->Unlock();
    if (result != GxSysMediaError::kOk) return GxSysMediaError::kFail;  // short inside the file
    return GxSysMediaError::kOk;
}
