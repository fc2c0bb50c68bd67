#include "platform/sys/md5.h"

extern "C" {
#include <libavutil/md5.h>
}

void GxSysMd5(uint8_t digest[16], const void* data, size_t length) {
    static const uint8_t kEmpty = 0;
    const uint8_t* bytes = data ? static_cast<const uint8_t*>(data) : &kEmpty;
    av_md5_sum(digest, bytes, data ? length : 0);
}
