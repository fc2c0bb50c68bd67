// Digests of byte blocks: MD5 (RFC 1321) to recognise identical serialised
// records, and the CRC-32 of zlib and PNG for signatures.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes the 16 digest bytes and returns digest. data may be null when length is 0.
uint8_t* GxComputeMD5(uint8_t digest[16], const void* data, size_t length);
// Reflected polynomial 0xEDB88320, initial value and final complement all ones.
uint32_t GxCrc32(const void* data, size_t length);
