// VosShownValueScope: while one lives, a skill's chance roll answers without
// drawing a number: only sure chances (rate 100 or more) pass. Card faces
// work out the values they print inside one, so drawing never moves the
// duel's generator and a printed number does not flicker from frame to
// frame. Main thread only; scopes nest.
#pragma once

class VosShownValueScope {
public:
    VosShownValueScope();
    ~VosShownValueScope();
    VosShownValueScope(const VosShownValueScope&) = delete;
    VosShownValueScope& operator=(const VosShownValueScope&) = delete;

    static bool IsActive();

private:
    bool m_Previous;
};
