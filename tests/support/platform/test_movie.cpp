/*
 * Builds a short movie in memory with FFmpeg's encoders and muxer, and helps tests check what a
 * decoder makes of it. Each picture is painted and encoded, then the sound up to the same moment;
 * packets go through the muxer and its write and seek callbacks into a growable string. Streams
 * must exist before the header is written, and the encoders must be drained before the trailer.
 * Painting and reading back rely on the same colour table and strip layout, so these must change
 * together.
 */
#include "support/platform/test_movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                               0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
constexpr int kSoundRate = 44100;

// A seekable file in memory for the muxer.
struct MemoryFile {
    std::string bytes;
    int64_t position = 0;
};

// Writes at the current position, which may lie inside the data after the muxer has seeked back to
// fill in a header. The string therefore grows only when the write passes its end, and later bytes
// survive.
int WritePacket(void* opaque, uint8_t* buffer, int size) {
    auto* file = static_cast<MemoryFile*>(opaque);
    const auto end = static_cast<size_t>(file->position) + static_cast<size_t>(size);
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, buffer, static_cast<size_t>(size));
    file->position = static_cast<int64_t>(end);
    return size;
}

int64_t SeekPacket(void* opaque, int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(opaque);
    // AVSEEK_FORCE is only a modifier bit; left in, it would defeat the comparisons below.
    whence &= ~AVSEEK_FORCE;
    // A size query must answer without moving the position.
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(file->bytes.size());
    const int64_t base = whence == SEEK_CUR   ? file->position
                         : whence == SEEK_END ? static_cast<int64_t>(file->bytes.size())
                                              : 0;
    if (base + offset < 0) return -1;
    file->position = base + offset;
    return file->position;
}

uint8_t Clamp(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The RGB colour of the test picture at (x, y).
uint32_t PictureColour(const GxTestMovieOptions& options, int number, int x, int y) {
    // At width 160 each bar is 20 pixels wide, so x = 45 gives 360 / 160 = 2, the cyan bar.
    const int column = std::min(7, x * 8 / options.width);
    if (y < options.height * 3 / 4) return kBars[column];
    // Picture 5 has bits 0 and 2 set, so cells 0 and 2 are white. Eight cells hold 0 to 255;
    // picture 300 looks like 44.
    return (number >> column) & 1 ? 0xFFFFFF : 0x000000;
}

// Converts RGB to limited-range BT.601 YCbCr: white gives luma 16 + 219 = 235 and both chroma
// values 128. Rows are addressed through linesize, because FFmpeg may pad them beyond the
// picture's width.
void FillPicture(AVFrame& frame, const GxTestMovieOptions& options, int number) {
    for (int y = 0; y < options.height; ++y) {
        for (int x = 0; x < options.width; ++x) {
            const uint32_t c = PictureColour(options, number, x, y);
            const double r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            frame.data[0][y * frame.linesize[0] + x] =
                Clamp(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
            // In 4:2:0 one chroma sample serves a 2 x 2 block; it is taken from the block's top
            // left pixel, not averaged.
            if (x % 2 == 0 && y % 2 == 0) {
                frame.data[1][y / 2 * frame.linesize[1] + x / 2] =
                    Clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
                frame.data[2][y / 2 * frame.linesize[2] + x / 2] =
                    Clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
            }
        }
    }
}

// Time is counted from the start of the movie through the index of the first sample, so the sine
// runs on without a jump between frames. The level must not exceed 1, or the 16-bit casts
// overflow.
void FillTone(AVFrame& frame, const GxTestMovieOptions& options, int64_t first) {
    for (int i = 0; i < frame.nb_samples; ++i) {
        const double t = static_cast<double>(first + i) / kSoundRate;
        const double v = options.toneLevel * std::sin(2.0 * std::numbers::pi * options.toneHz * t);
        for (int ch = 0; ch < 2; ++ch) {
            // Packed formats interleave both channels in data[0]; planar ones, ending in P, give
            // each channel its own plane.
            switch (frame.format) {
                case AV_SAMPLE_FMT_S16:
                    reinterpret_cast<int16_t*>(frame.data[0])[i * 2 + ch] = static_cast<int16_t>(v * 32767);
                    break;
                case AV_SAMPLE_FMT_S16P:
                    reinterpret_cast<int16_t*>(frame.data[ch])[i] = static_cast<int16_t>(v * 32767);
                    break;
                case AV_SAMPLE_FMT_FLT:
                    reinterpret_cast<float*>(frame.data[0])[i * 2 + ch] = static_cast<float>(v);
                    break;
                case AV_SAMPLE_FMT_FLTP:
                    reinterpret_cast<float*>(frame.data[ch])[i] = static_cast<float>(v);
                    break;
                default:
                    break;
            }
        }
    }
}

struct Encoder {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    // Only the codec context is freed here; the stream belongs to the format context.
    ~Encoder() { avcodec_free_context(&codec); }
};

// Sends a frame (null: the end) and writes every packet that comes out.
bool Encode(AVFormatContext* out, Encoder& e, AVFrame* frame) {
    if (avcodec_send_frame(e.codec, frame) < 0) return false;
    AVPacket* packet = av_packet_alloc();
    int r;
    while ((r = avcodec_receive_packet(e.codec, packet)) >= 0) {
        // Timestamps leave the encoder in its own time base, while the muxer may have chosen
        // another when writing the header. With a stream base of 1/90000, picture 25 at 25 fps
        // goes from 25 to 90000.
        av_packet_rescale_ts(packet, e.codec->time_base, e.stream->time_base);
        packet->stream_index = e.stream->index;
        // The call takes over the packet's data and leaves it blank, so the same packet can be
        // reused by the loop.
        if (av_interleaved_write_frame(out, packet) < 0) {
            av_packet_free(&packet);
            return false;
        }
    }
    av_packet_free(&packet);
    // EAGAIN means the encoder wants more input and EOF that it is drained; other codes are real
    // errors.
    return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
}

bool AddStream(AVFormatContext* out, Encoder& e, const char* name, const GxTestMovieOptions& options) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec) return false;
    e.codec = avcodec_alloc_context3(codec);
    e.stream = avformat_new_stream(out, nullptr);
    if (!e.codec || !e.stream) return false;
    if (codec->type == AVMEDIA_TYPE_VIDEO) {
        e.codec->width = options.width;
        e.codec->height = options.height;
        e.codec->time_base = {1, options.fps};
        e.codec->framerate = {options.fps, 1};
        e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        e.codec->gop_size = options.gop;
        // Without B-frames, pictures are coded in the order they are shown.
        e.codec->max_b_frames = 0;
        e.codec->flags |= AV_CODEC_FLAG_QSCALE;
        e.codec->global_quality = FF_QP2LAMBDA * 2;
        e.codec->bit_rate = 4'000'000;
    } else {
        e.codec->sample_rate = kSoundRate;
        e.codec->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        // Takes the encoder's first listed format, which FillTone must be able to fill.
        e.codec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        e.codec->bit_rate = 192'000;
        e.codec->time_base = {1, kSoundRate};
    }
    // Has to be set before the codec is opened, because that is when the encoder produces its
    // global header data.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(e.codec, codec, nullptr) < 0) return false;
    e.stream->time_base = e.codec->time_base;
    return avcodec_parameters_from_context(e.stream->codecpar, e.codec) >= 0;
}

}  // namespace

// A read across the end is shortened, and one at or past it succeeds with 0 bytes: with 1000
// bytes, asking for 64 at 990 gives 10.
GxSysMediaResult GxTestMovieBytes::ReadAt(uint64_t position, uint32_t count, void* buffer, uint32_t* read) {
    *read = 0;
    if (m_Failing) return GxSysMediaError::kFail;
    if (position >= m_Bytes.size()) return GxSysMediaError::kOk;
    *read = static_cast<uint32_t>(std::min<uint64_t>(count, m_Bytes.size() - position));
    std::memcpy(buffer, m_Bytes.data() + position, *read);
    return GxSysMediaError::kOk;
}

uint32_t GxTestMovieBarColour(int bar) {
    return kBars[std::clamp(bar, 0, 7)];
}

int GxTestMovieFrameNumber(const std::function<uint32_t(int x, int y)>& pixel, int width, int height) {
    int number = 0;
    const int y = height * 7 / 8;
    for (int bit = 0; bit < 8; ++bit) {
        // Samples the middle of each cell: at 160 x 120, bit 0 is read at x = 10 and bit 7 at x =
        // 150, both at y = 105 in a strip that starts at 90.
        const uint32_t c = pixel(width * (2 * bit + 1) / 16, y);
        const int green = static_cast<int>((c >> 8) & 0xFF);
        // Green alone tells black from white, and the wide margins leave room for coding loss.
        if (green > 170) {
            number |= 1 << bit;
        } else if (green > 85) {
            return -1;  // neither black nor white
        }
    }
    return number;
}

std::string GxTestMakeMovie(const GxTestMovieOptions& options) {
    // This setting is process-wide and stays in force after the return.
    av_log_set_level(AV_LOG_QUIET);
    const char* muxer = "mpeg";
    const char* videoCodec = "mpeg1video";
    const char* soundCodec = "mp2";
    if (options.kind == GxTestMovieKind::Wmv) {
        muxer = "asf";
        videoCodec = "wmv2";
        soundCodec = "wmav2";
    } else if (options.kind == GxTestMovieKind::Avi) {
        muxer = "avi";
        videoCodec = "mpeg4";
    }
    MemoryFile file;
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, muxer, nullptr) < 0) return {};
    // Owners are released in reverse order of declaration: frames, codec contexts, I/O context,
    // then format context. The memory file comes first, so it outlives the callbacks' use of it.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> outOwner(out, avformat_free_context);
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(4096));
    AVIOContext* io = avio_alloc_context(ioBuffer, 4096, 1, &file, nullptr, WritePacket, SeekPacket);
    std::unique_ptr<AVIOContext, void (*)(AVIOContext*)> ioOwner(io, [](AVIOContext* p) {
        // Frees the buffer through the context, since FFmpeg may have replaced the one allocated
        // above.
        av_freep(&p->buffer);
        avio_context_free(&p);
    });
    out->pb = io;

    Encoder video;
    Encoder sound;
    if (!AddStream(out, video, videoCodec, options)) return {};
    if (options.sound && !AddStream(out, sound, soundCodec, options)) return {};
    if (avformat_write_header(out, nullptr) < 0) return {};

    AVFrame* picture = av_frame_alloc();
    AVFrame* samples = av_frame_alloc();
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> pictureOwner(picture, [](AVFrame* f) { av_frame_free(&f); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> samplesOwner(samples, [](AVFrame* f) { av_frame_free(&f); });
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = options.width;
    picture->height = options.height;
    if (av_frame_get_buffer(picture, 0) < 0) return {};
    const int64_t soundTotal = static_cast<int64_t>(options.frames) * kSoundRate / options.fps;
    int64_t soundDone = 0;
    if (options.sound) {
        samples->format = sound.codec->sample_fmt;
        samples->sample_rate = kSoundRate;
        samples->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
        // A frame size of 0 means that the encoder accepts any count.
        samples->nb_samples = sound.codec->frame_size > 0 ? sound.codec->frame_size : 1024;
        if (av_frame_get_buffer(samples, 0) < 0) return {};
    }
    for (int i = 0; i < options.frames; ++i) {
        // The encoder may still hold a reference to the last picture's buffer; this gives the
        // frame a private one before it is repainted.
        if (av_frame_make_writable(picture) < 0) return {};
        FillPicture(*picture, options, i);
        picture->pts = i;
        if (!Encode(out, video, picture)) return {};
        // The sound up to the end of this picture.
        const int64_t until = static_cast<int64_t>(i + 1) * kSoundRate / options.fps;
        // Keeps sound level with the pictures in whole frames. At 25 fps the first picture ends at
        // sample 1764, so with 1152-sample frames two are sent and the count reaches 2304. The
        // last frame may run past the total.
        while (options.sound && soundDone < std::min(until, soundTotal)) {
            if (av_frame_make_writable(samples) < 0) return {};
            FillTone(*samples, options, soundDone);
            samples->pts = soundDone;
            if (!Encode(out, sound, samples)) return {};
            soundDone += samples->nb_samples;
        }
    }
    // A null frame makes the encoder give up the packets it still holds.
    if (!Encode(out, video, nullptr)) return {};
    if (options.sound && !Encode(out, sound, nullptr)) return {};
    if (av_write_trailer(out) < 0) return {};
    // Empties the I/O buffer into the string before that is copied out.
    avio_flush(io);
    return file.bytes;
}
