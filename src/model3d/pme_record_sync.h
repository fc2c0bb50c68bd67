// Helpers of the model records' read functions:
//   GxPmeReadRecords - up to `count` list elements, stopping where the data
//                      ends or at the first read error
//   GxPmeReadList    - a whole keyed list read that way
// A damaged model file fails as a whole, so nothing is gained by reading on
// after an error; stopping there keeps a damaged count from costing one failed
// (and logged) element per remaining byte. Stored counts size nothing.
#pragma once

#include <cstdint>

#include "foundation/content_reader.h"

// True when all `count` elements were read without an error.
template <typename ReadOne>
bool GxPmeReadRecords(GxContentReaderBase& reader, int64_t count, ReadOne&& readOne) {
    const int32_t errors = reader.GetErrorCount();
    for (int64_t i = 0; i < count; ++i) {
        if (reader.IsEnd() || reader.GetErrorCount() != errors) return false;
        reader.ListItemBegin();
        readOne();
        reader.ListItemEnd();
    }
    return reader.GetErrorCount() == errors;
}

template <typename ReadOne>
bool GxPmeReadList(GxContentReaderBase& reader, const char* key, ReadOne&& readOne) {
    uint32_t count = 0;
    const bool begun = reader.ListBegin(key, &count);
    const bool complete = begun && GxPmeReadRecords(reader, count, readOne);
    return reader.ListEnd() && complete;
}
