// Stand-ins for the battle's on-screen staging in the tests:
//   VosSoundNotingView - the staging with its sounds written down instead of
//                        played, so a test reads which sound each call made
// Included by test sources only.
#pragma once

#include <string>
#include <vector>

#include "foundation/text_convert.h"
#include "game/battlescene/vos_battle_staging_view.h"

class VosSoundNotingView : public VosBattleStagingView {
public:
    using VosBattleStagingView::VosBattleStagingView;
    void PlaySound(const GxWString& file) override { m_Sounds.push_back(GxWideToUtf8(file)); }
    std::vector<std::string> m_Sounds;
};
