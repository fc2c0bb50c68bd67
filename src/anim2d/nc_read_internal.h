// Helpers of the ".gis" and ".gnc" readers.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/content_reader.h"

// Reads a list's elements with `read` (reader, element) into `out`, one at a
// time (a `read` that returns bool fails the element with false), until the stored count is reached or a
// value fails (the element that failed is dropped), then the list's end. The count sizes nothing, so a
// damaged count costs no more than the data behind it. False when a value failed.
template <typename T, typename Read>
bool GxNcReadList(GxContentReaderBase& r, const char* key, std::vector<T>& out, Read read) {
    int32_t errors = r.GetErrorCount();
    uint32_t count = 0;
    if (!r.ListBegin(key, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        T element{};
        if constexpr (std::is_same_v<decltype(read(r, element)), bool>) {
            if (!read(r, element)) return false;
        } else {
            read(r, element);
        }
        if (r.GetErrorCount() != errors) return false;
        out.push_back(std::move(element));
    }
    return r.ListEnd();
}
