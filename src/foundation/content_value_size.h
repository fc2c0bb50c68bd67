// The fixed payload size of each value tag in the binary form of the content
// stream, used to skip a value without reading it.
#pragma once

#include <cstdint>

// Bytes of a value of the tag; 0 for tags without a fixed size (strings, binary
// blocks, list and tree brackets, unknown tags).
uint32_t GxContentValueSize(int32_t tag);
