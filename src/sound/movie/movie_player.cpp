/*
 * Plays a movie file by chaining a source, a reader, a media graph and a renderer that fills a
 * texture. Open builds the chain in that order and Close takes it down with the graph first, since
 * the graph's thread uses the rest. Play starts the graph, and Update, called regularly, reads the
 * graph's events and either starts the next pass or stops. Calls made without a graph do nothing
 * or report failure.
 */
#include "sound/movie/movie_player.h"

#include <array>
#include <utility>

#include "foundation/log.h"
#include "foundation/path_util.h"
#include "graphics/texture_movie.h"

namespace {

// clang-format off
constexpr std::array<std::pair<const char16_t*, GxSysMediaSubtype>, 11> kExtensions = {{
    {u".avi",  GxSysMediaSubtype::Avi},
    {u".mpg",  GxSysMediaSubtype::Mpeg1System},
    {u".mpeg", GxSysMediaSubtype::Mpeg1System},
    {u".mpv",  GxSysMediaSubtype::Mpeg1Video},
    {u".dat",  GxSysMediaSubtype::Mpeg1VideoCD},
    {u".mov",  GxSysMediaSubtype::QtMovie},
    {u".mpa",  GxSysMediaSubtype::Mpeg1Audio},
    {u".wav",  GxSysMediaSubtype::Wave},
    {u".asf",  GxSysMediaSubtype::Asf},
    {u".wmv",  GxSysMediaSubtype::Asf},
    {u".mpg2", GxSysMediaSubtype::Mpeg2Program},
}};
// clang-format on

}  // namespace

// Expects the extension with its dot. Only A to Z are lowered, so ".MPG" finds ".mpg" whatever the
// locale; an unknown or empty extension gives None, which Open refuses.
GxSysMediaSubtype GxMovieSubtypeFromExtension(const GxWString& extension) {
    GxWString lower = extension;
    for (GxWChar& c : lower) {
        if (c >= u'A' && c <= u'Z') c = static_cast<GxWChar>(c - u'A' + u'a');
    }
    for (const auto& [name, subtype] : kExtensions) {
        if (lower == name) return subtype;
    }
    return GxSysMediaSubtype::None;
}

GxMoviePlayerFile::~GxMoviePlayerFile() {
    Close();
}

bool GxMoviePlayerFile::Open(const GxWString& fileName, GxTextureMovie* texture, int32_t, bool dynamic) {
    // Resets everything from an earlier movie, so the failure returns below leave no old size,
    // scale or loop count behind.
    Close();
    m_MediaType = GxSysMediaType{};
    m_MediaType.major = GxSysMediaMajorType::Stream;
    m_MediaType.subtype = GxMovieSubtypeFromExtension(GxPathGetExtension(fileName));
    if (m_MediaType.subtype == GxSysMediaSubtype::None) {
        GxPrintError(u"GxMoviePlayerFile::この形式は再生できません (File=%s)\n", fileName);
        return false;
    }
    // The largest rate: the stream is not paced.
    m_Source = std::make_unique<GxMovieSourceFilterFile>(fileName, GxMovieSourceFilterFile::kNoPacing);
    if (!m_Source->IsOpen()) {
        GxPrintError(u"GxMoviePlayerFile::動画ファイルオープンに失敗 (File=%s)\n", fileName);
        return false;
    }
    // The reader is the stream the graph reads the container from; a container
    // that cannot be read is the reader's failure.
    m_Reader = std::make_unique<GxMovieReader>(m_Source.get(), m_MediaType);
    m_Graph = std::make_unique<GxSysMediaGraph>();
    const GxSysMediaResult opened = m_Graph->Open(m_Reader.get(), m_MediaType.subtype);
    if (!GxSysMediaSucceeded(opened)) {
        // Released from the user down to what it uses: the graph reads through the reader, and the
        // reader through the source.
        m_Graph.reset();
        m_Reader.reset();
        m_Source.reset();
        GxPrintError(u"GxMoviePlayerFile::MovieReader作成失敗 (File=%s/HRESULT 0x%8.8X)\n", fileName,
                     static_cast<uint32_t>(opened));
        return false;
    }
    m_Renderer = std::make_unique<GxMovieRenderer>(texture, dynamic);
    // On this failure the graph and renderer stay until the next Close, but m_Built remains false,
    // so the time queries return 0.
    if (!GxSysMediaSucceeded(m_Graph->Render(m_Renderer.get()))) return false;
    m_BasicAudio = m_Graph->HasAudio();
    m_Renderer->GetVideoSize(&m_VideoWidth, &m_VideoHeight, &m_VideoPitch);
    // The texture can be larger than the picture, and the scale is the part the picture covers:
    // 160x120 in a 256x128 texture gives 0.625 and 0.9375. Without a texture, or with a side of 0,
    // the scale stays at the 0 set by Close, and the division by zero is avoided.
    if (GxTextureMovie* shown = m_Renderer->GetTexture(); shown && shown->GetWidth() && shown->GetHeight()) {
        m_UVScale[0] = static_cast<float>(m_VideoWidth) / static_cast<float>(shown->GetWidth());
        m_UVScale[1] = static_cast<float>(m_VideoHeight) / static_cast<float>(shown->GetHeight());
    }
    m_Built = true;
    return true;
}

// Can be called repeatedly and on a player that was never opened: the fields are simply set again
// and the empty pointers skipped.
void GxMoviePlayerFile::Close() {
    m_Playing = false;
    m_LoopsLeft = 0;
    m_VideoWidth = m_VideoHeight = m_VideoPitch = 0;
    m_LoopStart = 0.0;
    m_UVScale[0] = m_UVScale[1] = 0.0f;
    m_Built = false;
    m_BasicAudio = false;
    // The graph goes first: its media thread is joined before the renderer,
    // the reader and the stream it uses are released.
    if (m_Graph) {
        m_Graph->Stop();
        m_Graph->Close();
    }
    m_Graph.reset();
    m_Renderer.reset();
    m_Reader.reset();
    m_Source.reset();
}

bool GxMoviePlayerFile::Play(int32_t loops, int32_t volume) {
    // Counts the passes after the first: 0 plays once, 2 plays three times, and a negative number
    // repeats without end.
    m_LoopsLeft = loops;
    if (!m_Graph) return false;
    // Set before the graph runs, so the first sound is already at this volume.
    if (m_BasicAudio) m_Graph->SetVolume(volume);
    m_Playing = GxSysMediaSucceeded(m_Graph->Run());
    return m_Playing;
}

bool GxMoviePlayerFile::Stop() {
    m_Playing = false;
    return m_Graph && GxSysMediaSucceeded(m_Graph->Stop());
}

void GxMoviePlayerFile::SetVolume(int32_t volume) {
    if (m_Graph && m_BasicAudio) m_Graph->SetVolume(volume);
}

void GxMoviePlayerFile::SetRate(double rate) {
    if (m_Graph) m_Graph->SetRate(rate);
}

double GxMoviePlayerFile::GetStopTime() {
    // m_Built is set last in Open and cleared in Close before the graph goes, so when it is true
    // the graph exists.
    return m_Built ? m_Graph->GetStopTime() : 0.0;
}

double GxMoviePlayerFile::GetDuration() {
    return m_Built ? m_Graph->GetDuration() : 0.0;
}

double GxMoviePlayerFile::GetPosition() {
    return m_Built ? m_Graph->GetPosition() : 0.0;
}

bool GxMoviePlayerFile::Seek(double seconds) {
    return m_Graph && GxSysMediaSucceeded(m_Graph->SetPosition(seconds));
}

void GxMoviePlayerFile::GetUVScale(float* u, float* v) {
    if (u) *u = m_UVScale[0];
    if (v) *v = m_UVScale[1];
}

GxSysMediaResult GxMoviePlayerFile::GetEvent(GxSysMediaEvent* event, uint32_t timeoutMs) {
    if (!m_Graph) return GxSysMediaError::kUnexpected;
    return m_Graph->GetEvent(event, timeoutMs);
}

// Takes one event per call. With 2 loops left, the first completion leaves 1, the second 0, and
// the third stops the movie.
void GxMoviePlayerFile::Update() {
    if (!m_Graph) return;
    GxSysMediaEvent event;
    // The timeout of 0 keeps the main loop from waiting when no event is there.
    if (m_Graph->GetEvent(&event, 0) != GxSysMediaError::kOk) return;
    if (event.code != kGxSysMediaEventComplete) return;
    if (m_LoopsLeft != 0) {
        // Later passes begin at the loop start, which may lie after the beginning; m_Playing stays
        // true across the jump.
        m_Graph->SetPosition(m_LoopStart);
        m_Graph->Run();
        // A negative count is left alone, so endless playing never counts its way to 0.
        if (m_LoopsLeft > 0) --m_LoopsLeft;
        return;
    }
    // Stopped before the seek, so the first picture is not shown again on the way.
    m_Playing = false;
    m_Graph->Stop();
    // Back to the beginning, so a later Play starts the movie from there and not from its end.
    m_Graph->SetPosition(0.0);
}

GxGpuTexture* GxMoviePlayerFile::GetD3DTexture() {
    GxTextureMovie* texture = GetTexture();
    return texture ? texture->GetD3DTexture() : nullptr;
}

GxTextureMovie* GxMoviePlayerFile::GetTexture() {
    // The renderer exists from a successful graph open until Close; outside that time there is no
    // texture, and GetD3DTexture passes the null on.
    return m_Renderer ? m_Renderer->GetTexture() : nullptr;
}
