// Opening a movie through the byte source, connecting its streams, reading
// and decoding packets, seeking.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "platform/media/media_internal.h"

namespace {

// The containers a movie may be; everything else is refused before it is read,
// and no container may open another file or address.
constexpr const char* kContainerWhitelist = "avi,mpeg,mpegvideo,mov,mp3,wav,asf";
constexpr int kIoBufferSize = 64 * 1024;
constexpr int32_t kMaxVideoSide = 8192;

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
    auto* io = static_cast<GxSysMediaIo*>(opaque);
    if (size <= 0) return 0;
    if (io->position >= io->size) return AVERROR_EOF;
    uint32_t read = 0;
    const GxSysMediaResult result =
        io->source->ReadAt(io->position, static_cast<uint32_t>(size), buffer, &read);
    if (!GxSysMediaSucceeded(result)) {
        io->error = result;
        return AVERROR(EIO);
    }
    if (read == 0) return AVERROR_EOF;
    read = std::min(read, static_cast<uint32_t>(size));
    io->position += read;
    return static_cast<int>(read);
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
    auto* io = static_cast<GxSysMediaIo*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(io->size);
    int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<int64_t>(io->position);
    } else if (whence == SEEK_END) {
        base = static_cast<int64_t>(io->size);
    } else if (whence != SEEK_SET) {
        return AVERROR(EINVAL);
    }
    if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0) {
        return AVERROR(EINVAL);
    }
    io->position = static_cast<uint64_t>(base + offset);
    return base + offset;
}

// A container never opens anything besides the movie itself.
int RefuseIoOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// A name with the container's usual extension helps the probe where the
// contents alone say little (elementary streams).
const char* ProbeName(GxSysMediaSubtype container) {
    switch (container) {
        case GxSysMediaSubtype::Avi:
            return "movie.avi";
        case GxSysMediaSubtype::Mpeg1System:
        case GxSysMediaSubtype::Mpeg1VideoCD:
        case GxSysMediaSubtype::Mpeg2Program:
            return "movie.mpg";
        case GxSysMediaSubtype::Mpeg1Video:
            return "movie.mpv";
        case GxSysMediaSubtype::QtMovie:
            return "movie.mov";
        case GxSysMediaSubtype::Mpeg1Audio:
            return "movie.mp3";
        case GxSysMediaSubtype::Wave:
            return "movie.wav";
        case GxSysMediaSubtype::Asf:
            return "movie.asf";
        default:
            return "";
    }
}

void QuietLibraries(const GxSysMediaFunctions& av) {
    static std::once_flag once;
    std::call_once(once, [&av] { av.av_log_set_level(AV_LOG_QUIET); });
}

GxSysAvCodecPtr OpenDecoder(const AVStream& stream) {
    const GxSysMediaFunctions& av = GxSysMediaCalls();
    const AVCodec* codec = av.avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec) return nullptr;
    GxSysAvCodecPtr context(av.avcodec_alloc_context3(codec));
    if (!context || av.avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) return nullptr;
    context->pkt_timebase = stream.time_base;
    context->thread_count = 1;
    if (av.avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
    return context;
}

double Seconds(int64_t ts, AVRational base) {
    return static_cast<double>(ts) * av_q2d(base);
}

}  // namespace

GxSysMediaResult GxSysMediaGraphImpl::OpenInput(GxSysMediaByteSource* source, GxSysMediaSubtype container) {
    // The decoding libraries are opened with the first movie. Without them no
    // movie opens, as if each one were unreadable; the reason was printed once.
    const GxSysMediaFunctions* loaded = GxSysMediaLoadFunctions();
    if (!loaded) return GxSysMediaError::kNotImpl;
    const GxSysMediaFunctions& av = *loaded;
    QuietLibraries(av);
    this->container = container;
    io = GxSysMediaIo{};
    io.source = source;
    io.size = source->GetSize();
    auto* buffer = static_cast<uint8_t*>(av.av_malloc(kIoBufferSize));
    if (!buffer) return GxSysMediaError::kOutOfMemory;
    avio.reset(av.avio_alloc_context(buffer, kIoBufferSize, 0, &io, ReadPacket, nullptr, SeekPacket));
    if (!avio) {
        av.av_free(buffer);
        return GxSysMediaError::kOutOfMemory;
    }
    AVFormatContext* context = av.avformat_alloc_context();
    if (!context) return GxSysMediaError::kOutOfMemory;
    context->pb = avio.get();
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    context->format_whitelist = av.av_strdup(kContainerWhitelist);
    context->io_open = RefuseIoOpen;
    // On failure the context is freed and set to null; the custom I/O stays ours.
    const int opened = av.avformat_open_input(&context, ProbeName(container), nullptr, nullptr);
    format.reset(context);
    const auto failure = [this] {
        return io.error != GxSysMediaError::kOk ? GxSysMediaError::kReadFault
                                                : GxSysMediaError::kInvalidFileFormat;
    };
    if (opened < 0 || !format) return failure();
    if (av.avformat_find_stream_info(format.get(), nullptr) < 0) return failure();

    startOffset = format->start_time != AV_NOPTS_VALUE ? Seconds(format->start_time, AV_TIME_BASE_Q) : 0.0;
    duration = format->duration != AV_NOPTS_VALUE && format->duration > 0
                   ? Seconds(format->duration, AV_TIME_BASE_Q)
                   : 0.0;
    videoIndex = av.av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    audioIndex = av.av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0) videoIndex = -1;
    if (audioIndex < 0) audioIndex = -1;
    if (videoIndex < 0 && audioIndex < 0) return GxSysMediaError::kInvalidFileFormat;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != videoIndex && static_cast<int>(i) != audioIndex) {
            format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    packet.reset(av.av_packet_alloc());
    decoded.reset(av.av_frame_alloc());
    if (!packet || !decoded) return GxSysMediaError::kOutOfMemory;
    return GxSysMediaError::kOk;
}

GxSysMediaResult GxSysMediaGraphImpl::ConnectVideo(GxSysMediaVideoSink* target) {
    const AVStream& stream = *format->streams[videoIndex];
    const int32_t w = stream.codecpar->width;
    const int32_t h = stream.codecpar->height;
    if (!target) return GxSysMediaError::kCannotRender;
    if (w <= 0 || h <= 0 || w > kMaxVideoSide || h > kMaxVideoSide)
        return GxSysMediaError::kUnsupportedStream;
    GxSysAvCodecPtr decoder = OpenDecoder(stream);
    if (!decoder) return GxSysMediaError::kUnsupportedStream;
    GxSysMediaType type;
    type.major = GxSysMediaMajorType::Video;
    type.subtype = GxSysMediaSubtype::Rgb24;
    type.formatType = GxSysMediaFormatType::VideoInfo;
    type.width = w;
    type.height = h;
    type.bitCount = 24;
    GxSysMediaResult result = target->CheckMediaType(type);
    if (result != GxSysMediaError::kOk) return GxSysMediaSucceeded(result) ? GxSysMediaError::kFail : result;
    result = target->SetMediaType(type);
    if (!GxSysMediaSucceeded(result)) return result;
    video = std::move(decoder);
    sink = target;
    width = w;
    height = h;
    pitch = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    rgb.assign(size_t{pitch} * static_cast<size_t>(h), 0);
    const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    frameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
    if (!(frameDuration > 0.0 && frameDuration < 10.0)) frameDuration = 0.04;
    return GxSysMediaError::kOk;
}

GxSysMediaResult GxSysMediaGraphImpl::ConnectAudio() {
    GxSysAvCodecPtr decoder = OpenDecoder(*format->streams[audioIndex]);
    if (!decoder) return GxSysMediaError::kUnsupportedStream;
    audio = std::move(decoder);
    // The sound's output; without one the movie plays silently on the injectable clock.
    engine = std::make_unique<GxSysAudioEngine>(GxSysAudioGetMixer());
    master = engine->CreateMasteringVoice();
    if (master) {
        voice = engine->CreateSourceVoice(GxSysMakePcmFormat(2, kGxSysMediaSoundRate, 16),
                                          kGxSysAudioMaxFrequencyRatio, nullptr);
    }
    if (!voice) {
        master.reset();
        engine.reset();
    }
    return GxSysMediaError::kOk;
}

void GxSysMediaGraphImpl::Reposition(double from) {
    const GxSysMediaFunctions& av = GxSysMediaCalls();
    const auto target = static_cast<int64_t>(std::llround((from + startOffset) * AV_TIME_BASE));
    if (from <= 0.0 || av.av_seek_frame(format.get(), -1, target, AVSEEK_FLAG_BACKWARD) < 0) {
        // From the start (or no index and no timestamps to search): decode up to the position.
        if (av.av_seek_frame(format.get(), -1, 0, AVSEEK_FLAG_BYTE) < 0)
            av.avio_seek(format->pb, 0, SEEK_SET);
    }
    if (video) av.avcodec_flush_buffers(video.get());
    if (audio) av.avcodec_flush_buffers(audio.get());
    swr.reset();
    videoQueue.clear();
    inputEnded = false;
    seekFrom = from;
    seekCheck = true;
    repositioned = true;
    lastPictureKnown = false;
}

void GxSysMediaGraphImpl::SeekInput(double position) {
    Reposition(position);
    seekBack = 0.5;
    videoSkipUntil = position;
    videoEnd = -1.0;
    showFirst = true;
    audioNextTime = position;
    audioExact = true;
}

void GxSysMediaGraphImpl::SeekFurtherBack() {
    const double position = std::max(videoSkipUntil, 0.0);
    const double from = std::max(0.0, std::min(seekFrom, position) - seekBack);
    seekBack *= 2.0;
    DropSound();
    Reposition(from);
    // The clock runs on from the seek; the sound starts again where it is now.
    const double now = clock.Now();
    clock.Set(now);
    audioNextTime = now;
    audioExact = true;
    if (running && voice) voice->Start();
}

bool GxSysMediaGraphImpl::TakePicture(const AVStream& stream) {
    const int64_t ts = decoded->best_effort_timestamp;
    const bool known = ts != AV_NOPTS_VALUE;
    double time = 0.0;
    if (known) {
        time = Seconds(ts, stream.time_base) - startOffset;
    } else if (lastPictureKnown) {
        time = lastPictureTime + frameDuration;
    } else if (seekFrom <= 0.0) {
        time = stream.start_time != AV_NOPTS_VALUE
                   ? Seconds(stream.start_time, stream.time_base) - startOffset
                   : 0.0;
    }
    // A container searched by timestamps (no index) may land after the key
    // picture the position needs (the decoder then starts at a later one), or
    // where the first picture's time is unknown. Then the input is sought
    // again from further back, until a picture at or before the position
    // comes first.
    if (seekCheck) {
        seekCheck = false;
        const double position = std::max(videoSkipUntil, 0.0);
        if (seekFrom > 0.0 && (!known || time > position + frameDuration * 0.5)) {
            SeekFurtherBack();
            return false;
        }
    }
    lastPictureTime = time;
    lastPictureKnown = true;
    if (videoSkipUntil >= 0.0 && time + frameDuration <= videoSkipUntil + 1e-6) return true;
    videoSkipUntil = -1.0;
    const GxSysMediaFunctions& av = GxSysMediaCalls();
    GxSysMediaVideoFrame frame{GxSysAvFramePtr(av.av_frame_alloc()), time};
    if (frame.frame) {
        av.av_frame_move_ref(frame.frame.get(), decoded.get());
        videoQueue.push_back(std::move(frame));
    }
    return true;
}

void GxSysMediaGraphImpl::ReadOne() {
    const GxSysMediaFunctions& av = GxSysMediaCalls();
    repositioned = false;
    const int read = av.av_read_frame(format.get(), packet.get());
    if (read == AVERROR(EAGAIN) && ++retries < 64) return;
    retries = 0;
    // Any other failure ends the input: the end of the data, a container too
    // damaged to go on, or the source failing (which also aborts with its code).
    const bool atEnd = read < 0;
    if (atEnd) {
        if (io.error != GxSysMediaError::kOk) Queue(kGxSysMediaEventErrorAbort, io.error);
        inputEnded = true;
    }
    const auto receive = [this, &av](AVCodecContext* decoder, bool isVideo) {
        const AVStream& stream = *format->streams[isVideo ? videoIndex : audioIndex];
        while (av.avcodec_receive_frame(decoder, decoded.get()) >= 0) {
            if (isVideo) {
                if (!TakePicture(stream)) {
                    av.av_frame_unref(decoded.get());
                    return;  // the input was sought again
                }
            } else {
                TakeSound(*decoded);
            }
            av.av_frame_unref(decoded.get());
        }
    };
    if (atEnd) {
        for (AVCodecContext* decoder : {video.get(), audio.get()}) {
            if (!decoder) continue;
            av.avcodec_send_packet(decoder, nullptr);
            receive(decoder, decoder == video.get());
            if (repositioned) return;
        }
        // The input ended before any picture after a seek: there was no key
        // picture between the landing point and the end.
        if (video && seekCheck && seekFrom > 0.0) {
            SeekFurtherBack();
            return;
        }
        FlushSoundPieces();
        return;
    }
    AVCodecContext* decoder = packet->stream_index == videoIndex   ? video.get()
                              : packet->stream_index == audioIndex ? audio.get()
                                                                   : nullptr;
    // Playing by key pictures only (a fast Windows Media reader): the
    // container may have read packets ahead before that was asked, so each
    // one is checked here as well.
    if (decoder && decoder == video.get() && format->streams[videoIndex]->discard >= AVDISCARD_NONKEY &&
        !(packet->flags & AV_PKT_FLAG_KEY))
        decoder = nullptr;
    // A damaged packet is skipped; the decoder goes on with the next one.
    if (decoder && av.avcodec_send_packet(decoder, packet.get()) >= 0)
        receive(decoder, decoder == video.get());
    av.av_packet_unref(packet.get());
}

void GxSysMediaGraphImpl::FreeStreams() {
    voice.reset();
    master.reset();
    engine.reset();
    videoQueue.clear();
    audioFilling.clear();
    audioWaiting.clear();
    audioSubmitted.clear();
    audioQueuedFrames = 0;
    audioBaseSamples = 0;
    sws.reset();
    swr.reset();
    // Only the libraries set a layout: an empty one (as before any movie, or
    // when they are missing) holds nothing to free.
    if (swrLayout.order != AV_CHANNEL_ORDER_UNSPEC || swrLayout.nb_channels != 0)
        GxSysMediaCalls().av_channel_layout_uninit(&swrLayout);
    swrRate = 0;
    swrFormat = -1;
    video.reset();
    audio.reset();
    packet.reset();
    decoded.reset();
    format.reset();
    avio.reset();
    io = GxSysMediaIo{};
    videoIndex = audioIndex = -1;
    sink = nullptr;
    width = height = 0;
    pitch = 0;
    rgb.clear();
    duration = startOffset = 0.0;
}
