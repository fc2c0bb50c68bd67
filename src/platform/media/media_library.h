// FFmpeg's libraries, opened the first time a movie is: a table of the
// functions the media layer calls in libavutil, libavformat, libavcodec,
// libswscale and libswresample, resolved with dlopen and dlsym.
//   GxSysMediaFunctions, GxSysMediaLibrary
//
// The player links none of them: they and the hundred libraries they pull in
// (encoders, network, image formats, and libavutil's hardware-acceleration
// drivers) would be loaded and relocated at every start, for games that never
// play a movie. Only the headers' inline helpers (av_q2d, ...) are called
// directly.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <mutex>
#include <string>

// Each pointer has the type of the headers' own declaration, so a changed
// signature does not compile.
struct GxSysMediaFunctions {
    // libavutil
    decltype(&::av_log_set_level) av_log_set_level = nullptr;
    decltype(&::av_malloc) av_malloc = nullptr;
    decltype(&::av_free) av_free = nullptr;
    decltype(&::av_freep) av_freep = nullptr;
    decltype(&::av_strdup) av_strdup = nullptr;
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_frame_move_ref) av_frame_move_ref = nullptr;
    decltype(&::av_frame_unref) av_frame_unref = nullptr;
    decltype(&::av_channel_layout_default) av_channel_layout_default = nullptr;
    decltype(&::av_channel_layout_copy) av_channel_layout_copy = nullptr;
    decltype(&::av_channel_layout_compare) av_channel_layout_compare = nullptr;
    decltype(&::av_channel_layout_check) av_channel_layout_check = nullptr;
    decltype(&::av_channel_layout_uninit) av_channel_layout_uninit = nullptr;
    // libavformat
    decltype(&::avformat_alloc_context) avformat_alloc_context = nullptr;
    decltype(&::avformat_open_input) avformat_open_input = nullptr;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
    decltype(&::avformat_close_input) avformat_close_input = nullptr;
    decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
    decltype(&::av_read_frame) av_read_frame = nullptr;
    decltype(&::av_seek_frame) av_seek_frame = nullptr;
    decltype(&::avio_alloc_context) avio_alloc_context = nullptr;
    decltype(&::avio_context_free) avio_context_free = nullptr;
    decltype(&::avio_seek) avio_seek = nullptr;
    // libavcodec
    decltype(&::avcodec_find_decoder) avcodec_find_decoder = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::avcodec_flush_buffers) avcodec_flush_buffers = nullptr;
    decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::av_packet_unref) av_packet_unref = nullptr;
    // libswscale
    decltype(&::sws_getCachedContext) sws_getCachedContext = nullptr;
    decltype(&::sws_scale) sws_scale = nullptr;
    decltype(&::sws_freeContext) sws_freeContext = nullptr;
    // libswresample
    decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2 = nullptr;
    decltype(&::swr_init) swr_init = nullptr;
    decltype(&::swr_get_out_samples) swr_get_out_samples = nullptr;
    decltype(&::swr_convert) swr_convert = nullptr;
    decltype(&::swr_free) swr_free = nullptr;
};

class GxSysMediaLibrary {
public:
    // The file names the libraries are opened by, one for each library.
    struct Names {
        std::string util;
        std::string format;
        std::string codec;
        std::string scale;
        std::string resample;
    };
    // The sonames of the versions the media layer was compiled against
    // ("libavutil.so.57", "libavformat.so.59", ...): an older or newer major version has another
    // interface, so it is not taken in their place.
    static Names SystemNames();

    explicit GxSysMediaLibrary(Names names);
    GxSysMediaLibrary(const GxSysMediaLibrary&) = delete;
    GxSysMediaLibrary& operator=(const GxSysMediaLibrary&) = delete;

    // Opens the libraries and resolves the table on the first call, from any
    // thread; later calls return the first call's outcome without trying
    // again. Null when a library or a function is missing: then one line
    // naming it, with the loader's reason, went to stderr, and Error() holds it.
    // The libraries stay loaded for the life of the process once they are.
    const GxSysMediaFunctions* Load();
    // Why Load failed; empty before it and after a success.
    const std::string& Error() const { return m_Error; }

private:
    bool Resolve();

    Names m_Names;
    std::once_flag m_Once;
    bool m_Loaded = false;
    std::string m_Error;
    GxSysMediaFunctions m_Functions;
};

// The process's table, over the system's libraries: null when they are missing.
const GxSysMediaFunctions* GxSysMediaLoadFunctions();
// The process's table once GxSysMediaLoadFunctions has returned it: what holds
// an FFmpeg object (and so frees it through the table) was made after that.
const GxSysMediaFunctions& GxSysMediaCalls();
