/*
 * Each conversion hands its text to the platform codec with a fixed code page, so stopping at a
 * NUL and replacing characters happen there.
 */
#include "foundation/text_convert.h"

#include "platform/sys/text_codec.h"

GxWString GxAnsiToWide(std::string_view text) {
    return GxSysToWide(text, GxSysCodePage::Ansi);
}
std::string GxWideToAnsi(GxWStringView text) {
    return GxSysFromWide(text, GxSysCodePage::Ansi);
}
GxWString GxUtf8ToWide(std::string_view text) {
    return GxSysToWide(text, GxSysCodePage::Utf8);
}
std::string GxWideToUtf8(GxWStringView text) {
    return GxSysFromWide(text, GxSysCodePage::Utf8);
}
