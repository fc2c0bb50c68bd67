// PNG reading and writing through libpng, with libpng's own error handling:
// its errors return through setjmp to the function that started the work,
// which frees what it made. Only plain data lives in those frames.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/gpu_image.h"
#include "platform/sys/text_codec.h"
#include "platform/sys/write_file.h"

namespace {

// The position never passes size, so the subtraction in ReadFromMemory cannot wrap.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // png_error does not return, so a truncated picture never reaches the copy.
    if (count > reader->size - reader->position) png_error(png, "read past the end of the data");
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Errors return to the function that started the work, without printing.
[[noreturn]] void ReturnOnError(png_structp png, png_const_charp) {
    // Lands in the setjmp of ReadInto, ReadBandsInto or WriteInto, which then returns false to the
    // caller that destroys the libpng structs.
    png_longjmp(png, 1);
}

// Reads the header and sets the transformations to 32-bit pixels; false for a
// picture too large or one that would not come out as 4 bytes a pixel.
bool StartRead(png_structp png, png_infop info, MemoryReader* reader, png_uint_32* width,
               png_uint_32* height) {
    png_set_read_fn(png, reader, ReadFromMemory);
    png_read_info(png, info);
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, width, height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // Checked before any pixel memory is sized from the header. The product is taken in 64 bits:
    // 65536 x 65536 would wrap to 0 in 32.
    if (*width == 0 || *height == 0 || uint64_t{*width} * *height > kGxGpuMaxImagePixels) return false;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (bitDepth > 8) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Pictures without alpha come out opaque. The test uses the header's colour type, so one with
    // tRNS gets here too, but it has gained an alpha channel by then and libpng adds no filler to
    // it.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Bytes in the order B, G, R, A read as 0xAARRGGBB in a little-endian uint32_t.
    png_set_bgr(png);
    png_set_interlace_handling(png);
    // Without this update the row size below would still describe the file's format and not the
    // transformed one.
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t{*width} * 4;
}

// Everything the read touches after setjmp, kept outside its frame.
struct ReadJob {
    MemoryReader reader;
    GxGpuImage* image;
    std::vector<png_bytep> rows;
};

bool ReadInto(png_structp png, png_infop info, ReadJob* job) {
    // A libpng error further down returns here a second time. The buffers belong to the job in the
    // caller's frame, so the jump skips no destructor of theirs.
    if (setjmp(png_jmpbuf(png))) return false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!StartRead(png, info, &job->reader, &width, &height)) return false;
    job->image->width = width;
    job->image->height = height;
    job->image->pixels.assign(size_t{width} * height, 0);
    job->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        job->rows[y] = reinterpret_cast<png_bytep>(job->image->pixels.data() + size_t{y} * width);
    png_read_image(png, job->rows.data());
    // Reads on to the end chunk, so data cut off after the last row still fails the whole read.
    png_read_end(png, nullptr);
    return true;
}

// The sink is borrowed and must outlive the read. The flag tells a sink that refused a band from
// data that would not decode, as both make the read return false.
struct BandJob {
    MemoryReader reader;
    uint32_t bandRows;
    const GxGpuImageBandSink* sink;
    std::vector<uint32_t> band;
    std::vector<png_bytep> rows;
    bool stopped;
};

// Only one band's rows exist at a time: libpng hands out a non-interlaced
// picture row by row.
bool ReadBandsInto(png_structp png, png_infop info, BandJob* job) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!StartRead(png, info, &job->reader, &width, &height)) return false;
    // An interlaced picture is complete only after its last pass, so its rows cannot be handed out
    // band by band.
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false;
    // Capped so that a large request allocates no more than the picture. It must not be 0, or the
    // loop below would never advance; GxGpuReadPngInBands refuses that.
    const uint32_t bandRows = std::min<uint32_t>(job->bandRows, height);
    job->band.resize(size_t{width} * bandRows);
    job->rows.resize(bandRows);
    for (uint32_t y = 0; y < bandRows; ++y)
        job->rows[y] = reinterpret_cast<png_bytep>(job->band.data() + size_t{y} * width);
    for (uint32_t top = 0; top < height; top += bandRows) {
        // The last band may be shorter: 100 rows in bands of 32 start at 0, 32, 64 and 96, the
        // last with 4 rows.
        const uint32_t rows = std::min(bandRows, height - top);
        png_read_rows(png, job->rows.data(), nullptr, rows);
        // The same buffer serves each band, so a sink must use or copy the pixels before it
        // returns.
        if (!(*job->sink)(top, rows, width, job->band.data())) {
            job->stopped = true;
            return false;
        }
    }
    // This can still fail after the sink has taken every band, so only the final result tells that
    // the picture was whole.
    png_read_end(png, nullptr);
    return true;
}

// One read through a libpng reader made for it and destroyed after it; false
// when the data is not a PNG, libpng has no memory, or `read` fails.
template <typename Job>
bool RunRead(const void* data, size_t size, Job* job, bool (*read)(png_structp, png_infop, Job*)) {
    // The size test comes first because the signature check reads 8 bytes. The reader starts at
    // position 0, so libpng reads the signature again itself.
    if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ReturnOnError, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // The callback sets the jump target in its own frame, so libpng errors end there and the
    // destroy below runs for success and failure alike.
    const bool ok = read(png, info, job);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

struct WriteJob {
    std::vector<uint8_t>* out;
    uint32_t width;
    uint32_t height;
    const uint8_t* pixels;
    std::vector<png_bytep> rows;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Given explicitly because libpng replaces a null flush function with its own, which would treat
// the vector as a FILE.
void FlushNothing(png_structp) {}

bool WriteInto(png_structp png, png_infop info, WriteJob* job) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, job->out, WriteToMemory, FlushNothing);
    // -1 selects zlib's default level.
    png_set_compression_level(png, -1);
    png_set_compression_mem_level(png, 9);
    png_set_IHDR(png, info, job->width, job->height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_8 bits{8, 8, 8, 8, 8};
    png_set_sBIT(png, info, &bits);
    png_write_info(png, info);
    // Set after the header is written, it swaps the caller's BGRA rows into the RGBA order of the
    // file.
    png_set_bgr(png);
    job->rows.resize(job->height);
    // Rows are taken as tightly packed, width * 4 bytes each. The const_cast only satisfies the
    // signature: libpng copies each row before transforming it.
    for (uint32_t y = 0; y < job->height; ++y)
        job->rows[y] = const_cast<png_bytep>(job->pixels + size_t{y} * job->width * 4);
    png_write_image(png, job->rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool GxGpuReadPng(const void* data, size_t size, GxGpuImage* image) {
    *image = GxGpuImage{};
    ReadJob job{{static_cast<const uint8_t*>(data), size, 0}, image, {}};
    const bool ok = RunRead(data, size, &job, ReadInto);
    // A read that failed midway has already set the size and some pixels; the reset leaves the
    // caller an empty image.
    if (!ok) *image = GxGpuImage{};
    return ok;
}

GxGpuResult GxGpuReadPngInBands(const void* data, size_t size, uint32_t bandRows,
                                const GxGpuImageBandSink& sink) {
    if (bandRows == 0) return kGxGpuErrInvalidData;
    BandJob job{{static_cast<const uint8_t*>(data), size, 0}, bandRows, &sink, {}, {}, false};
    if (RunRead(data, size, &job, ReadBandsInto)) return kGxGpuOk;
    // A sink that stopped the read gives kGxGpuErrFail; anything else, from a bad signature to a
    // broken or interlaced picture, gives kGxGpuErrInvalidData.
    return job.stopped ? kGxGpuErrFail : kGxGpuErrInvalidData;
}

bool GxGpuWritePngFile(GxWStringView path, uint32_t width, uint32_t height, const void* bgraPixels) {
    if (!bgraPixels || width == 0 || height == 0 || uint64_t{width} * height > kGxGpuMaxImagePixels)
        return false;
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ReturnOnError, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    WriteJob job{&bytes, width, height, static_cast<const uint8_t*>(bgraPixels), {}};
    // The picture is encoded whole in memory first, so a failed encoding never opens the file.
    const bool ok = WriteInto(png, info, &job);
    png_destroy_write_struct(&png, &info);
    if (!ok) return false;
    GxSysWriteFile file;
    if (!file.Open(GxSysNativePath(path))) return false;
    file.Write(bytes.data(), bytes.size());
    return file.Commit();
}
