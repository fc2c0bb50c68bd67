// The volume ramp of a sound player, driven by the clock's milliseconds: a
// fade-in from silence to the volume a play asked for, or a fade-out to
// silence after which the player stops. The players of both back ends keep
// one each, in their own volume unit (hundredths of a decibel, linear gain).
//   GxSoundFade<Volume>
#pragma once

#include <cstdint>

template <typename Volume>
class GxSoundFade {
public:
    enum State : int32_t { kNone = 0, kFadingIn = 1, kFadingOut = 2 };
    // What one update of the fade asks of the player.
    enum class Step {
        Idle,      // no fade runs: leave the volume alone
        Ramp,      // set the volume given
        Ended,     // a fade-in ended: set the volume given
        EndedOut,  // a fade-out ended: set the volume given, then stop
    };

    explicit GxSoundFade(Volume silence) : m_Silence(silence), m_Target(silence), m_From(silence) {}

    // No fade, both volumes at silence (after construction and every stop).
    void Reset() {
        m_Start = 0;
        m_Target = m_From = m_Silence;
        m_Duration = 0;
        m_State = kNone;
    }

    // A play at `volume`, fading in from silence over `ms` unless it is 0.
    // Returns the volume the sound starts at.
    Volume BeginPlay(uint32_t now, uint32_t ms, Volume volume) {
        m_Target = volume;
        if (ms == 0) {
            m_Start = 0;
            m_From = volume;
            m_Duration = 0;
            m_State = kNone;
            return volume;
        }
        m_Start = now;
        m_From = m_Silence;
        m_Duration = ms;
        m_State = kFadingIn;
        return m_Silence;
    }

    // A fade from `current` down to silence over `ms` (not 0).
    void BeginFadeOut(uint32_t now, uint32_t ms, Volume current) {
        m_Start = now;
        m_Target = m_Silence;
        m_From = current;
        m_Duration = ms;
        m_State = kFadingOut;
    }

    // A volume set while a fade runs moves the end of a fade-in or the start
    // of a fade-out; the level now stays where the fade has it. False when no
    // fade runs: the caller sets the volume itself.
    bool Redirect(Volume volume) {
        if (m_State == kFadingIn) {
            m_Target = volume;
            return true;
        }
        if (m_State == kFadingOut) {
            m_From = volume;
            return true;
        }
        return false;
    }

    // One update at `now`: the level along a straight line from the start
    // volume to the target, or the target once the time has passed.
    Step Advance(uint32_t now, Volume* volume) {
        if (m_State == kNone) return Step::Idle;
        if (m_Start == 0 || m_Duration == 0) {
            m_State = kNone;
            return Step::Idle;
        }
        const uint32_t elapsed = now - m_Start;
        if (elapsed < m_Duration) {
            const float t = static_cast<float>(elapsed) / static_cast<float>(m_Duration);
            *volume =
                static_cast<Volume>(static_cast<float>(m_From) + static_cast<float>(m_Target - m_From) * t);
            return Step::Ramp;
        }
        return Finish(volume);
    }

    // Ends a running fade at once at its target.
    Step Finish(Volume* volume) {
        if (m_State == kNone) return Step::Idle;
        const bool out = m_State == kFadingOut;
        m_State = kNone;
        *volume = m_Target;
        return out ? Step::EndedOut : Step::Ended;
    }

    // The state while a fade has a start time, else kNone.
    int32_t GetState() const { return m_Start != 0 ? m_State : kNone; }
    Volume GetTarget() const { return m_Target; }
    // Milliseconds since a running fade's end that no update has handled yet.
    uint32_t GetOvertime(uint32_t now) const {
        if (m_State == kNone || m_Start == 0) return 0;
        const uint32_t elapsed = now - m_Start;
        return elapsed >= m_Duration ? elapsed - m_Duration : 0;
    }

private:
    Volume m_Silence;
    uint32_t m_Start = 0;  // clock milliseconds when the fade began; 0 = none
    Volume m_Target;
    Volume m_From;
    uint32_t m_Duration = 0;
    int32_t m_State = kNone;
};
