// GxCoreSaveData: the user files as the core keeps them while the program has
// no save-data library to lend its records (core_services.h). It writes and
// reads the save folder's "userconf.dat" (the settings' own file,
// GxUserConfigBase::Read and Write) and "permanent.dat" (each module's
// permanent record only: a binary content stream with the magic "BPD" and
// version 100, the module records in slot order). Its game data knows no
// scene to restart in.
#pragma once

#include <memory>

#include "core/core_services.h"

class GxCore;

class GxCoreSaveData final : public GxSaveDataBase {
public:
    static constexpr uint32_t kVersion = 100;

    // The core whose modules add their records.
    explicit GxCoreSaveData(GxCore& core) : m_Core(core) {}

    std::unique_ptr<GxUserConfigBase> CreateUserConfig() override;
    std::unique_ptr<GxUserDataBase> CreateUserData(GxCore* core) override;
    std::unique_ptr<GxUserDataPermanBase> CreateUserDataPerman(GxCore* core) override;
    // False (nothing changed) without a readable file of the right magic;
    // false also when a value or a module's record does not read.
    bool ReadUserConfig(GxUserConfigBase& config, GxCore* core) override;
    // False when the file cannot be written or a module's record fails; the
    // old file then stays.
    bool WriteUserConfig(GxUserConfigBase& config, GxCore* core) override;
    bool ReadPermanentData(GxUserDataPermanBase& data, const GxWString& path) override;
    bool WritePermanentData(GxUserDataPermanBase& data, const GxWString& path) override;

private:
    GxCore& m_Core;
};
