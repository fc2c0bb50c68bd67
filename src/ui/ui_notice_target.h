// GxUINoticeTarget: what the system overlay asks of a notice panel. The
// overlay fills the panel with one notice (its text through the widget's
// SetText, then the icon, the notice number and the text colour) and starts
// its showing; the panel slides and fades in, holds for the show time, slides
// and fades out and then hides itself, so the overlay knows a notice is over
// when the panel is no longer visible.
#pragma once

#include <cstdint>

struct GxNcOriginImage;

class GxUINoticeTarget {
public:
    virtual ~GxUINoticeTarget() = default;

    // The icon drawn beside the text (null: none) and its alignment.
    virtual void SetNoticeIcon(const GxNcOriginImage* image, int32_t align) = 0;
    virtual void SetNoticeID(int32_t id) = 0;
    virtual void SetNoticeTextColor(uint32_t argb) = 0;
    // Shows the panel for showTime milliseconds between its fades.
    virtual void ShowNotice(int32_t showTime) = 0;
};
