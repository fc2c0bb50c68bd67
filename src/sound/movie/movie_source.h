// Where a movie's bytes come from: a paced byte stream over a file of the
// engine's file layer (so movies may lie in packs), and the reader that hands
// the media layer positioned reads of it.
//   GxMovieSourceFilterFile, GxMovieReader
#pragma once

#include <cstdint>

#include "foundation/file_handle.h"
#include "foundation/object_base.h"
#include "platform/media/media_types.h"
#include "platform/sys/wide_string.h"

// A byte stream over one file. Reading may advance at most `dataRate` bytes
// per millisecond since the stream was made; the largest rate reads at once.
class GxMovieSourceFilterFile {
public:
    static constexpr uint32_t kNoPacing = 0xFFFFFFFFu;

    GxMovieSourceFilterFile(const GxWString& fileName, uint32_t dataRate);
    ~GxMovieSourceFilterFile();
    GxMovieSourceFilterFile(const GxMovieSourceFilterFile&) = delete;
    GxMovieSourceFilterFile& operator=(const GxMovieSourceFilterFile&) = delete;

    bool IsOpen() const { return m_File.IsOpen(); }
    // kFalse when the file is not open, the position is negative or beyond the
    // file, or the seek fails.
    GxSysMediaResult SetPointer(int64_t position);
    // Reads at most to the end of the file, waiting first while the pacing
    // asks for it; *read the bytes read. kFalse when the file layer fails.
    GxSysMediaResult Read(void* buffer, uint32_t count, bool aligned, uint32_t* read);
    // The file's size; *available (may be null) what the pacing has let through.
    uint64_t Size(uint64_t* available);
    uint32_t Alignment() const { return 1; }
    void Lock() { m_Lock.Lock(); }
    void Unlock() { m_Lock.Unlock(); }

    // Milliseconds to wait until the pacing lets the stream reach `end`.
    uint32_t PacingWaitMs(uint64_t end);

private:
    GxMutex m_Lock;
    GxFileHandle m_File;
    uint64_t m_Position = 0;
    uint32_t m_DataRate;
    uint32_t m_CreationTime;
};

// The media layer's input for one movie: the stream's bytes under the media
// type the player chose (a stream of the container subtype of the extension).
// A read past the end is cut at the end; a read that comes back short inside
// the file is an error.
class GxMovieReader : public GxSysMediaByteSource {
public:
    GxMovieReader(GxMovieSourceFilterFile* stream, const GxSysMediaType& mediaType);

    const GxSysMediaType& GetMediaType() const { return m_MediaType; }
    // The stream's total size and what is available now.
    void Length(int64_t* total, int64_t* available);

    uint64_t GetSize() override;
    GxSysMediaResult ReadAt(uint64_t position, uint32_t count, void* buffer, uint32_t* read) override;

private:
    GxMovieSourceFilterFile* m_Stream;
    GxSysMediaType m_MediaType;
};
