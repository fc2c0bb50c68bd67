/*
 * Builds filled buffers and byte strings for tests, with explicit lengths so zero bytes survive.
 */
#include "support/content_fixture.h"

#include <cstring>

#include "foundation/content_binary.h"

void GxTestFillBuffer(GxBinBuffer& buffer, std::string_view bytes) {
    uint8_t* data = buffer.Allocate(static_cast<uint32_t>(bytes.size()));
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
}

std::string GxTestBinaryRecords(const std::function<void(GxContentWriterBase&)>& write) {
    GxAutoExtendBinBuffer buffer;
    GxContentAutoExtendBinaryWriter writer(&buffer);
    write(writer);
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetUsedSize());
}

std::string GxTestBytes(std::initializer_list<int> bytes) {
    std::string out;
    // Keeps the low eight bits, so 255 and -1 give the same byte.
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}
