// GxFakeModuleCore: a module core for tests of the files that carry module
// records. Each save hook writes one record of its own ("m_ModuleName" string,
// "m_ModuleValue" S32) and each load hook reads one back into m_Loaded; every
// call is noted as "<name>.<hook>" in a shared journal. The results of the
// record hooks can be set. Header-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/module_core.h"
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/text_convert.h"

class GxFakeModuleCore final : public GxModuleCoreBase {
public:
    struct Record {
        GxWString m_Name;
        int32_t m_Value = 0;
        bool operator==(const Record&) const = default;
    };

    GxFakeModuleCore(std::string name, int32_t value, std::vector<std::string>& journal)
        : m_Name(std::move(name)), m_Journal(journal) {
        m_Saved = {GxUtf8ToWide(m_Name), value};
    }

    Record m_Saved;            // what the save hooks write
    Record m_Loaded;           // what the last load hook read
    bool m_SaveResult = true;  // returned by the save hooks
    bool m_LoadResult = true;  // returned by the load hooks when the record read whole

    GxWString GetModuleName() const override { return GxUtf8ToWide(m_Name); }
    void Init(GxCore*) override { Note("Init"); }
    void Term() override { Note("Term"); }
    void LoadResources() override {}
    void ReleaseResources() override {}
    void RegisterBuiltins(GxKivFunctionBinder*) override {}
    void CreateSequences(GxTaskBase*) override {}
    void OnEnterTitle() override {}
    void OnBeforeLoad() override { Note("OnBeforeLoad"); }
    int32_t OnAfterLoad() override { return 0; }
    void ConfigToUI(GxTaskBase*) override { Note("ConfigToUI"); }
    void ConfigFromUI(GxTaskBase*) override { Note("ConfigFromUI"); }
    void ResetConfig() override { Note("ResetConfig"); }
    void NotifyGameConfigChanged() override { Note("NotifyGameConfigChanged"); }
    void Notify3DConfigChanged() override { Note("Notify3DConfigChanged"); }
    void OnBeforeSave(GxCoreRemainder*) override { Note("OnBeforeSave"); }
    void OnSaveSlotInfo(int32_t, int32_t, int32_t, int32_t) override {}
    bool SaveUserData(GxContentWriterBase* writer, const GxWString&) override {
        return Save("SaveUserData", writer);
    }
    bool LoadUserData(GxContentReaderBase* reader, const GxWString&, int32_t) override {
        return Load("LoadUserData", reader);
    }
    bool SavePermanentData(GxContentWriterBase* writer) override { return Save("SavePermanentData", writer); }
    bool LoadPermanentData(GxContentReaderBase* reader) override { return Load("LoadPermanentData", reader); }
    bool SaveConfig(GxContentWriterBase* writer) override { return Save("SaveConfig", writer); }
    bool LoadConfig(GxContentReaderBase* reader) override { return Load("LoadConfig", reader); }

private:
    void Note(const char* hook) { m_Journal.push_back(m_Name + "." + hook); }
    bool Save(const char* hook, GxContentWriterBase* writer) {
        Note(hook);
        const bool written = writer->WriteString("m_ModuleName", m_Saved.m_Name) &&
                             writer->WriteS32("m_ModuleValue", m_Saved.m_Value);
        return written && m_SaveResult;
    }
    bool Load(const char* hook, GxContentReaderBase* reader) {
        Note(hook);
        const int32_t errors = reader->GetErrorCount();
        m_Loaded.m_Name = reader->GetString("m_ModuleName");
        m_Loaded.m_Value = reader->GetS32("m_ModuleValue");
        return reader->GetErrorCount() == errors && m_LoadResult;
    }

    std::string m_Name;
    std::vector<std::string>& m_Journal;
};
