// The structured targets' reader of their input bytes:
//   GxFuzzInput - whole numbers in a range taken from the end of the bytes,
//                 text from the front, and nothing (the range's low end, the
//                 empty text) once the bytes run out
//   GxFuzzInputMaker - the bytes that GxFuzzInput reads back as the values
//                 put, for the seeds
// It takes the bytes as the libFuzzer data provider does, so an input that a
// libFuzzer harness over the same calls found decodes here into the same
// values and can be kept as a regression input as it is.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

class GxFuzzInput {
public:
    GxFuzzInput(const uint8_t* data, size_t size) : m_Data(data), m_Remaining(size) {}

    // A value in [low, high]: as many bytes from the end as the range needs,
    // most significant first, reduced modulo the range's size.
    template <typename T>
    T TakeInRange(T low, T high) {
        static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(uint64_t));
        if (low > high) std::swap(low, high);
        const uint64_t range = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
        uint64_t result = 0;
        for (size_t bits = 0; bits < sizeof(T) * CHAR_BIT && (range >> bits) > 0 && m_Remaining != 0;
             bits += CHAR_BIT) {
            --m_Remaining;
            result = (result << CHAR_BIT) | m_Data[m_Remaining];
        }
        if (range != std::numeric_limits<uint64_t>::max()) result %= range + 1;
        return static_cast<T>(static_cast<uint64_t>(low) + result);
    }

    // Any value of the type.
    template <typename T>
    T Take() {
        return TakeInRange<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    }

    // Up to `maxLength` characters from the front; a backslash followed by
    // anything but a second backslash ends the text (the pair stands for one
    // backslash), so the text grows as bytes are put into it.
    std::string TakeText(size_t maxLength) {
        std::string text;
        for (size_t i = 0; i < maxLength && m_Remaining != 0; ++i) {
            char next = static_cast<char>(Front());
            if (next == '\\' && m_Remaining != 0) {
                next = static_cast<char>(Front());
                if (next != '\\') break;
            }
            text += next;
        }
        return text;
    }

    size_t Remaining() const { return m_Remaining; }

private:
    uint8_t Front() {
        const uint8_t byte = *m_Data++;
        --m_Remaining;
        return byte;
    }

    const uint8_t* m_Data;
    size_t m_Remaining;
};

class GxFuzzInputMaker {
public:
    template <typename T>
    void PutInRange(T low, T high, T value) {
        static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(uint64_t));
        const uint64_t range = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
        const uint64_t offset = static_cast<uint64_t>(value) - static_cast<uint64_t>(low);
        size_t bytes = 0;
        for (size_t bits = 0; bits < sizeof(T) * CHAR_BIT && (range >> bits) > 0; bits += CHAR_BIT) ++bytes;
        // Read from the end backwards, most significant byte first.
        for (size_t i = bytes; i-- > 0;)
            m_Tail.push_back(static_cast<char>((offset >> (i * CHAR_BIT)) & 0xFF));
    }

    template <typename T>
    void Put(T value) {
        PutInRange<T>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value);
    }

    std::string Bytes() const { return std::string(m_Tail.rbegin(), m_Tail.rend()); }

private:
    std::string m_Tail;
};
