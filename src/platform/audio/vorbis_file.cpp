#include "platform/audio/vorbis_file.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>
#include <vector>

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

// ---- The header check before libvorbisfile sees a stream ----

// Reads the setup header's bits. read(n) answers -1 once the packet runs out.
class SetupBits {
public:
    SetupBits(unsigned char* data, long bytes) { oggpack_readinit(&m_Pack, data, bytes); }
    long Read(int bits) { return oggpack_read(&m_Pack, bits); }
    // Skips `bits` bits (any count); false when the packet is shorter.
    bool Skip(uint64_t bits) {
        if (bits > static_cast<uint64_t>(m_Pack.storage) * 8) return false;
        while (bits > 0) {
            const int step = bits > 32 ? 32 : static_cast<int>(bits);
            if (Read(step) < 0) return false;
            bits -= static_cast<uint64_t>(step);
        }
        return true;
    }

private:
    oggpack_buffer m_Pack;
};

int BitLength(uint64_t v) {
    int bits = 0;
    for (; v != 0; v >>= 1) ++bits;
    return bits;
}

// Whether r^dimensions <= entries.
bool PowerFits(uint64_t r, uint64_t dimensions, uint64_t entries) {
    uint64_t power = 1;
    for (uint64_t d = 0; d < dimensions; ++d) {
        power *= r;
        if (power > entries) return false;
        if (r <= 1) break;
    }
    return true;
}

// The largest r with r^dimensions <= entries (dimensions above 0).
uint64_t LatticeValues(uint64_t entries, uint64_t dimensions) {
    auto r =
        static_cast<uint64_t>(std::pow(static_cast<double>(entries), 1.0 / static_cast<double>(dimensions)));
    while (r > 0 && !PowerFits(r, dimensions, entries)) --r;
    while (PowerFits(r + 1, dimensions, entries)) ++r;
    return r;
}

// The codewords of a book as the decoder assigns them from their lengths, in
// entry order: each takes the leftmost free node of its length. The lengths
// must fill the tree exactly (a single codeword of length 1 excepted).
class CodeTree {
public:
    void Add(int length) {
        ++m_Used;
        uint32_t entry = m_Marker[length];
        if (length < 32 && (entry >> length) != 0) m_Overfull = true;
        // The next shorter free node moves on; the longer ones below it follow.
        for (int j = length; j > 0; --j) {
            if (m_Marker[j] & 1) {
                m_Marker[j] = j == 1 ? m_Marker[1] + 1 : m_Marker[j - 1] << 1;
                break;
            }
            ++m_Marker[j];
        }
        for (int j = length + 1; j < 33 && (m_Marker[j] >> 1) == entry; ++j) {
            entry = m_Marker[j];
            m_Marker[j] = m_Marker[j - 1] << 1;
        }
    }
    bool IsWhole() const {
        if (m_Overfull) return false;
        if (m_Used == 0 || (m_Used == 1 && m_Marker[2] == 2)) return true;
        for (int i = 1; i < 33; ++i) {
            if (m_Marker[i] & (0xFFFFFFFFu >> (32 - i))) return false;
        }
        return true;
    }

private:
    uint32_t m_Marker[33] = {};
    uint64_t m_Used = 0;
    bool m_Overfull = false;
};

// One codebook; its dimension count goes to `dimensions`. False also for a
// book whose codeword lengths do not fill its tree: libvorbis 1.3.7 then fails
// to build it, and libvorbisfile, trying again on the next read, decodes with
// that book and the ones after it left empty (a division by their zero
// dimensions in the residue decoder).
bool SkipCodebook(SetupBits& bits, long* dimensions) {
    if (bits.Read(24) != 0x564342) return false;
    const long dims = bits.Read(16);
    const long entries = bits.Read(24);
    const long ordered = bits.Read(1);
    if (dims < 0 || entries < 0 || ordered < 0) return false;
    *dimensions = dims;
    CodeTree tree;
    if (ordered == 0) {
        const long sparse = bits.Read(1);
        if (sparse < 0) return false;
        for (long i = 0; i < entries; ++i) {
            const long used = sparse ? bits.Read(1) : 1;
            if (used < 0) return false;
            if (!used) continue;
            const long length = bits.Read(5);
            if (length < 0) return false;
            tree.Add(static_cast<int>(length) + 1);
        }
    } else {
        long length = bits.Read(5) + 1;
        if (length <= 0) return false;
        for (long done = 0; done < entries; ++length) {
            const long count = bits.Read(BitLength(static_cast<uint64_t>(entries - done)));
            if (count < 0 || count > entries - done || length > 32) return false;
            for (long i = 0; i < count; ++i) tree.Add(static_cast<int>(length));
            done += count;
        }
    }
    if (!tree.IsWhole()) return false;
    const long lookup = bits.Read(4);
    if (lookup == 0) return true;
    if (lookup != 1 && lookup != 2) return false;
    if (bits.Read(32) < 0 || bits.Read(32) < 0) return false;
    const long valueBits = bits.Read(4);
    if (valueBits < 0 || bits.Read(1) < 0) return false;
    // A lattice of no dimensions has no values.
    const uint64_t values = dims == 0 ? 0
                            : lookup == 1
                                ? LatticeValues(static_cast<uint64_t>(entries), static_cast<uint64_t>(dims))
                                : static_cast<uint64_t>(entries) * static_cast<uint64_t>(dims);
    return bits.Skip(values * static_cast<uint64_t>(valueBits + 1));
}

bool SkipFloor(SetupBits& bits) {
    const long type = bits.Read(16);
    if (type == 0) {
        if (bits.Read(8) < 0 || bits.Read(16) < 0 || bits.Read(16) < 0 || bits.Read(6) < 0 ||
            bits.Read(8) < 0)
            return false;
        const long books = bits.Read(4);
        return books >= 0 && bits.Skip(static_cast<uint64_t>(books + 1) * 8);
    }
    if (type != 1) return false;
    const long partitions = bits.Read(5);
    if (partitions < 0) return false;
    std::vector<long> classOf(static_cast<size_t>(partitions));
    long maxClass = -1;
    for (long& c : classOf) {
        c = bits.Read(4);
        if (c < 0) return false;
        maxClass = c > maxClass ? c : maxClass;
    }
    std::vector<long> classDims(static_cast<size_t>(maxClass + 1));
    for (long& dims : classDims) {
        dims = bits.Read(3) + 1;
        const long subclasses = bits.Read(2);
        if (dims <= 0 || subclasses < 0) return false;
        if (subclasses && bits.Read(8) < 0) return false;
        if (!bits.Skip((uint64_t{1} << subclasses) * 8)) return false;
    }
    if (bits.Read(2) < 0) return false;
    const long rangeBits = bits.Read(4);
    if (rangeBits < 0) return false;
    for (long c : classOf) {
        if (!bits.Skip(static_cast<uint64_t>(classDims[static_cast<size_t>(c)]) *
                       static_cast<uint64_t>(rangeBits)))
            return false;
    }
    return true;
}

// Whether the setup header parses, every codebook can be built and every
// residue's classification book has at least one dimension (the residue
// decoder divides by that count).
bool SetupHeaderIsSafe(ogg_packet& packet) {
    SetupBits bits(packet.packet, packet.bytes);
    if (bits.Read(8) != 5) return false;
    for (const char c : {'v', 'o', 'r', 'b', 'i', 's'}) {
        if (bits.Read(8) != c) return false;
    }
    const long books = bits.Read(8) + 1;
    if (books <= 0) return false;
    std::vector<long> dimensions(static_cast<size_t>(books));
    for (long& dims : dimensions) {
        if (!SkipCodebook(bits, &dims)) return false;
    }
    const long times = bits.Read(6) + 1;
    if (times <= 0) return false;
    for (long i = 0; i < times; ++i) {
        if (bits.Read(16) != 0) return false;
    }
    const long floors = bits.Read(6) + 1;
    if (floors <= 0) return false;
    for (long i = 0; i < floors; ++i) {
        if (!SkipFloor(bits)) return false;
    }
    const long residues = bits.Read(6) + 1;
    if (residues <= 0) return false;
    for (long i = 0; i < residues; ++i) {
        const long type = bits.Read(16);
        if (type < 0 || type > 2) return false;
        if (bits.Read(24) < 0 || bits.Read(24) < 0 || bits.Read(24) < 0) return false;
        const long classifications = bits.Read(6) + 1;
        const long classBook = bits.Read(8);
        if (classifications <= 0 || classBook < 0 || classBook >= books) return false;
        if (dimensions[static_cast<size_t>(classBook)] < 1) return false;
        long cascadeBooks = 0;
        for (long c = 0; c < classifications; ++c) {
            long cascade = bits.Read(3);
            const long more = bits.Read(1);
            if (cascade < 0 || more < 0) return false;
            if (more) {
                const long high = bits.Read(5);
                if (high < 0) return false;
                cascade |= high << 3;
            }
            cascadeBooks += std::popcount(static_cast<unsigned long>(cascade));
        }
        if (!bits.Skip(static_cast<uint64_t>(cascadeBooks) * 8)) return false;
    }
    return true;
}

// The headers of the source's first Vorbis stream, checked before
// libvorbisfile opens it: libvorbis must not decode a set-up it would divide
// by zero on, and libvorbisfile leaks what it took when its own header read
// fails, so headers that would fail there never reach it.
class HeaderCheck {
public:
    HeaderCheck() {
        ogg_sync_init(&m_Sync);
        vorbis_info_init(&m_Info);
        vorbis_comment_init(&m_Comment);
    }
    ~HeaderCheck() {
        vorbis_comment_clear(&m_Comment);
        vorbis_info_clear(&m_Info);
        if (m_HaveStream) ogg_stream_clear(&m_Stream);
        ogg_sync_clear(&m_Sync);
    }
    HeaderCheck(const HeaderCheck&) = delete;
    HeaderCheck& operator=(const HeaderCheck&) = delete;

    bool Run(GxSysVorbisSource& source) {
        int headers = 0;
        uint64_t read = 0;
        ogg_page page;
        while (headers < 3) {
            const int got = ogg_sync_pageout(&m_Sync, &page);
            if (got < 0) continue;  // bytes skipped before a page
            if (got == 0) {
                // Comments may carry pictures: headers of up to 16 MiB are read.
                if (read >= kMaxHeaderBytes) return false;
                char* buffer = ogg_sync_buffer(&m_Sync, kChunk);
                if (!buffer) return false;
                const size_t n = source.Read(buffer, kChunk);
                if (n == 0) return false;
                ogg_sync_wrote(&m_Sync, static_cast<long>(n));
                read += n;
                continue;
            }
            if (ogg_page_bos(&page)) m_StartSerials.insert(ogg_page_serialno(&page));
            if (!m_HaveStream) {
                if (!ogg_page_bos(&page)) continue;
                if (ogg_stream_init(&m_Stream, ogg_page_serialno(&page)) != 0) return false;
                m_HaveStream = true;
            }
            if (ogg_page_serialno(&page) != m_Stream.serialno) {
                continue;  // another stream of the file
            }
            if (ogg_stream_pagein(&m_Stream, &page) != 0) return false;
            ogg_packet packet;
            int out = 0;
            while (headers < 3 && (out = ogg_stream_packetout(&m_Stream, &packet)) != 0) {
                if (out < 0) return false;
                if (headers == 0 && vorbis_synthesis_idheader(&packet) != 1) {
                    // Not Vorbis: the next stream that begins may be.
                    ogg_stream_clear(&m_Stream);
                    m_HaveStream = false;
                    break;
                }
                if (vorbis_synthesis_headerin(&m_Info, &m_Comment, &packet) != 0) return false;
                if (headers == 2 && !SetupHeaderIsSafe(packet)) return false;
                ++headers;
            }
        }
        if (m_Info.channels <= 0 || m_Info.rate <= 0) return false;
        // libvorbisfile takes a last page of another stream for a chained
        // file and reads the next link's headers, leaking what it took when
        // they fail. A game's sound is one stream: a chained file is refused.
        int lastSerial = 0;
        return LastPageSerial(source, &lastSerial) && m_StartSerials.contains(lastSerial);
    }

private:
    // The serial number of the file's last page, searched in its final
    // 64 KiB, then further back while those hold none.
    static bool LastPageSerial(GxSysVorbisSource& source, int* serial) {
        if (source.Seek(0, 2) != 0) return false;
        const int64_t end = source.Tell();
        for (int64_t span = 65536;; span *= 2) {
            const int64_t begin = std::max<int64_t>(0, end - span);
            if (source.Seek(begin, 0) != 0) return false;
            ogg_sync_state sync;
            ogg_sync_init(&sync);
            bool found = false;
            for (int64_t left = end - begin; left > 0;) {
                const auto piece = static_cast<long>(std::min<int64_t>(left, kChunk));
                char* buffer = ogg_sync_buffer(&sync, piece);
                const size_t n = buffer ? source.Read(buffer, static_cast<size_t>(piece)) : 0;
                if (n == 0) break;
                ogg_sync_wrote(&sync, static_cast<long>(n));
                left -= static_cast<int64_t>(n);
                ogg_page page;
                for (int got; (got = ogg_sync_pageout(&sync, &page)) != 0;) {
                    if (got > 0) {
                        *serial = ogg_page_serialno(&page);
                        found = true;
                    }
                }
            }
            ogg_sync_clear(&sync);
            if (found) return true;
            if (begin == 0) return false;
        }
    }

    static constexpr long kChunk = 4096;
    static constexpr uint64_t kMaxHeaderBytes = 16u << 20;

    ogg_sync_state m_Sync;
    ogg_stream_state m_Stream;
    bool m_HaveStream = false;
    vorbis_info m_Info;
    vorbis_comment m_Comment;
    std::set<int> m_StartSerials;  // of the pages that begin a stream
};

}  // namespace

GxSysVorbisFile::GxSysVorbisFile() : m_State(std::make_unique<State>()) {}

GxSysVorbisFile::~GxSysVorbisFile() {
    Clear();
}

bool GxSysVorbisFile::Open(GxSysVorbisSource& source) {
    Clear();
    const int64_t start = source.Tell();
    if (!HeaderCheck().Run(source) || source.Seek(start, 0) != 0) return false;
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
