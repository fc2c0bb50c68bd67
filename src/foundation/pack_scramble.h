// The scramble of pack files: byte i of a stretch that starts at position p
// (32-bit, counted from the start of the entry or file) is XORed with
// ((p + i) mod 256) ^ table[(p + i) mod 23]. The 23-byte table is this
// engine's constant; the tool that writes packs (and the test writer in
// tests/support) scrambles with these very functions. The operation is its
// own inverse.
#pragma once

#include <cstddef>
#include <cstdint>

void GxPackDescramble(uint8_t* data, size_t length, uint32_t start);

// The same from `source` into `target` (which must not overlap). `large` marks
// a copy far larger than the processor's caches: it is then written around
// them, since nothing of it could stay cached anyway.
void GxPackDescrambleCopy(uint8_t* target, const uint8_t* source, size_t length, uint32_t start, bool large);
