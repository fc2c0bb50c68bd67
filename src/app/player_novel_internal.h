// The core's save-data records as the novel services of gxplayer reach them
// (player_novel.cpp, player_novel_records.cpp); null before the set-up made them.
#pragma once

#include "core/core.h"
#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"

inline GxUserData* GxPlayerGameData() {
    return dynamic_cast<GxUserData*>(GxCore::GetInstance()->GetUserData());
}

inline GxUserDataPerman* GxPlayerPerman() {
    return dynamic_cast<GxUserDataPerman*>(GxCore::GetInstance()->GetUserDataPerman());
}
