// printf-style formatting with the Windows C-runtime conventions that the
// engine's message texts are written in:
//   in a wide format  %s = wide string, %S = 8-bit string, %c = wide char
//   in an 8-bit format %s = 8-bit string, %S = wide string, %c = 8-bit char
//   %hs / %ls / %ws force the width; %I64d, %I64u, %lld, %I32d, %Id; %ld is 32-bit.
// 8-bit text is in the ANSI code page (932).
//
// Every argument is captured with its type, so a conversion that does not fit
// its argument (a string for %d, a missing argument, %n) prints a visible marker
// such as "<%d:mismatch>" instead of reading garbage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/sys/wide_string.h"

struct GxFormatArg {
    enum class Kind : uint8_t { None, Signed, Unsigned, Float, WideText, NarrowText, Pointer };
    Kind kind = Kind::None;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0.0;
    const void* p = nullptr;
    size_t length = 0;  // characters of a text; the text may hold no terminator
};

namespace gx_format_detail {

template <typename T>
GxFormatArg MakeArg(const T& v) {
    GxFormatArg a;
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) {
        a.kind = GxFormatArg::Kind::Signed;
        a.i = v ? 1 : 0;
    } else if constexpr (std::is_enum_v<D>) {
        return MakeArg(static_cast<std::underlying_type_t<D>>(v));
    } else if constexpr (std::is_same_v<D, char16_t> || std::is_same_v<D, char32_t> ||
                         std::is_same_v<D, char8_t>) {
        a.kind = GxFormatArg::Kind::Unsigned;
        a.u = static_cast<uint64_t>(v);
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        a.kind = GxFormatArg::Kind::Signed;
        a.i = static_cast<int64_t>(v);
    } else if constexpr (std::is_integral_v<D>) {
        a.kind = GxFormatArg::Kind::Unsigned;
        a.u = static_cast<uint64_t>(v);
    } else if constexpr (std::is_floating_point_v<D>) {
        a.kind = GxFormatArg::Kind::Float;
        a.d = static_cast<double>(v);
    } else if constexpr (std::is_same_v<D, const char16_t*> || std::is_same_v<D, char16_t*>) {
        const char16_t* text = v;
        a.kind = GxFormatArg::Kind::WideText;
        a.p = text;
        a.length = text ? std::char_traits<char16_t>::length(text) : 0;
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        const char* text = v;
        a.kind = GxFormatArg::Kind::NarrowText;
        a.p = text;
        a.length = text ? std::char_traits<char>::length(text) : 0;
    } else if constexpr (std::is_convertible_v<const T&, std::u16string_view>) {
        std::u16string_view s = v;
        a.kind = GxFormatArg::Kind::WideText;
        a.p = s.data();
        a.length = s.size();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        std::string_view s = v;
        a.kind = GxFormatArg::Kind::NarrowText;
        a.p = s.data();
        a.length = s.size();
    } else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>) {
        a.kind = GxFormatArg::Kind::Pointer;
        a.p = static_cast<const void*>(v);
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be formatted");
    }
    return a;
}

}  // namespace gx_format_detail

// The engines behind the templates; they take the captured arguments.
GxWString GxFormatWideArgs(GxWStringView format, std::span<const GxFormatArg> args);
std::string GxFormatNarrowArgs(std::string_view format, std::span<const GxFormatArg> args);

template <typename... Args>
GxWString GxFormatString(GxWStringView format, const Args&... args) {
    const GxFormatArg list[sizeof...(Args) + 1] = {gx_format_detail::MakeArg(args)..., GxFormatArg{}};
    return GxFormatWideArgs(format, std::span<const GxFormatArg>(list, sizeof...(Args)));
}

template <typename... Args>
std::string GxFormatStringA(std::string_view format, const Args&... args) {
    const GxFormatArg list[sizeof...(Args) + 1] = {gx_format_detail::MakeArg(args)..., GxFormatArg{}};
    return GxFormatNarrowArgs(format, std::span<const GxFormatArg>(list, sizeof...(Args)));
}

// Formats in the 8-bit code page, then converts the result to wide text.
GxWString GxFormatAnsiResult(const std::string& narrow);
template <typename... Args>
GxWString GxFormatStringAnsi(std::string_view format, const Args&... args) {
    return GxFormatAnsiResult(GxFormatStringA(format, args...));
}
