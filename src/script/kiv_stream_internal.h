// Lists of script records in the content stream, shared by the compiled image
// and the saved worker state.
#pragma once

#include <cstdint>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "script/io_internal.h"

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

// Reads a list element by element (GxKivReadRecords): the stored count sizes
// nothing in advance, and the reading stops where the data ends. Failed reads
// leave their defaults and count in the reader's errors. False when the data
// ended before the count.
template <typename ReadElement>
bool GxKivReadList(GxContentReaderBase& reader, const char* key, ReadElement read) {
    uint32_t count = 0;
    reader.ListBegin(key, &count);
    const bool complete = GxKivReadRecords(reader, count, [&] {
        reader.ListItemBegin();
        read();
        reader.ListItemEnd();
    });
    return reader.ListEnd() && complete;
}
