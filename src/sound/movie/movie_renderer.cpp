/*
 * Turns bottom-up 24-bit video frames into texels of a movie texture. A format is first checked,
 * then set, which fixes the picture's size and source row pitch and creates the texture if none
 * was given; this must happen before the first frame. Each frame is then clipped to the texture,
 * flipped, converted row by row into the back buffer and shown by a swap. The texture's frame lock
 * is held throughout, and a frame refused on the way never reaches the swap.
 */
#include "sound/movie/movie_renderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gpu/gpu_resource.h"

namespace {

// One 16-bit texel: `top` over red, green and blue of `bits` bits each.
template <int bits>
uint16_t Pack16(const uint8_t* bgr, uint16_t top) {
    // Each channel keeps its highest bits. Blue 0x90, green 0x60 and red 0x30 become 18, 12 and 6
    // with five bits, and 9, 6 and 3 with four, which under the top 0xF000 gives 0xF369.
    constexpr int drop = 8 - bits;
    return static_cast<uint16_t>(top | (bgr[2] >> drop) << (2 * bits) | (bgr[1] >> drop) << bits |
                                 bgr[0] >> drop);
}

template <int bits>
void CopyRow16(const uint8_t* src, uint8_t* dst, uint32_t columns, uint16_t top) {
    for (uint32_t x = 0; x < columns; ++x, src += 3, dst += 2) {
        const uint16_t texel = Pack16<bits>(src, top);
        // Copied as bytes because the destination is a plain byte pointer, with no promise of
        // alignment for a 16-bit store.
        std::memcpy(dst, &texel, 2);
    }
}

// Writes `columns` pixels of one 24-bit source row into a texture row.
void CopyRow(const uint8_t* src, uint8_t* dst, uint32_t columns, GxGpuFormat format) {
    // The source and the 32-bit texel both hold blue, green, red in memory, so those bytes go
    // straight across. Formats with an unused top get the same opaque bits as their alpha twins.
    // Any other format leaves the row untouched.
    switch (format) {
        case GxGpuFormat::A8R8G8B8:
        case GxGpuFormat::X8R8G8B8:
            for (uint32_t x = 0; x < columns; ++x, src += 3, dst += 4) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = 0xFF;
            }
            break;
        case GxGpuFormat::A1R5G5B5:
        case GxGpuFormat::X1R5G5B5:
            CopyRow16<5>(src, dst, columns, 0x8000);
            break;
        case GxGpuFormat::A4R4G4B4:
        case GxGpuFormat::X4R4G4B4:
            CopyRow16<4>(src, dst, columns, 0xF000);
            break;
        default:
            break;
    }
}

}  // namespace

// Ownership is settled here once, because m_Texture is no longer null after an owned texture is
// made. A texture passed in is only borrowed and must outlive the renderer.
GxMovieRenderer::GxMovieRenderer(GxTextureMovie* texture, bool dynamic)
    : m_Texture(texture), m_OwnsTexture(texture == nullptr), m_Dynamic(dynamic) {}

GxMovieRenderer::~GxMovieRenderer() = default;  // an owned texture goes with m_OwnedTexture

GxSysMediaResult GxMovieRenderer::CheckMediaType(const GxSysMediaType& type) {
    // Checked first, so a type that fails both tests reports kInvalidArg. The size is left to
    // SetMediaType.
    if (type.formatType != GxSysMediaFormatType::VideoInfo) return GxSysMediaError::kInvalidArg;
    if (type.major != GxSysMediaMajorType::Video || type.subtype != GxSysMediaSubtype::Rgb24) {
        return GxSysMediaError::kFail;
    }
    return GxSysMediaError::kOk;
}

GxSysMediaResult GxMovieRenderer::SetMediaType(const GxSysMediaType& type) {
    // The width limit keeps width * 3 + 3 within 32 bits. The lower height limit keeps std::abs
    // away from the one value whose magnitude does not fit.
    if (type.width <= 0 || type.height == 0 || type.width > 0x7FFFFFF || type.height < -0x7FFFFFF) {
        return GxSysMediaError::kInvalidArg;
    }
    m_VideoWidth = type.width;
    m_VideoHeight = std::abs(type.height);
    // Source rows are padded to four bytes: a width of 5 gives 15 bytes, rounded up to 16.
    m_RowPitch = (m_VideoWidth * 3 + 3) & ~3;
    if (m_OwnsTexture) {
        // Cleared first, so that after a failed Create frames are refused instead of reaching a
        // destroyed texture. Setting a format again replaces the owned texture, and pointers taken
        // from GetTexture before then go stale.
        m_Texture = nullptr;
        m_OwnedTexture = std::make_unique<GxTextureMovie>();
        if (!m_OwnedTexture->Create(u"", static_cast<uint32_t>(m_VideoWidth),
                                    static_cast<uint32_t>(m_VideoHeight), GxGpuFormat::A8R8G8B8, 0xFF000000u,
                                    m_Dynamic)) {
            m_OwnedTexture.reset();
            return GxSysMediaError::kFail;
        }
        m_Texture = m_OwnedTexture.get();
    }
    return GxSysMediaError::kOk;
}

GxSysMediaResult GxMovieRenderer::DoRenderSample(const GxSysMediaSample* sample) {
    if (!m_Texture) return GxSysMediaError::kUnexpected;
    GxMutexScopedLock frame(m_Texture->GetFrameLock());
    GxGpuTexture* back = m_Texture->GetBackTexture();
    if (!sample) return GxSysMediaError::kPointer;
    if (!back) return GxSysMediaError::kUnexpected;
    // A picture larger than the texture is cut, not scaled. The size check below still asks for
    // the full video height, because the top texture row is read from the end of the sample.
    const uint32_t columns = std::min(static_cast<uint32_t>(m_VideoWidth), m_Texture->GetWidth());
    const uint32_t rows = std::min(static_cast<uint32_t>(m_VideoHeight), m_Texture->GetHeight());
    // Every row read must lie inside the sample.
    if (!sample->data ||
        uint64_t{sample->size} < uint64_t(m_RowPitch) * static_cast<uint32_t>(m_VideoHeight)) {
        return GxSysMediaError::kFail;
    }
    // Discarding is only for textures that are dynamic (a managed fallback refuses it).
    const bool discard = m_Dynamic && (m_Texture->GetUsage() & kGxGpuUsageDynamic) != 0;
    GxGpuLockedRect locked;
    if (GxGpuFailed(back->LockRect(0, &locked, nullptr, discard ? kGxGpuLockDiscard : 0))) {
        return GxSysMediaError::kFail;
    }
    const GxGpuFormat format = m_Texture->GetFormat();
    for (uint32_t i = 0; i < rows; ++i) {
        // The last source row is the top of the picture: with 360 rows, texture row 0 reads source
        // row 359. When the texture is too short, the bottom of the picture is lost.
        const uint8_t* src = sample->data + size_t(m_VideoHeight - 1 - static_cast<int32_t>(i)) * m_RowPitch;
        CopyRow(src, static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(i) * locked.pitch, columns,
                format);
    }
    if (GxGpuFailed(back->UnlockRect(0))) return GxSysMediaError::kFail;
    // Reached only with the buffer unlocked and complete; until then the previous frame stays on
    // show.
    m_Texture->SwapBuffers();
    return GxSysMediaError::kOk;
}

// Null pointers are skipped. The pitch is that of the source rows, not of the texture, and all
// three are zero until a format is set.
void GxMovieRenderer::GetVideoSize(int32_t* width, int32_t* height, int32_t* pitch) const {
    if (width) *width = m_VideoWidth;
    if (height) *height = m_VideoHeight;
    if (pitch) *pitch = m_RowPitch;
}
