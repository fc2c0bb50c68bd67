/*
 * Fills one table of FFmpeg function pointers by opening five shared libraries and looking up each
 * entry by name. The two free functions at the end share a single process-wide object, whose Load
 * runs Resolve under a once flag and hands the table out only if everything was found. Resolve
 * holds each library in a guard that closes it on an early return, unless Keep was called. A
 * failing step leaves its reason in m_Error, which Load prints.
 */
#include "platform/media/media_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <utility>

namespace {

// One library's handle while the table is resolved; closed again unless the
// whole table is resolved.
class OpenedLibrary {
public:
    OpenedLibrary(const std::string& name, std::string& error) : m_Name(name) {
        // RTLD_NOW makes a library with unresolved symbols fail here instead of at a later call
        // during playback; RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded
        // afterwards. Failure does not throw, so the caller must test the object.
        m_Handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_Handle) error = "cannot open " + name + ": " + LoaderError();
    }
    ~OpenedLibrary() {
        if (m_Handle && !m_Kept) dlclose(m_Handle);
    }
    OpenedLibrary(const OpenedLibrary&) = delete;
    OpenedLibrary& operator=(const OpenedLibrary&) = delete;

    explicit operator bool() const { return m_Handle != nullptr; }
    void Keep() { m_Kept = true; }

    // Needs an open handle. The slot is written only on success, and its type is deduced from the
    // table member, so the cast below always matches the declaration.
    template <typename Function>
    bool Find(const char* symbol, Function& slot, std::string& error) const {
        // Clears any older loader message, so the text read after a failed lookup belongs to this
        // symbol.
        dlerror();
        void* found = dlsym(m_Handle, symbol);
        if (!found) {
            error = m_Name + " has no " + symbol + ": " + LoaderError();
            return false;
        }
        slot = reinterpret_cast<Function>(found);
        return true;
    }

private:
    static std::string LoaderError() {
        const char* text = dlerror();
        // dlerror may return null, from which a std::string must not be built.
        return text ? text : "unknown error";
    }

    std::string m_Name;
    void* m_Handle = nullptr;
    bool m_Kept = false;
};

}  // namespace

GxSysMediaLibrary::Names GxSysMediaLibrary::SystemNames() {
    // The order must follow the members of Names: all five are strings, so a swapped pair would
    // still compile.
    return {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
            "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
            "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
            "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
            "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR)};
}

GxSysMediaLibrary::GxSysMediaLibrary(Names names) : m_Names(std::move(names)) {}

const GxSysMediaFunctions* GxSysMediaLibrary::Load() {
    // Threads that arrive during the first call wait for it to finish, so m_Loaded and the table
    // can be read below without a lock.
    std::call_once(m_Once, [this] {
        m_Loaded = Resolve();
        if (!m_Loaded) {
            // Resolve writes straight into m_Functions, so a late failure leaves earlier slots
            // pointing into libraries its guards have since closed.
            m_Functions = GxSysMediaFunctions{};
            std::fprintf(stderr, "movies cannot be played: %s\n", m_Error.c_str());
        }
    });
    return m_Loaded ? &m_Functions : nullptr;
}

bool GxSysMediaLibrary::Resolve() {
    std::string& e = m_Error;
    GxSysMediaFunctions& f = m_Functions;
    OpenedLibrary util(m_Names.util, e);
    if (!util) return false;
    OpenedLibrary format(m_Names.format, e);
    if (!format) return false;
    OpenedLibrary codec(m_Names.codec, e);
    if (!codec) return false;
    OpenedLibrary scale(m_Names.scale, e);
    if (!scale) return false;
    OpenedLibrary resample(m_Names.resample, e);
    if (!resample) return false;
// The symbol's name is the member's.
#define GX_MEDIA_FIND(library, name) library.Find(#name, f.name, e)
    // The chain stops at the first missing function, so the error names that one.
    const bool found =
        GX_MEDIA_FIND(util, av_log_set_level) && GX_MEDIA_FIND(util, av_malloc) &&
        GX_MEDIA_FIND(util, av_free) && GX_MEDIA_FIND(util, av_freep) && GX_MEDIA_FIND(util, av_strdup) &&
        GX_MEDIA_FIND(util, av_frame_alloc) && GX_MEDIA_FIND(util, av_frame_free) &&
        GX_MEDIA_FIND(util, av_frame_move_ref) && GX_MEDIA_FIND(util, av_frame_unref) &&
        GX_MEDIA_FIND(util, av_channel_layout_default) && GX_MEDIA_FIND(util, av_channel_layout_copy) &&
        GX_MEDIA_FIND(util, av_channel_layout_compare) && GX_MEDIA_FIND(util, av_channel_layout_check) &&
        GX_MEDIA_FIND(util, av_channel_layout_uninit) && GX_MEDIA_FIND(format, avformat_alloc_context) &&
        GX_MEDIA_FIND(format, avformat_open_input) && GX_MEDIA_FIND(format, avformat_find_stream_info) &&
        GX_MEDIA_FIND(format, avformat_close_input) && GX_MEDIA_FIND(format, av_find_best_stream) &&
        GX_MEDIA_FIND(format, av_read_frame) && GX_MEDIA_FIND(format, av_seek_frame) &&
        GX_MEDIA_FIND(format, avio_alloc_context) && GX_MEDIA_FIND(format, avio_context_free) &&
        GX_MEDIA_FIND(format, avio_seek) && GX_MEDIA_FIND(codec, avcodec_find_decoder) &&
        GX_MEDIA_FIND(codec, avcodec_alloc_context3) && GX_MEDIA_FIND(codec, avcodec_parameters_to_context) &&
        GX_MEDIA_FIND(codec, avcodec_open2) && GX_MEDIA_FIND(codec, avcodec_free_context) &&
        GX_MEDIA_FIND(codec, avcodec_flush_buffers) && GX_MEDIA_FIND(codec, avcodec_send_packet) &&
        GX_MEDIA_FIND(codec, avcodec_receive_frame) && GX_MEDIA_FIND(codec, av_packet_alloc) &&
        GX_MEDIA_FIND(codec, av_packet_free) && GX_MEDIA_FIND(codec, av_packet_unref) &&
        GX_MEDIA_FIND(scale, sws_getCachedContext) && GX_MEDIA_FIND(scale, sws_scale) &&
        GX_MEDIA_FIND(scale, sws_freeContext) && GX_MEDIA_FIND(resample, swr_alloc_set_opts2) &&
        GX_MEDIA_FIND(resample, swr_init) && GX_MEDIA_FIND(resample, swr_get_out_samples) &&
        GX_MEDIA_FIND(resample, swr_convert) && GX_MEDIA_FIND(resample, swr_free);
#undef GX_MEDIA_FIND
    if (!found) return false;
    // Reached only with a full table: its pointers are valid only while all five libraries stay
    // mapped.
    util.Keep();
    format.Keep();
    codec.Keep();
    scale.Keep();
    resample.Keep();
    e.clear();
    return true;
}

namespace {

// Never destroyed: a media thread may still free its objects while the
// process exits.
GxSysMediaLibrary& ProcessLibrary() {
    // Initialisation of a local static is thread-safe, so racing first callers share one object
    // and one once flag.
    static GxSysMediaLibrary* library = new GxSysMediaLibrary(GxSysMediaLibrary::SystemNames());
    return *library;
}

}  // namespace

const GxSysMediaFunctions* GxSysMediaLoadFunctions() {
    return ProcessLibrary().Load();
}

const GxSysMediaFunctions& GxSysMediaCalls() {
    // After the first load this only returns the stored outcome; it is dereferenced unchecked, so
    // a successful load must come first.
    return *ProcessLibrary().Load();
}
