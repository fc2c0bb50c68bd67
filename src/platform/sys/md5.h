// The MD5 digest (RFC 1321).
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the 16 digest bytes of length bytes at data (data may be null when
// length is 0).
void GxSysMd5(uint8_t digest[16], const void* data, size_t length);
