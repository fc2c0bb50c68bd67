// The compressed form of the typed content stream:
//   GxContentCompressedBinaryWriter - collects binary records in memory and writes
//                                     them zlib-compressed when flushed or deleted
//   GxContentCompressedBinaryReader - inflates them at ReadHeader and reads them
//                                     as the binary reader does
//
// File layout: a 28-byte header, little-endian unlike everything else (16 bytes of
// magic, the version, the uncompressed size, the compressed size), then one zlib
// stream of the binary form's records without their own header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/bin_buffer.h"
#include "foundation/content_binary.h"
#include "platform/sys/write_file.h"

constexpr size_t kGxCompressedHeaderSize = 28;

// The largest uncompressed size a compressed file may claim. Model and script
// files stay far below it; a damaged header must not make us allocate gigabytes.
constexpr uint32_t kGxCompressedMaxInflatedSize = 512u * 1024u * 1024u;

class GxContentCompressedBinaryWriter final : public GxContentBinaryRecordWriter {
public:
    explicit GxContentCompressedBinaryWriter(GxSysWriteFile* file);
    // Flushes when something was written since the last flush.
    ~GxContentCompressedBinaryWriter() override;

    void SetTarget(GxSysWriteFile* file) { m_File = file; }
    // Stores the magic and version in the header image; nothing is written yet.
    bool WriteHeader(const char* name, uint32_t version) override;
    // Compresses everything written so far and writes header and stream to the
    // file. False (and counted) when compression or the file fails; false
    // without counting when there is no file or nothing new to write.
    bool Flush() override;
    int32_t GetErrorCount() const override { return m_ErrorCount; }

protected:
    bool PutBytes(const void* data, size_t size) override;

private:
    bool FlushRecords();

    uint8_t m_Header[kGxCompressedHeaderSize] = {};
    GxAutoExtendBinBuffer m_Records;
    GxSysWriteFile* m_File;
    bool m_Dirty = false;
    bool m_Flushed = false;
    int32_t m_ErrorCount = 0;
};

class GxContentCompressedBinaryReader final : public GxContentBinaryReader {
public:
    // The buffer holds the whole file, header included.
    GxContentCompressedBinaryReader(const GxBinBuffer& buffer, bool reportErrors);

    // A new compressed source, inflated by the next ReadHeader; until then the
    // reads fail with an overrun.
    void SetRange(const void* data, size_t size) override;
    // Checks the header and inflates the records. A damaged stream counts an error
    // but still returns true (the reads that follow fail and count); an uncompressed
    // size beyond what the stream can hold counts an error and returns false.
    bool ReadHeader(const char* name, uint32_t* version) override;

private:
    const uint8_t* m_Source = nullptr;
    size_t m_SourceSize = 0;
    GxBinBuffer m_Inflated;
};
