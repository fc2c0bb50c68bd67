// Helpers shared by the save and load functions of the script records.
#pragma once

#include <cstdint>

#include "foundation/content_reader.h"

// Reads `count` records with readOne, stopping when the data runs out: every
// read consumes data, so a damaged count costs no more passes (and no larger
// allocation) than the stream has bytes. False when the data ended first.
template <typename ReadOne>
bool GxKivReadRecords(GxContentReaderBase& reader, int64_t count, ReadOne&& readOne) {
    for (int64_t i = 0; i < count; ++i) {
        if (reader.IsEnd()) return false;
        readOne();
    }
    return true;
}
