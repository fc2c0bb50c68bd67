// The save-data service gxplayer lends the core (core/core_services.h): the
// user settings and the game data of the save-data library, with
// "userconf.dat". The permanent data joins when its record is built; until
// then there is none, and the core neither reads nor writes "permanent.dat".
//   GxPlayerSaveData
#pragma once

#include "core/core_services.h"

class GxPlayerSaveData final : public GxSaveDataBase {
public:
    std::unique_ptr<GxUserConfigBase> CreateUserConfig() override;
    std::unique_ptr<GxUserDataBase> CreateUserData(GxCore* core) override;
    // Null: no permanent record yet.
    std::unique_ptr<GxUserDataPermanBase> CreateUserDataPerman(GxCore* core) override;
    // The settings this service made; false for any other record.
    bool ReadUserConfig(GxUserConfigBase& config, GxCore* core) override;
    bool WriteUserConfig(GxUserConfigBase& config, GxCore* core) override;
    // Never called while there is no permanent record: false.
    bool ReadPermanentData(GxUserDataPermanBase& data, const GxWString& path) override;
    bool WritePermanentData(GxUserDataPermanBase& data, const GxWString& path) override;
};
