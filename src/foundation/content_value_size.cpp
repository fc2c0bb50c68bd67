/*
 * Groups the raw tag numbers by payload width; a vector of three 4-byte floats, tag 13, gives 12.
 */
#include "foundation/content_value_size.h"

uint32_t GxContentValueSize(int32_t tag) {
    switch (tag) {
        case 1:
        case 2:
        case 11:
            return 1;
        case 3:
        case 4:
            return 2;
        case 5:
        case 6:
        case 9:
            return 4;
        case 7:
        case 8:
        case 10:
        case 12:
        case 50:
            return 8;
        case 13:
        case 51:
            return 12;
        case 14:
        case 15:
        case 16:
        case 18:
        case 19:
        // 20 has no constant in GxContentValueType, yet it is sized like its neighbours 18 and 19.
        case 20:
        case 52:
            return 16;
        case 17:
            return 64;
        default:
            return 0;
    }
}
