// Fixtures for tests that read or write typed content streams:
//   GxTestFillBuffer      - a GxBinBuffer holding given bytes (a "loaded file")
//   GxTestBinaryRecords   - the bytes a record writes through the in-memory binary writer
//   GxTestBytes           - bytes from a list of numbers, for byte-exact expectations
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/bin_buffer.h"
#include "foundation/content_writer.h"

void GxTestFillBuffer(GxBinBuffer& buffer, std::string_view bytes);

// The used bytes of a GxContentAutoExtendBinaryWriter after `write` ran on it.
std::string GxTestBinaryRecords(const std::function<void(GxContentWriterBase&)>& write);

std::string GxTestBytes(std::initializer_list<int> bytes);
