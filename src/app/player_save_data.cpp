/*
 * Answers the core's save-data calls with the save-data library's concrete records: the create
 * methods hand over ownership of a new record, and the read and write methods pass the work to the
 * record itself.
 */
#include "app/player_save_data.h"

#include "scenes/savedata/user_data.h"
#include "scenes/savedata/user_data_perman.h"

std::unique_ptr<GxUserConfigBase> GxPlayerSaveData::CreateUserConfig() {
    return std::make_unique<GxUserConfigBase>();
}

std::unique_ptr<GxUserDataBase> GxPlayerSaveData::CreateUserData(GxCore* core) {
    return std::make_unique<GxUserData>(*core);
}

std::unique_ptr<GxUserDataPermanBase> GxPlayerSaveData::CreateUserDataPerman(GxCore* core) {
    return std::make_unique<GxUserDataPerman>(core);
}

bool GxPlayerSaveData::ReadUserConfig(GxUserConfigBase& config, GxCore* core) {
    return config.Read(*core);
}

bool GxPlayerSaveData::WriteUserConfig(GxUserConfigBase& config, GxCore* core) {
    return config.Write(*core);
}

bool GxPlayerSaveData::ReadPermanentData(GxUserDataPermanBase& data, const GxWString& path) {
    // The cast gives null for a record of another type, and && then returns false before Read is
    // called.
    auto* perman = dynamic_cast<GxUserDataPerman*>(&data);
    return perman && perman->Read(path);
}

bool GxPlayerSaveData::WritePermanentData(GxUserDataPermanBase& data, const GxWString& path) {
    const auto* perman = dynamic_cast<const GxUserDataPerman*>(&data);
    return perman && perman->Write(path, true);
}
