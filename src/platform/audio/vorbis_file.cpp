#include "platform/audio/vorbis_file.h"

#include <vorbis/vorbisfile.h>

struct GxSysVorbisFile::State {
    OggVorbis_File file{};
    bool open = false;
};

namespace {

size_t ReadCallback(void* ptr, size_t size, size_t count, void* source) {
    if (size == 0 || count == 0) return 0;
    return static_cast<GxSysVorbisSource*>(source)->Read(ptr, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
    return static_cast<GxSysVorbisSource*>(source)->Seek(offset, origin);
}

int CloseCallback(void* source) {
    return static_cast<GxSysVorbisSource*>(source)->Close();
}

long TellCallback(void* source) {
    return static_cast<long>(static_cast<GxSysVorbisSource*>(source)->Tell());
}

}  // namespace

GxSysVorbisFile::GxSysVorbisFile() : m_State(std::make_unique<State>()) {}

GxSysVorbisFile::~GxSysVorbisFile() {
    Clear();
}

bool GxSysVorbisFile::Open(GxSysVorbisSource& source) {
    Clear();
    ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
    if (ov_open_callbacks(&source, &m_State->file, nullptr, 0, callbacks) != 0) {
        m_State->file = OggVorbis_File{};
        return false;
    }
    m_State->open = true;
    return true;
}

bool GxSysVorbisFile::IsOpen() const {
    return m_State->open;
}

bool GxSysVorbisFile::IsSeekable() const {
    return m_State->open && ov_seekable(&m_State->file) != 0;
}

int32_t GxSysVorbisFile::Channels() const {
    if (!m_State->open) return 0;
    vorbis_info* info = ov_info(&m_State->file, -1);
    return info ? info->channels : 0;
}

int32_t GxSysVorbisFile::Rate() const {
    if (!m_State->open) return 0;
    vorbis_info* info = ov_info(&m_State->file, -1);
    return info ? static_cast<int32_t>(info->rate) : 0;
}

int64_t GxSysVorbisFile::PcmTotal() const {
    return m_State->open ? ov_pcm_total(&m_State->file, -1) : -1;
}

long GxSysVorbisFile::Read(char* buffer, int bytes) {
    if (!m_State->open) return -1;
    int section = 0;
    return ov_read(&m_State->file, buffer, bytes, 0 /* little-endian */, 2, 1, &section);
}

int GxSysVorbisFile::PcmSeek(int64_t frame) {
    return m_State->open ? ov_pcm_seek(&m_State->file, frame) : -1;
}

int64_t GxSysVorbisFile::PcmTell() const {
    return m_State->open ? ov_pcm_tell(&m_State->file) : -1;
}

void GxSysVorbisFile::Clear() {
    if (!m_State->open) return;
    ov_clear(&m_State->file);
    m_State->open = false;
}
