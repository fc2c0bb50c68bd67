// Ogg Vorbis decoding through libvorbisfile, reading its bytes from a source
// that the caller supplies (the engine's file layer, so packed files decode
// too).
//   GxSysVorbisSource, GxSysVorbisFile
#pragma once

#include <cstdint>
#include <memory>

// Where the compressed bytes come from. Called only by the decoder, on the
// thread that calls it.
class GxSysVorbisSource {
public:
    virtual ~GxSysVorbisSource() = default;
    // Bytes read (0 at the end or on failure).
    virtual size_t Read(void* buffer, size_t bytes) = 0;
    // origin 0 start, 1 current, 2 end; 0 on success, -1 on failure.
    virtual int Seek(int64_t offset, int origin) = 0;
    virtual int64_t Tell() = 0;
    // 0, or -1 when it was not open.
    virtual int Close() = 0;
};

class GxSysVorbisFile {
public:
    GxSysVorbisFile();
    ~GxSysVorbisFile();  // Clear
    GxSysVorbisFile(const GxSysVorbisFile&) = delete;
    GxSysVorbisFile& operator=(const GxSysVorbisFile&) = delete;

    // Reads the headers from the source (not owned; it must live until Clear).
    // False when the bytes are not an Ogg Vorbis stream, or when its set-up
    // header is one the decoder cannot safely decode; the source is then not
    // closed.
    bool Open(GxSysVorbisSource& source);
    bool IsOpen() const;
    bool IsSeekable() const;
    // Of the whole stream; 0 when not open.
    int32_t Channels() const;
    int32_t Rate() const;
    // Frames in the whole stream, negative when unknown.
    int64_t PcmTotal() const;
    // Decodes up to `bytes` of 16-bit signed little-endian interleaved PCM.
    // Bytes given, 0 at the end, negative on a decoding error.
    long Read(char* buffer, int bytes);
    // 0 on success.
    int PcmSeek(int64_t frame);
    int64_t PcmTell() const;
    // Frees the decoder and closes the source through its Close.
    void Clear();

private:
    struct State;
    std::unique_ptr<State> m_State;
};
