/*
 * Writes and reads whole content files, picking the stream class that fits the text, binary or
 * compressed form. A file writer goes from Open through the typed writes to Commit, and the target
 * is replaced only there; any other ending discards the new file. A file reader loads everything
 * into its own buffer and sets a stream reader on top, so the buffer has to outlast that reader.
 * In both classes the stream object is released before the file or buffer it points to.
 */
#include "foundation/content_file.h"

#include "foundation/content_binary.h"
#include "foundation/content_compressed.h"
#include "foundation/content_text.h"
#include "foundation/file_handle.h"
#include "foundation/file_load.h"
#include "platform/sys/text_codec.h"

// On false `form` is left unchanged, so the result must be checked before `form` is used.
bool GxContentFormOfFirstByte(uint8_t first, GxContentForm& form) {
    switch (first) {
        case 'T':
            form = GxContentForm::Text;
            return true;
        case 'B':
            form = GxContentForm::Binary;
            return true;
        case 'Z':
            form = GxContentForm::Compressed;
            return true;
        default:
            return false;
    }
}

std::unique_ptr<GxContentReaderBase> GxContentMakeReader(const GxBinBuffer& buffer, GxContentForm form,
                                                         bool reportErrors) {
    switch (form) {
        case GxContentForm::Binary:
            return std::make_unique<GxContentBinaryReader>(buffer, reportErrors);
        case GxContentForm::Compressed:
            return std::make_unique<GxContentCompressedBinaryReader>(buffer, reportErrors);
        default:
            return std::make_unique<GxContentTextReader>(buffer, reportErrors);
    }
}

GxContentFileWriter::GxContentFileWriter() = default;

GxContentFileWriter::~GxContentFileWriter() {
    Discard();
}

bool GxContentFileWriter::Open(const GxWString& path, bool binary, const char* magic, uint32_t version) {
    return Open(path, binary ? GxContentForm::Binary : GxContentForm::Text, magic, version);
}

bool GxContentFileWriter::Open(const GxWString& path, GxContentForm form, const char* magic,
                               uint32_t version) {
    // Drops an unfinished file from an earlier Open, so one object can write several files in
    // turn.
    Discard();
    if (path.empty() || !m_File.Open(GxSysNativePath(path))) return false;
    switch (form) {
        case GxContentForm::Binary:
            m_Writer = std::make_unique<GxContentBinaryWriter>(&m_File);
            break;
        case GxContentForm::Compressed:
            m_Writer = std::make_unique<GxContentCompressedBinaryWriter>(&m_File);
            break;
        default:
            m_Writer = std::make_unique<GxContentTextWriter>(&m_File);
            break;
    }
    // A refused header, such as one with too long a magic, must not leave the temporary file
    // behind.
    if (!m_Writer->WriteHeader(magic, version)) {
        Discard();
        return false;
    }
    return true;
}

bool GxContentFileWriter::IsIntact() const {
    return m_Writer && m_File.IsOpen() && !m_File.HasFailed() && m_Writer->GetErrorCount() == 0;
}

bool GxContentFileWriter::Commit() {
    if (!m_Writer) return false;
    // Flush has to come before the check: the compressed writer sends its records to the file only
    // now, so a write error may first appear here. The check in turn needs the writer, which is
    // why the reset follows it.
    const bool flushed = m_Writer->Flush();
    const bool intact = IsIntact();
    m_Writer.reset();
    if (!flushed || !intact) {
        m_File.Discard();
        return false;
    }
    return m_File.Commit();
}

void GxContentFileWriter::Discard() {
    m_Writer.reset();
    m_File.Discard();
}

GxContentFileReader::GxContentFileReader() = default;
GxContentFileReader::~GxContentFileReader() = default;

bool GxContentFileReader::Open(const GxWString& path, const char* binaryMagic, const char* textMagic) {
    // The old reader points into the buffer, so it goes before the buffer is freed.
    m_Reader.reset();
    m_Buffer.Free();
    if (path.empty() || GxFileExists(path) == 0) return false;
    // An empty file is turned away here, before its first byte is looked at.
    if (!GxLoadFile(m_Buffer, path, false, true) || m_Buffer.GetSize() == 0) return false;
    // Only 'T' selects the text form. A compressed file, starting with 'Z', goes to the binary
    // reader and is refused by its magic.
    m_Text = m_Buffer.GetFirstByte() == 'T';
    if (m_Text) {
        m_Reader = std::make_unique<GxContentTextReader>(m_Buffer, true);
    } else {
        m_Reader = std::make_unique<GxContentBinaryReader>(m_Buffer, true);
    }
    m_Reader->SetSourceName(path);
    m_Version = 0;
    if (!m_Reader->ReadHeader(m_Text ? textMagic : binaryMagic, &m_Version)) {
        // After a refused header there is no reader, so Reader() must not be called when Open
        // returned false.
        m_Reader.reset();
        return false;
    }
    return true;
}
