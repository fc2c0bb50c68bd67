// VosCardInspector: what a card widget tells the large-card view that watches
// it: which card it shows, whether the pointer is on it and, once the pointer
// has left, when the card's full picture may be released.
//   VosReleaseInspectedCardImage - the release itself, from the card-image scope
//   VosFindPoolCard              - the card pool's card of an entity id: card
//                                  widgets hold ids, never a card the pool may free
// Main thread only.
#pragma once

#include <cstdint>

class VosCardParam;

class VosCardInspector {
public:
    virtual ~VosCardInspector() = default;

    // The entity id of the card shown; 0 when none.
    virtual uint64_t GetCardEntityID() const = 0;
    // True while the pointer is over the widget.
    virtual bool IsInspecting() const = 0;
    // A new idle period begins.
    virtual void ResetIdle() {
        m_IdleCount = 0;
        m_IsIdleExpired = false;
    }
    // One more idle step, while enabled and until the period has expired.
    virtual void CountIdle() {
        if (m_IsInspectorEnabled && !m_IsIdleExpired) ++m_IdleCount;
    }
    // True once per idle period: on the step the count passes the threshold.
    // The count then stays at the threshold until a reset, so later steps of
    // the same period answer false (counting on from it would expire again
    // on every step).
    virtual bool TestIdleExpired() {
        if (!m_IsInspectorEnabled || m_IsIdleExpired || m_IdleCount <= m_IdleThreshold) return false;
        m_IdleCount = m_IdleThreshold;
        m_IsIdleExpired = true;
        return true;
    }
    // The idle period counts steps towards its expiry.
    bool IsIdleRunning() const {
        return m_IsInspectorEnabled && !m_IsIdleExpired && m_IdleCount <= m_IdleThreshold;
    }
    // The count has passed the threshold and TestIdleExpired has not yet said so.
    bool IsIdleExpiryPending() const {
        return m_IsInspectorEnabled && !m_IsIdleExpired && m_IdleCount > m_IdleThreshold;
    }
    // When the widget's idle period next needs a step: the steps before the
    // one that passes the threshold only count (CountSleptIdle adds them),
    // so the loop sleeps through them; once passed or ended, only input.
    int64_t IdleWake() const;
    // Idle steps a sleeping loop ran through (the widget was not hovered).
    void CountSleptIdle(int32_t steps) {
        if (m_IsInspectorEnabled && !m_IsIdleExpired) m_IdleCount += steps;
    }
    // Named apart from the widget's own enabled flag, which the card widgets also carry.
    virtual bool IsInspectorEnabled() const { return m_IsInspectorEnabled; }

    bool m_IsInspectorEnabled = true;
    int32_t m_IdleCount = 0;
    int32_t m_IdleThreshold = 45;  // steps

protected:
    bool m_IsIdleExpired = false;
};

// The card's full picture ("cg/card/" + CardImage + ".png") leaves the
// card-image scope when it is there and has finished loading. Null does nothing.
void VosReleaseInspectedCardImage(const VosCardParam* card);
// Null for id 0, an id the pool does not hold, or no pool.
VosCardParam* VosFindPoolCard(uint64_t entityId);
