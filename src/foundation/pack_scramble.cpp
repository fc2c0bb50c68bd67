#include "foundation/pack_scramble.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr std::array<uint8_t, 23> kScrambleTable = {0x3B, 0xA7, 0x51, 0xE2, 0x0C, 0x96, 0x7D, 0xC8,
                                                    0x24, 0xF1, 0x6A, 0x1E, 0xB3, 0x49, 0xD5, 0x82,
                                                    0x0F, 0x67, 0xAE, 0x35, 0xDC, 0x58, 0x9B};

// The key byte of position p repeats every 23 * 256 positions. It is kept
// twice over, so that a window of one period from any start is contiguous and
// the data can be XORed with it block by block.
constexpr size_t kKeyPeriod = 23 * 256;

struct ScrambleKey {
    uint8_t bytes[2 * kKeyPeriod];
    ScrambleKey() {
        for (size_t j = 0; j < 2 * kKeyPeriod; ++j) {
            bytes[j] = static_cast<uint8_t>((j & 0xFF) ^ kScrambleTable[j % kScrambleTable.size()]);
        }
    }
};

const uint8_t* Key() {
    static const ScrambleKey key;
    return key.bytes;
}

// Calls fn(offset, key, n) for consecutive windows covering `length` bytes from
// position `start`: at most one key period each, and never across the point
// where the 32-bit position wraps to 0 (2^32 is not a multiple of the period).
template <typename Fn>
void ForEachKeyWindow(size_t length, uint32_t start, Fn fn) {
    const uint8_t* key = Key();
    uint32_t p = start;
    size_t done = 0;
    while (done < length) {
        size_t n = length - done < kKeyPeriod ? length - done : kKeyPeriod;
        uint64_t untilWrap = static_cast<uint64_t>(UINT32_MAX) + 1 - p;
        if (untilWrap < n) n = static_cast<size_t>(untilWrap);
        fn(done, key + p % kKeyPeriod, n);
        done += n;
        p += static_cast<uint32_t>(n);
    }
}

// 16 bytes per operation through the compiler's vector type, whatever the
// optimisation level; unaligned bytes move in and out through memcpy.
typedef uint8_t XorVector __attribute__((vector_size(16)));

void XorCopy(uint8_t* out, const uint8_t* data, const uint8_t* key, size_t n) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        XorVector d0, d1, k0, k1;
        std::memcpy(&d0, data + i, 16);
        std::memcpy(&d1, data + i + 16, 16);
        std::memcpy(&k0, key + i, 16);
        std::memcpy(&k1, key + i + 16, 16);
        d0 ^= k0;
        d1 ^= k1;
        std::memcpy(out + i, &d0, 16);
        std::memcpy(out + i + 16, &d1, 16);
    }
    for (; i < n; ++i) out[i] = static_cast<uint8_t>(data[i] ^ key[i]);
}

#if defined(__x86_64__)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Streaming stores skip reading each destination line before overwriting it,
// which is a third of the memory traffic of a large copy. `out` is 32-byte
// aligned and n a multiple of 32.
__attribute__((target("avx2"))) void XorCopyStreamAvx2(uint8_t* out, const uint8_t* data, const uint8_t* key,
                                                       size_t n) {
    for (size_t i = 0; i < n; i += 32) {
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + i));
        __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(key + i));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(d, k));
    }
}
#endif

void XorCopyAroundCache(uint8_t* out, const uint8_t* data, const uint8_t* key, size_t n) {
#if defined(__x86_64__)
    if (HasAvx2()) {
        size_t head = (32 - reinterpret_cast<uintptr_t>(out) % 32) % 32;
        if (head > n) head = n;
        size_t body = (n - head) & ~static_cast<size_t>(31);
        XorCopy(out, data, key, head);
        XorCopyStreamAvx2(out + head, data + head, key + head, body);
        XorCopy(out + head + body, data + head + body, key + head + body, n - head - body);
        return;
    }
#endif
    XorCopy(out, data, key, n);
}

}  // namespace

void GxPackDescramble(uint8_t* data, size_t length, uint32_t start) {
    if (!data) return;
    ForEachKeyWindow(length, start, [data](size_t at, const uint8_t* key, size_t n) {
        XorCopy(data + at, data + at, key, n);
    });
}

void GxPackDescrambleCopy(uint8_t* target, const uint8_t* source, size_t length, uint32_t start, bool large) {
    if (!target || !source) return;
    ForEachKeyWindow(length, start, [=](size_t at, const uint8_t* key, size_t n) {
        if (large) {
            XorCopyAroundCache(target + at, source + at, key, n);
        } else {
            XorCopy(target + at, source + at, key, n);
        }
    });
#if defined(__x86_64__)
    if (large) _mm_sfence();  // streamed stores are visible to other threads after this
#endif
}
