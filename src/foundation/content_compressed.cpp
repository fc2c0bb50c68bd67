/*
 * Packs binary records into a single zlib stream behind a 28-byte little-endian header, and
 * unpacks them again. On the writing side the inherited record methods end in PutBytes, which
 * gathers bytes in memory; Flush or the destructor then compresses them and writes header and
 * stream. On the reading side SetRange just notes the source, and ReadHeader must run before any
 * value is read, since it inflates the records and points the inherited reader at them.
 */
#include "foundation/content_compressed.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "foundation/content_internal.h"

using namespace gx_content;

namespace {

constexpr uint32_t kInitialRecordCapacity = 1024;

// Deflate cannot expand its input by more than this factor (a 258-byte match
// coded in two bits), so a header claiming more is damaged.
constexpr uint64_t kMaxDeflateRatio = 1032;

}  // namespace

// ---------------------------------------------------------------- writing

GxContentCompressedBinaryWriter::GxContentCompressedBinaryWriter(GxSysWriteFile* file)
    : GxContentBinaryRecordWriter("GxContentCompressedBinaryWriter"), m_File(file) {
    m_Records.Resize(kInitialRecordCapacity);
}

// Flush's result is lost here, so a caller that needs to know about failure must call Flush
// itself. The target file must still exist at this point.
GxContentCompressedBinaryWriter::~GxContentCompressedBinaryWriter() {
    if (m_Dirty && !m_Flushed) Flush();
}

bool GxContentCompressedBinaryWriter::WriteHeader(const char* name, uint32_t version) {
    if (!CheckHeaderName(name)) return false;
    // Clearing first removes a longer magic from an earlier call; with at most 15 characters
    // copied, byte 15 stays zero.
    std::memset(m_Header, 0, 16);
    std::memcpy(m_Header, name, std::strlen(name));
    GxStoreLE<uint32_t>(m_Header + 16, version);
    m_Version = version;
    m_Dirty = true;
    m_Flushed = false;
    return true;
}

bool GxContentCompressedBinaryWriter::PutBytes(const void* data, size_t size) {
    m_Dirty = true;
    m_Flushed = false;
    // Append and the header's size field are both 32-bit; the cast below would cut off a larger
    // size.
    if (size > UINT32_MAX) return false;
    return m_Records.Append(data, static_cast<uint32_t>(size));
}

bool GxContentCompressedBinaryWriter::Flush() {
    if (!m_File || m_Flushed) return false;
    // Set before the attempt, so the destructor does not repeat a flush that failed; the next
    // write clears it.
    m_Flushed = true;
    if (!FlushRecords()) {
        ++m_ErrorCount;
        return false;
    }
    return true;
}

bool GxContentCompressedBinaryWriter::FlushRecords() {
    uLong used = m_Records.GetUsedSize();
    // compressBound always suffices, so zlib never answers that the output is too small.
    uLongf packedSize = compressBound(used);
    std::vector<Bytef> packed(packedSize);
    // packedSize goes in as the capacity and comes back as the real length, so the header sizes
    // can be filled in only after this call.
    if (compress(packed.data(), &packedSize, m_Records.GetData(), used) != Z_OK) return false;
    GxStoreLE<uint32_t>(m_Header + 20, static_cast<uint32_t>(used));
    GxStoreLE<uint32_t>(m_Header + 24, static_cast<uint32_t>(packedSize));
    return m_File->Write(m_Header, sizeof m_Header) && m_File->Write(packed.data(), packedSize) &&
           m_File->Flush();
}

// ---------------------------------------------------------------- reading

GxContentCompressedBinaryReader::GxContentCompressedBinaryReader(const GxBinBuffer& buffer, bool reportErrors)
    : GxContentBinaryReader(reportErrors, "GxContentCompressedBinaryReader") {
    SetRange(buffer.GetData(), buffer.GetSize());
}

void GxContentCompressedBinaryReader::SetRange(const void* data, size_t size) {
    m_Source = static_cast<const uint8_t*>(data);
    // Forcing 0 for a null source makes ReadHeader stop at its size check before touching the
    // pointer.
    m_SourceSize = m_Source ? size : 0;
    m_ReadPos = nullptr;
    m_End = nullptr;
}

bool GxContentCompressedBinaryReader::ReadHeader(const char* name, uint32_t* version) {
    if (m_SourceSize < kGxCompressedHeaderSize) {
        CountError("%s/Header Size Error\n", m_ClassName);
        return false;
    }
    char magic[17] = {};
    // Copies 15 of the 16 bytes, so the last magic byte is ignored and the text is always
    // terminated.
    std::memcpy(magic, m_Source, 15);
    if (std::strcmp(magic, name) != 0) {
        CountError("%s/FileHeader Isn't %s\n", m_ClassName, name);
        return false;
    }
    m_Version = GxLoadLE<uint32_t>(m_Source + 16);
    if (version) *version = m_Version;

    uint32_t inflatedSize = GxLoadLE<uint32_t>(m_Source + 20);
    // Taken from the source's length, not from the header's compressed size. The check above keeps
    // the subtraction from wrapping.
    size_t packedSize = m_SourceSize - kGxCompressedHeaderSize;
    // Checked before allocating: 10 packed bytes, for instance, can justify at most 10 * 1032 =
    // 10320 inflated ones.
    if (inflatedSize > kGxCompressedMaxInflatedSize || inflatedSize > packedSize * kMaxDeflateRatio) {
        CountError("%s/Header Size Error\n", m_ClassName);
        return false;
    }
    uint8_t* inflated = m_Inflated.Allocate(inflatedSize);
    uLongf produced = inflatedSize;
    int code = uncompress(inflated, &produced, m_Source + kGxCompressedHeaderSize, packedSize);
    // A stream that ends before the size the header promised is as damaged as
    // one that fails to inflate; the zero bytes left would otherwise read quietly.
    if (code == Z_OK && produced != inflatedSize) code = Z_DATA_ERROR;
    if (code != Z_OK) CountError("%s/Uncompress Failed Code(%d)\n", m_ClassName, code);
    // The range covers the promised size even when inflating failed, so callers should look at the
    // error count as well as the result. m_Inflated owns these bytes.
    m_ReadPos = inflated;
    m_End = inflated ? inflated + inflatedSize : nullptr;
    return true;
}
