#include "graphics/text_columns.h"

int32_t GxGetCharColumns(char16_t code) {
    if (code < 128) return 1;
    if (code >= 0xFF61 && code <= 0xFFDC) return 1;  // half-width katakana and hangul
    if (code >= 0xFFE8 && code <= 0xFFEE) return 1;  // half-width symbols
    return 2;
}
