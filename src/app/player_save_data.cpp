#include "app/player_save_data.h"

#include "scenes/savedata/user_config.h"
#include "scenes/savedata/user_data.h"

std::unique_ptr<GxUserConfigBase> GxPlayerSaveData::CreateUserConfig() {
    return std::make_unique<GxUserConfig>();
}

std::unique_ptr<GxUserDataBase> GxPlayerSaveData::CreateUserData(GxCore* core) {
    return std::make_unique<GxUserData>(*core);
}

std::unique_ptr<GxUserDataPermanBase> GxPlayerSaveData::CreateUserDataPerman(GxCore*) {
    return nullptr;
}

bool GxPlayerSaveData::ReadUserConfig(GxUserConfigBase& config, GxCore* core) {
    auto* settings = dynamic_cast<GxUserConfig*>(&config);
    return settings && settings->Read(*core);
}

bool GxPlayerSaveData::WriteUserConfig(GxUserConfigBase& config, GxCore* core) {
    const auto* settings = dynamic_cast<const GxUserConfig*>(&config);
    return settings && settings->Write(*core);
}

bool GxPlayerSaveData::ReadPermanentData(GxUserDataPermanBase&, const GxWString&) {
    return false;
}

bool GxPlayerSaveData::WritePermanentData(GxUserDataPermanBase&, const GxWString&) {
    return false;
}
