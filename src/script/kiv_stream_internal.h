// Lists of script records in the content stream, shared by the compiled image
// and the saved worker state.
#pragma once

#include <cstdint>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"

// Writes the elements of a range as one list (the element type name is
// empty); true when every write succeeded.
template <typename Range, typename WriteElement>
bool GxKivWriteList(GxContentWriterBase& writer, const char* key, const Range& elements, WriteElement write) {
    bool ok = writer.ListBegin(key, "", static_cast<uint32_t>(elements.size()));
    for (const auto& element : elements) {
        ok = writer.ListItemBegin() && ok;
        ok = write(element) && ok;
        ok = writer.ListItemEnd() && ok;
    }
    return writer.ListEnd() && ok;
}

// Reads a list element by element. The stored count sizes nothing in
// advance and the reading stops where the data ends: every read consumes data,
// so a damaged count costs no more passes than the stream has bytes. Failed
// reads leave their defaults and count in the reader's errors.
template <typename ReadElement>
void GxKivReadList(GxContentReaderBase& reader, const char* key, ReadElement read) {
    uint32_t count = 0;
    reader.ListBegin(key, &count);
    for (uint32_t i = 0; i < count && !reader.IsEnd(); ++i) {
        reader.ListItemBegin();
        read();
        reader.ListItemEnd();
    }
    reader.ListEnd();
}
