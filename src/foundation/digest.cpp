/*
 * Wraps the platform's MD5 and zlib's CRC-32 for blocks in memory.
 */
#include "foundation/digest.h"

#include <zlib.h>

#include "platform/sys/md5.h"

uint8_t* GxComputeMD5(uint8_t digest[16], const void* data, size_t length) {
    GxSysMd5(digest, data, length);
    return digest;
}

uint32_t GxCrc32(const void* data, size_t length) {
    // Null data gives 0 whatever the length, the same as an empty block.
    if (!data || length == 0) return 0;
    return static_cast<uint32_t>(crc32_z(0L, static_cast<const Bytef*>(data), static_cast<z_size_t>(length)));
}
