// Content files on disk, for the records the program saves (settings, game
// data, permanent data):
//   GxContentFileWriter - writes one typed content stream in the binary or the
//                         text form to a temporary file beside the target and
//                         puts it in place on Commit, so the old file stays
//                         whole until the new one is
//   GxContentFileReader - loads a whole file and opens the reader of the form
//                         its first byte names ('T' the text form, any other
//                         byte the binary one), checking that form's magic
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/bin_buffer.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "platform/sys/wide_string.h"
#include "platform/sys/write_file.h"

// The three forms a content file can take, by the numbers the file writers of
// the model tools use.
enum class GxContentForm : int32_t { Text = 0, Binary = 1, Compressed = 2 };

// The form a file's first byte names: 'T', 'B' or 'Z' (the first letter of
// each form's magic); false for any other byte.
bool GxContentFormOfFirstByte(uint8_t first, GxContentForm& form);

// A reader of `form` over a whole file's bytes (header included), which must
// outlive it.
std::unique_ptr<GxContentReaderBase> GxContentMakeReader(const GxBinBuffer& buffer, GxContentForm form,
                                                         bool reportErrors);

class GxContentFileWriter {
public:
    GxContentFileWriter();
    // A writer that was not committed leaves the target as it was.
    ~GxContentFileWriter();
    GxContentFileWriter(const GxContentFileWriter&) = delete;
    GxContentFileWriter& operator=(const GxContentFileWriter&) = delete;

    // Creates the temporary file beside `path` and the writer of the form, and
    // writes the header. False when the file can not be created (an empty
    // path, a missing or read-only folder) or the header is refused.
    bool Open(const GxWString& path, bool binary, const char* magic, uint32_t version);
    // The same in any of the three forms.
    bool Open(const GxWString& path, GxContentForm form, const char* magic, uint32_t version);
    // Valid between a successful Open and Commit or Discard.
    GxContentWriterBase& Writer() { return *m_Writer; }
    // Every write reached the file so far and the writer counted no error.
    bool IsIntact() const;
    // Releases the writer and renames the file over the target. False, with
    // the target untouched, when the file could not be written, synced,
    // closed or renamed.
    bool Commit();
    // Releases the writer and deletes the temporary file.
    void Discard();

private:
    GxSysWriteFile m_File;
    std::unique_ptr<GxContentWriterBase> m_Writer;
};

class GxContentFileReader {
public:
    GxContentFileReader();
    ~GxContentFileReader();
    GxContentFileReader(const GxContentFileReader&) = delete;
    GxContentFileReader& operator=(const GxContentFileReader&) = delete;

    // Loads the file at `path` (on disk or in a pack) and reads its header.
    // False for a missing or empty file (silently: a save slot or settings
    // file that does not exist yet is normal) and for a magic other than the
    // chosen form's (with the stream's own message in the error log).
    bool Open(const GxWString& path, const char* binaryMagic, const char* textMagic);
    // Valid after a successful Open, for as long as this object lives.
    GxContentReaderBase& Reader() { return *m_Reader; }
    uint32_t GetVersion() const { return m_Version; }
    bool IsTextForm() const { return m_Text; }

private:
    GxBinBuffer m_Buffer;
    std::unique_ptr<GxContentReaderBase> m_Reader;
    uint32_t m_Version = 0;
    bool m_Text = false;
};
