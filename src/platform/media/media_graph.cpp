/*
 * Plays a movie on a media thread steered by the owning thread. Open finds the streams, Render
 * connects them and starts the thread, Run, Stop and SetPosition change shared state under `lock`
 * and then call Wake, and Close joins the thread and resets the state for another Open. The thread
 * repeats Work, which decodes ahead, queues sound, presents the picture that is due and says how
 * long to sleep. GxSysMediaClock takes the movie time from the voice's played samples or from the
 * system clock, under a mutex of its own, and events travel back through a queue with a separate
 * lock.
 */
#include "platform/media/media_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/media/media_internal.h"
#include "platform/sys/clock.h"

namespace {

// Work returns this when only a Wake can bring more to do. ThreadMain tests for it and waits
// without a time-out, since adding it to a deadline would overflow.
constexpr auto kForever = std::chrono::microseconds::max();
// Decoded pictures kept ahead of the clock, and at most while the sound needs
// more packets.
constexpr size_t kVideoAhead = 2;
constexpr size_t kVideoMost = 64;
// Sound queued ahead of the clock: at least, and at most.
constexpr double kSoundAhead = 0.3;
constexpr double kSoundMost = 2.0;
// The longest the media thread sleeps before it looks at the clock again.
constexpr auto kLongestWait = std::chrono::milliseconds(10);
constexpr auto kShortestWait = std::chrono::microseconds(100);
// A picture this close to its time counts as due.
constexpr double kEarly = 0.001;

// Decibels to amplitude: 100 units make a decibel and 20 dB a factor of 10, hence 2000. -600 gives
// 10^-0.3, about 0.5; at -10000 the result is an exact 0 instead of 0.00001.
float Gain(int32_t hundredthsDb) {
    if (hundredthsDb <= -10000) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

}  // namespace

// ---- the movie clock --------------------------------------------------------------

void GxSysMediaClock::AttachVoice(GxSysAudioSourceVoice* voice) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_Voice = voice;
    m_FollowVoice = voice != nullptr;
    Rebase();
}

// Makes this moment the zero point of both time sources; m_Mutex must be held. Time counted since
// the last zero point is lost unless the caller has first folded it into m_BasePosition with
// NowLocked.
void GxSysMediaClock::Rebase() {
    m_BaseUs = GxSysTimeUs();
    m_BaseSamples = 0;
    if (m_Voice) {
        GxSysAudioVoiceState state;
        m_Voice->GetState(state);
        m_BaseSamples = state.samplesPlayed;
    }
}

// m_Mutex must be held. The rate applies to system time only: from base 0 at rate 2.5, 100000 us
// give 0.25 s. With a voice the samples played count as they are, because the graph's SetRate
// changes the speed of the voice itself.
double GxSysMediaClock::NowLocked() const {
    if (!m_Running) return m_BasePosition;
    if (m_FollowVoice) {
        GxSysAudioVoiceState state;
        m_Voice->GetState(state);
        return m_BasePosition +
               static_cast<double>(state.samplesPlayed - m_BaseSamples) / kGxSysMediaSoundRate;
    }
    return m_BasePosition + static_cast<double>(GxSysTimeUs() - m_BaseUs) * 1e-6 * m_Rate;
}

void GxSysMediaClock::Set(double position) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_BasePosition = position;
    m_FollowVoice = m_Voice != nullptr;
    Rebase();
}

void GxSysMediaClock::Start() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Running) return;
    m_Running = true;
    // Without this the time spent paused would be added to the position.
    Rebase();
}

void GxSysMediaClock::Pause() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (!m_Running) return;
    // Read before m_Running is cleared: after that NowLocked returns the old base, and the time
    // played since would be lost.
    m_BasePosition = NowLocked();
    m_Running = false;
}

void GxSysMediaClock::SetRate(double rate) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_BasePosition = NowLocked();
    Rebase();
    m_Rate = rate;
}

// Moves from the voice to system time without a jump in the position. Start and Pause leave it
// that way; Set or AttachVoice with a voice turns following on again.
void GxSysMediaClock::FollowSystemClock() {
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_BasePosition = NowLocked();
    m_FollowVoice = false;
    Rebase();
}

bool GxSysMediaClock::FollowsVoice() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_FollowVoice;
}

double GxSysMediaClock::Now() const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return NowLocked();
}

// ---- the media thread -------------------------------------------------------------

void GxSysMediaGraphImpl::Queue(int32_t code, int64_t param1) {
    std::lock_guard<std::mutex> guard(eventLock);
    events.push_back({code, param1, 0});
    eventArrived.notify_all();
}

void GxSysMediaGraphImpl::Wake() {
    ++wakeGeneration;
    wake.notify_all();
}

void GxSysMediaGraphImpl::EndOfStream() {
    ended = true;
    // The clock may have run past the stop time since the last look; setting it back makes the
    // reported position match the stop time.
    if (stopTime >= 0.0 && clock.Now() >= stopTime) clock.Set(stopTime);
    clock.Pause();
    Queue(kGxSysMediaEventComplete, 0);
}

// Runs with `lock` held, also while the sink is called, so a sink that called Stop or SetPosition
// from DoRenderSample would deadlock. After the end it does nothing until a seek or a fresh Run
// clears `ended`.
std::chrono::microseconds GxSysMediaGraphImpl::Work() {
    if (!running || ended) return kForever;
    for (;;) {
        // Decode ahead of the clock.
        while (!inputEnded) {
            SubmitSound();
            const double sound = voice ? QueuedSoundSeconds() : 0.0;
            // Pictures are wanted while fewer than 2 wait and less than 2 s of sound is queued;
            // sound is wanted below 0.3 s. Starved sound can thus push the picture queue past 2,
            // up to 64, where the loop gives up.
            const bool videoWants = video && videoQueue.size() < kVideoAhead && sound < kSoundMost;
            const bool soundWants = voice && sound < kSoundAhead;
            if (!(videoWants || soundWants) || videoQueue.size() >= kVideoMost) break;
            ReadOne();
        }
        SubmitSound();
        const double now = clock.Now();
        const double limit = stopTime >= 0.0 ? stopTime : std::numeric_limits<double>::infinity();
        const auto due = [&](const GxSysMediaVideoFrame& f) {
            return f.time <= now + kEarly && f.time < limit;
        };
        // The newest picture that is due; later ones wait, older ones are
        // skipped. The first one after a start or a seek is shown at once.
        if (!videoQueue.empty() &&
            (due(videoQueue.front()) || (showFirst && videoQueue.front().time < limit))) {
            while (videoQueue.size() > 1 && due(videoQueue[1])) videoQueue.pop_front();
            Present(videoQueue.front());
            showFirst = false;
            // Holds the end back for the last picture: one at 0.96 s lasting 0.04 s stays until
            // 1.0 s.
            videoEnd = videoQueue.front().time + frameDuration;
            videoQueue.pop_front();
            // Back to decoding first: the queue may hold only a few pictures, so after a long
            // clock step it can take several rounds to catch up.
            continue;
        }
        if (now >= limit) {
            EndOfStream();
            return kForever;
        }
        // Played pieces must leave audioSubmitted before soundDone is judged, or the sound would
        // seem to go on.
        ReleasePlayedSound();
        const bool soundDone = audioSubmitted.empty() && audioWaiting.empty() && audioFilling.empty();
        // The end comes when the last picture's time is over and the sound has played.
        if (inputEnded && videoQueue.empty() && soundDone && now + kEarly >= videoEnd) {
            EndOfStream();
            return kForever;
        }
        // The sound has run out (ended, or cannot get ahead of the pictures):
        // time goes on without it.
        if (clock.FollowsVoice() && soundDone && (inputEnded || videoQueue.size() >= kVideoMost)) {
            // A voice with nothing left to play no longer moves the position, and a clock tied to
            // it would freeze before the remaining pictures came.
            clock.FollowSystemClock();
            continue;
        }
        double until = !videoQueue.empty() ? videoQueue.front().time - now
                       : videoEnd > now    ? videoEnd - now
                                           : 1.0;
        if (stopTime >= 0.0) until = std::min(until, stopTime - now);
        // Movie seconds become real ones through the rate: a picture 0.04 s away at rate 8 is 5 ms
        // off. At rate 1 the 40 ms are cut to 10, and the lower bound keeps a nearly due picture
        // from spinning the thread.
        auto wait = std::chrono::microseconds(std::llround(std::clamp(until / rate, 0.0, 1.0) * 1e6));
        return std::clamp<std::chrono::microseconds>(wait, kShortestWait, kLongestWait);
    }
}

void GxSysMediaGraphImpl::ThreadMain() {
    std::unique_lock<std::mutex> guard(lock);
    while (!quit) {
        const uint64_t seen = wakeGeneration;
        const auto wait = Work();
        // `seen` was taken before Work, so the pass answers only for wakes up to that point;
        // WaitUntilIdle compares its own wake with this number.
        idleGeneration = seen;
        idle.notify_all();
        const auto woken = [&] { return quit || wakeGeneration != seen; };
        if (wait == kForever) {
            wake.wait(guard, woken);
        } else {
            wake.wait_for(guard, wait, woken);
        }
    }
    idleGeneration = wakeGeneration;
    idle.notify_all();
}

// ---- the graph --------------------------------------------------------------------

GxSysMediaGraph::GxSysMediaGraph() : m_Impl(std::make_unique<GxSysMediaGraphImpl>()) {}

GxSysMediaGraph::~GxSysMediaGraph() {
    Close();
}

GxSysMediaResult GxSysMediaGraph::Open(GxSysMediaByteSource* source, GxSysMediaSubtype container) {
    GxSysMediaGraphImpl& g = *m_Impl;
    if (!source) return GxSysMediaError::kPointer;
    if (g.format) return GxSysMediaError::kWrongState;
    const GxSysMediaResult result = g.OpenInput(source, container);
    if (!GxSysMediaSucceeded(result)) g.FreeStreams();
    return result;
}

GxSysMediaResult GxSysMediaGraph::Render(GxSysMediaVideoSink* sink) {
    GxSysMediaGraphImpl& g = *m_Impl;
    if (!g.format || g.thread.Exists()) return GxSysMediaError::kWrongState;
    int connected = 0;
    int failed = 0;
    GxSysMediaResult failure = GxSysMediaError::kCannotRender;
    // Books the outcome of one stream. A failed stream is marked for the demuxer to discard and
    // its index becomes -1, so the other can play alone. When both fail, the sound's error is
    // returned, as it is connected last.
    const auto connect = [&](int& index, GxSysMediaResult result) {
        if (GxSysMediaSucceeded(result)) {
            ++connected;
            return;
        }
        ++failed;
        failure = result;
        g.format->streams[index]->discard = AVDISCARD_ALL;
        index = -1;
    };
    if (g.videoIndex >= 0) connect(g.videoIndex, g.ConnectVideo(sink));
    if (g.audioIndex >= 0) connect(g.audioIndex, g.ConnectAudio());
    if (connected == 0) return failure;
    if (g.voice) g.voice->SetVolume(Gain(g.volume));
    g.clock.AttachVoice(g.voice.get());
    g.clock.Set(0.0);
    g.audioNextTime = 0.0;
    // The first packet is lined up to half a sample instead of the usual 30 ms tolerance.
    g.audioExact = true;
    if (!g.thread.Create([&g] { g.ThreadMain(); }) || !g.thread.Resume())
        return GxSysMediaError::kOutOfMemory;
    return failed ? GxSysMediaError::kFalse : GxSysMediaError::kOk;
}

bool GxSysMediaGraph::HasVideo() const {
    return m_Impl->video != nullptr;
}

bool GxSysMediaGraph::HasAudio() const {
    return m_Impl->audio != nullptr;
}

double GxSysMediaReaderRate(double rate) {
    if (rate >= 10.0) return 10.0;
    if (rate >= 0.0) return 1.0;
    if (rate > -1.0) return -1.0;
    return std::max(rate, -10.0);
}

GxSysMediaResult GxSysMediaGraph::Run() {
    GxSysMediaGraphImpl& g = *m_Impl;
    if (!g.thread.Exists()) return GxSysMediaError::kWrongState;
    std::lock_guard<std::mutex> guard(g.lock);
    if (!g.running) {
        if (g.container == GxSysMediaSubtype::Asf) {
            // A Windows Media reader plays fast by its key frames alone.
            g.readerRate = GxSysMediaReaderRate(g.rate);
            // Set on both paths, so a movie once run at 10 or more gets all its pictures back when
            // it is stopped and run again at a lower rate.
            if (g.videoIndex >= 0)
                g.format->streams[g.videoIndex]->discard =
                    g.readerRate >= 10.0 ? AVDISCARD_NONKEY : AVDISCARD_DEFAULT;
        }
        g.running = true;
        g.ended = false;  // a movie run again at its end reports its end again
        g.clock.Start();
        if (g.voice) g.voice->Start();
    }
    g.Wake();
    return GxSysMediaError::kOk;
}

GxSysMediaResult GxSysMediaGraph::Stop() {
    GxSysMediaGraphImpl& g = *m_Impl;
    std::lock_guard<std::mutex> guard(g.lock);
    if (g.running) {
        g.running = false;
        g.clock.Pause();
        if (g.voice) g.voice->Stop();
    }
    g.Wake();
    return GxSysMediaError::kOk;
}

bool GxSysMediaGraph::IsRunning() const {
    return m_Impl->running;
}

GxSysMediaResult GxSysMediaGraph::SetPosition(double seconds) {
    GxSysMediaGraphImpl& g = *m_Impl;
    if (!std::isfinite(seconds)) return GxSysMediaError::kInvalidArg;
    if (!g.thread.Exists()) return GxSysMediaError::kWrongState;
    seconds = std::max(seconds, 0.0);
    std::lock_guard<std::mutex> guard(g.lock);
    g.DropSound();
    g.SeekInput(seconds);
    g.io.error = GxSysMediaError::kOk;
    g.ended = false;
    g.clock.Set(seconds);
    if (g.running) {
        // EndOfStream may have paused the clock and DropSound has stopped the voice, so both need
        // starting again; Start does nothing on a running clock.
        g.clock.Start();
        if (g.voice) g.voice->Start();
    }
    g.Wake();
    return GxSysMediaError::kOk;
}

double GxSysMediaGraph::GetPosition() const {
    // After the end the clock may stand past the movie: 2.0 s for a movie of 1 s is reported as 1
    // s. A duration of 0 means unknown and sets no bound.
    const double now = std::max(m_Impl->clock.Now(), 0.0);
    return m_Impl->duration > 0.0 ? std::min(now, m_Impl->duration) : now;
}

double GxSysMediaGraph::GetDuration() const {
    return m_Impl->duration;
}

GxSysMediaResult GxSysMediaGraph::SetStopTime(double seconds) {
    GxSysMediaGraphImpl& g = *m_Impl;
    if (std::isnan(seconds)) return GxSysMediaError::kInvalidArg;
    std::lock_guard<std::mutex> guard(g.lock);
    g.stopTime = seconds < 0.0 ? -1.0 : seconds;
    g.Wake();
    return GxSysMediaError::kOk;
}

double GxSysMediaGraph::GetStopTime() const {
    return m_Impl->stopTime >= 0.0 ? m_Impl->stopTime : m_Impl->duration;
}

GxSysMediaResult GxSysMediaGraph::SetRate(double rate) {
    GxSysMediaGraphImpl& g = *m_Impl;
    // The negated test also refuses NaN, for which rate > 0.0 is false.
    if (!(rate > 0.0) || !std::isfinite(rate)) return GxSysMediaError::kInvalidArg;
    std::lock_guard<std::mutex> guard(g.lock);
    g.rate = rate;
    g.clock.SetRate(rate);
    if (g.voice)
        g.voice->SetFrequencyRatio(static_cast<float>(std::min(rate, double{kGxSysAudioMaxFrequencyRatio})));
    g.Wake();
    return GxSysMediaError::kOk;
}

double GxSysMediaGraph::GetRate() const {
    return m_Impl->rate;
}

double GxSysMediaGraph::GetReaderRate() const {
    return m_Impl->readerRate;
}

GxSysMediaResult GxSysMediaGraph::SetVolume(int32_t hundredthsDb) {
    GxSysMediaGraphImpl& g = *m_Impl;
    // Asks for the decoder, not the voice: without a sound output the volume is still stored and
    // returned.
    if (!g.audio) return GxSysMediaError::kNotImpl;
    if (hundredthsDb < -10000 || hundredthsDb > 0) return GxSysMediaError::kInvalidArg;
    g.volume = hundredthsDb;
    if (g.voice) g.voice->SetVolume(Gain(hundredthsDb));
    return GxSysMediaError::kOk;
}

int32_t GxSysMediaGraph::GetVolume() const {
    return m_Impl->volume;
}

GxSysMediaResult GxSysMediaGraph::GetEvent(GxSysMediaEvent* event, uint32_t timeoutMs) {
    GxSysMediaGraphImpl& g = *m_Impl;
    if (!event) return GxSysMediaError::kPointer;
    // Waits on eventLock alone, so the media thread can go on and queue the event being waited
    // for. A time-out of 0 only polls.
    std::unique_lock<std::mutex> guard(g.eventLock);
    if (!g.eventArrived.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                 [&] { return !g.events.empty(); })) {
        return GxSysMediaError::kAbort;
    }
    *event = g.events.front();
    g.events.pop_front();
    return GxSysMediaError::kOk;
}

void GxSysMediaGraph::Close() {
    GxSysMediaGraphImpl& g = *m_Impl;
    {
        // Released before the join, because the waiting thread needs `lock` to wake up and see
        // `quit`.
        std::lock_guard<std::mutex> guard(g.lock);
        g.quit = true;
        g.Wake();
    }
    // Nothing below runs while the media thread could still touch the sink or the voice.
    g.thread.Join();
    std::lock_guard<std::mutex> guard(g.lock);
    // The clock lets go of the voice before FreeStreams, so no later reading can reach a voice
    // that is gone.
    g.clock.AttachVoice(nullptr);
    g.clock.Pause();
    g.clock.Set(0.0);
    g.FreeStreams();
    g.quit = false;
    g.running = false;
    g.ended = false;
    g.inputEnded = false;
    g.stopTime = -1.0;
    g.rate = 1.0;
    g.readerRate = 1.0;
    g.container = GxSysMediaSubtype::None;
    g.clock.SetRate(1.0);
    g.volume = 0;
    // Events of this movie must not reach the next one. eventLock is taken after `lock`, the same
    // order as in EndOfStream under Work.
    std::lock_guard<std::mutex> events(g.eventLock);
    g.events.clear();
}

bool GxSysMediaGraph::WaitUntilIdle(uint32_t timeoutMs) {
    GxSysMediaGraphImpl& g = *m_Impl;
    std::unique_lock<std::mutex> guard(g.lock);
    if (!g.thread.Exists()) return true;
    // This call makes a wake of its own. idleGeneration reaches that number only after a later
    // pass of Work, so a pass finished before the clock was moved does not count.
    g.Wake();
    const uint64_t wanted = g.wakeGeneration;
    return g.idle.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                           [&] { return g.idleGeneration >= wanted; });
}
