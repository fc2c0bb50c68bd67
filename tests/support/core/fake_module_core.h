// A module core for tests of the save files: every hook does nothing, except
// the settings hooks, which write and read one value of the module's own
// under its key (a module's record inside "userconf.dat"). Header-only.
//   GxFakeModuleCore
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/module_core.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"

class GxFakeModuleCore final : public GxModuleCoreBase {
public:
    explicit GxFakeModuleCore(std::string key, int32_t value = 0) : m_Value(value), m_Key(std::move(key)) {}

    int32_t m_Value;
    bool m_ConfigFails = false;  // the hooks answer false (after doing their work)
    int32_t m_ConfigCalls = 0;

    GxWString GetModuleName() const override { return u"FAKE"; }
    void Init(GxCore*) override {}
    void Term() override {}
    void LoadResources() override {}
    void ReleaseResources() override {}
    void RegisterBuiltins(GxKivFunctionBinder*) override {}
    void CreateSequences(GxTaskBase*) override {}
    void OnEnterTitle() override {}
    void OnBeforeLoad() override {}
    int32_t OnAfterLoad() override { return 0; }
    void ConfigToUI(GxTaskBase*) override {}
    void ConfigFromUI(GxTaskBase*) override {}
    void ResetConfig() override {}
    void OnBeforeSave(GxCoreRemainder*) override {}
    void OnSaveSlotInfo(int32_t, int32_t, int32_t, int32_t) override {}
    bool SaveUserData(GxContentWriterBase*, const GxWString&) override { return true; }
    bool LoadUserData(GxContentReaderBase*, const GxWString&, int32_t) override { return true; }
    bool SavePermanentData(GxContentWriterBase*) override { return true; }
    bool LoadPermanentData(GxContentReaderBase*) override { return true; }
    bool SaveConfig(GxContentWriterBase* writer) override {
        ++m_ConfigCalls;
        return writer->WriteS32(m_Key.c_str(), m_Value) && !m_ConfigFails;
    }
    bool LoadConfig(GxContentReaderBase* reader) override {
        ++m_ConfigCalls;
        return reader->ReadS32(m_Key.c_str(), &m_Value) && !m_ConfigFails;
    }

private:
    std::string m_Key;
};
