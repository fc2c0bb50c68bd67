// Frames and sound on their way out: video frames converted to the sink's
// 24-bit rows, sound converted to the mixer's format and queued on the voice
// in time with the movie.
#include <algorithm>
#include <cmath>

#include "platform/media/media_internal.h"

namespace {

// Sound is queued in pieces of about 93 ms.
constexpr size_t kPieceFrames = 4096;
// At most this much sound waits for room in the voice (a badly interleaved file).
constexpr size_t kMaxWaitingFrames = 8 * kGxSysMediaSoundRate;
// Timestamps of consecutive sound packets may jitter by this much before a gap
// is filled with silence or an overlap cut.
constexpr double kSoundTolerance = 0.03;
// A jump larger than this is a new start, not a gap.
constexpr double kLargestGap = 5.0;

size_t Frames(const std::vector<uint8_t>& piece) {
    return piece.size() / kGxSysMediaSoundBlock;
}

}  // namespace

void GxSysMediaGraphImpl::Present(const GxSysMediaVideoFrame& frame) {
    const GxSysMediaFunctions& av = GxSysMediaCalls();
    const AVFrame& f = *frame.frame;
    if (f.width <= 0 || f.height <= 0) return;
    sws.reset(av.sws_getCachedContext(sws.release(), f.width, f.height, static_cast<AVPixelFormat>(f.format),
                                      width, height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr,
                                      nullptr));
    if (!sws) return;
    // Bottom-up rows: the last row of the picture comes first in memory.
    uint8_t* dst[4] = {rgb.data() + size_t{pitch} * static_cast<size_t>(height - 1), nullptr, nullptr,
                       nullptr};
    int dstStride[4] = {-static_cast<int>(pitch), 0, 0, 0};
    if (av.sws_scale(sws.get(), f.data, f.linesize, 0, f.height, dst, dstStride) <= 0) return;
    GxSysMediaSample sample;
    sample.data = rgb.data();
    sample.size = static_cast<uint32_t>(rgb.size());
    sample.startTime = std::llround(frame.time * 1e7);
    sample.stopTime = std::llround((frame.time + frameDuration) * 1e7);
    sink->DoRenderSample(&sample);
}

void GxSysMediaGraphImpl::TakeSound(const AVFrame& frame) {
    const GxSysMediaFunctions& av = GxSysMediaCalls();
    if (!voice || frame.nb_samples <= 0 || frame.sample_rate <= 0) return;
    if (!swr || frame.sample_rate != swrRate || frame.format != swrFormat ||
        av.av_channel_layout_compare(&frame.ch_layout, &swrLayout) != 0) {
        AVChannelLayout in{};
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            !av.av_channel_layout_check(&frame.ch_layout)) {
            av.av_channel_layout_default(&in, frame.ch_layout.nb_channels);
        } else if (av.av_channel_layout_copy(&in, &frame.ch_layout) < 0) {
            return;
        }
        AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
        SwrContext* made = nullptr;
        const bool ok = in.nb_channels > 0 &&
                        av.swr_alloc_set_opts2(&made, &out, AV_SAMPLE_FMT_S16, kGxSysMediaSoundRate, &in,
                                               static_cast<AVSampleFormat>(frame.format), frame.sample_rate,
                                               0, nullptr) >= 0 &&
                        av.swr_init(made) >= 0;
        av.av_channel_layout_uninit(&in);
        swr.reset(made);
        av.av_channel_layout_uninit(&swrLayout);
        if (!ok) {
            swr.reset();
            return;
        }
        av.av_channel_layout_copy(&swrLayout, &frame.ch_layout);
        swrRate = frame.sample_rate;
        swrFormat = frame.format;
    }
    const int most = av.swr_get_out_samples(swr.get(), frame.nb_samples);
    if (most <= 0) return;
    std::vector<uint8_t> converted(static_cast<size_t>(most) * kGxSysMediaSoundBlock);
    uint8_t* out = converted.data();
    const int got = av.swr_convert(swr.get(), &out, most, const_cast<const uint8_t**>(frame.extended_data),
                                   frame.nb_samples);
    if (got <= 0) return;

    // Line the sound up with the movie's time: silence for a gap, a cut for an overlap.
    const int64_t ts = frame.best_effort_timestamp;
    const double time =
        ts != AV_NOPTS_VALUE
            ? static_cast<double>(ts) * av_q2d(format->streams[audioIndex]->time_base) - startOffset
            : audioNextTime;
    const double gap = time - audioNextTime;
    const double tolerance = audioExact ? 0.5 / kGxSysMediaSoundRate : kSoundTolerance;
    size_t skip = 0;
    if (gap > kLargestGap || gap < -kLargestGap) {
        audioNextTime = time;
    } else if (gap > tolerance) {
        const auto silence = static_cast<size_t>(std::llround(gap * kGxSysMediaSoundRate));
        audioFilling.resize(audioFilling.size() + silence * kGxSysMediaSoundBlock, 0);
        audioNextTime = time;
    } else if (gap < -tolerance) {
        skip = std::min(static_cast<size_t>(got),
                        static_cast<size_t>(std::llround(-gap * kGxSysMediaSoundRate)));
    }
    audioExact = false;
    const size_t kept = static_cast<size_t>(got) - skip;
    audioFilling.insert(audioFilling.end(),
                        converted.begin() + static_cast<ptrdiff_t>(skip * kGxSysMediaSoundBlock),
                        converted.begin() + static_cast<ptrdiff_t>(got) * kGxSysMediaSoundBlock);
    audioNextTime += static_cast<double>(kept) / kGxSysMediaSoundRate;
    if (Frames(audioFilling) >= kPieceFrames) FlushSoundPieces();
}

void GxSysMediaGraphImpl::FlushSoundPieces() {
    if (!audioFilling.empty()) {
        audioWaiting.push_back(std::move(audioFilling));
        audioFilling = {};
    }
    size_t waiting = 0;
    for (const auto& piece : audioWaiting) waiting += Frames(piece);
    while (waiting > kMaxWaitingFrames && !audioWaiting.empty()) {
        waiting -= Frames(audioWaiting.front());
        audioWaiting.pop_front();
    }
    SubmitSound();
}

void GxSysMediaGraphImpl::ReleasePlayedSound() {
    if (!voice) return;
    GxSysAudioVoiceState state;
    voice->GetState(state);
    // Pieces end in order: all but the last `buffersQueued` are played.
    while (audioSubmitted.size() > state.buffersQueued) audioSubmitted.pop_front();
}

void GxSysMediaGraphImpl::SubmitSound() {
    if (!voice) return;
    ReleasePlayedSound();
    while (!audioWaiting.empty() && audioSubmitted.size() < kGxSysAudioMaxQueued) {
        std::vector<uint8_t>& piece = audioWaiting.front();
        GxSysAudioPiece desc;
        desc.bytes = static_cast<uint32_t>(piece.size());
        desc.data = piece.data();
        if (voice->SubmitSourceBuffer(desc) != GxSysAudioError::kOk) break;
        audioQueuedFrames += Frames(piece);
        audioSubmitted.push_back(std::move(piece));  // the bytes stay where they are
        audioWaiting.pop_front();
    }
}

void GxSysMediaGraphImpl::DropSound() {
    audioFilling.clear();
    audioWaiting.clear();
    if (!voice) return;
    voice->Stop();
    voice->FlushSourceBuffers();
    audioSubmitted.clear();
    GxSysAudioVoiceState state;
    voice->GetState(state);
    audioQueuedFrames = 0;
    audioBaseSamples = state.samplesPlayed;
}

double GxSysMediaGraphImpl::QueuedSoundSeconds() {
    if (!voice) return 0.0;
    GxSysAudioVoiceState state;
    voice->GetState(state);
    const uint64_t played = state.samplesPlayed - audioBaseSamples;
    size_t pending = Frames(audioFilling);
    for (const auto& piece : audioWaiting) pending += Frames(piece);
    const uint64_t queued = audioQueuedFrames > played ? audioQueuedFrames - played : 0;
    return static_cast<double>(queued + pending) / kGxSysMediaSoundRate;
}
