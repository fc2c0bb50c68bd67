// What the settings scene's files share.
#pragma once

#include "core/core.h"
#include "core/system_config.h"
#include "platform/sys/wide_string.h"

inline constexpr GxWChar kGxConfigImageSet[] = u"ui_config.gis";
inline constexpr GxWChar kGxConfigFaceImageSet[] = u"ui_facepanel.gis";

// The pooled name of one of the scene's image sets.
inline GxWString GxConfigImageSetPath(const GxWChar* name) {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults().m_DirUIGis + name;
}

// The voice page's controls that more than one file names.
inline constexpr GxWChar kGxConfigScrollSlider[] = u"hsld_scroll_voice";
inline constexpr GxWChar kGxConfigScrollUp[] = u"btn_scrollup_voice";
inline constexpr GxWChar kGxConfigScrollDown[] = u"btn_scrolldown_voice";
inline constexpr GxWChar kGxConfigVoiceMaster[] = u"hsld_vol_voicemaster";
inline constexpr GxWChar kGxConfigPlateVolume[] = u"hsld_vol_voice";
inline constexpr GxWChar kGxConfigPlateSwitch[] = u"btn_systemvoice";
