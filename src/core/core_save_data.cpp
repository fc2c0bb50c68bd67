#include "core/core_save_data.h"

#include "core/core.h"
#include "core/system_config.h"
#include "foundation/bin_buffer.h"
#include "foundation/content_binary.h"
#include "foundation/file_load.h"
#include "platform/sys/text_codec.h"
#include "platform/sys/write_file.h"

namespace {

constexpr char kPermanentMagic[] = "BPD";

class GxCoreUserData final : public GxUserDataBase {
public:
    GxWString GetRestoreSequence() const override { return {}; }
};

// Every module in slot order; the results and-ed (each module is asked whatever the others said).
template <typename Call>
bool AllModules(const GxCore& core, Call call) {
    bool ok = true;
    core.ForEachModule([&](GxModuleCoreBase& module) { ok = call(module) && ok; });
    return ok;
}

// The header, the record, the file put in place only when all of it was written.
template <typename WriteRecord>
bool WriteFile(const GxWString& path, const char* magic, WriteRecord writeRecord) {
    GxSysWriteFile file;
    if (path.empty() || !file.Open(GxSysNativePath(path))) return false;
    GxContentBinaryWriter writer(&file);
    bool ok = writer.WriteHeader(magic, GxCoreSaveData::kVersion);
    ok = writeRecord(writer) && ok;
    ok = writer.Flush() && ok;
    // A failing module keeps what was written, as the whole file would.
    return file.Commit() && ok;
}

// The file's stream after its header; false (nothing read) without a file or with another magic.
template <typename ReadRecord>
bool ReadFile(const GxWString& path, const char* magic, ReadRecord readRecord) {
    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, path, false, true) || buffer.GetSize() == 0) return false;
    GxContentBinaryReader reader(buffer, true);
    uint32_t version = 0;
    if (!reader.ReadHeader(magic, &version)) return false;
    const bool ok = readRecord(reader);
    return ok && reader.GetErrorCount() == 0;
}

}  // namespace

std::unique_ptr<GxUserConfigBase> GxCoreSaveData::CreateUserConfig() {
    return std::make_unique<GxUserConfigBase>();
}

std::unique_ptr<GxUserDataBase> GxCoreSaveData::CreateUserData(GxCore* /*core*/) {
    return std::make_unique<GxCoreUserData>();
}

std::unique_ptr<GxUserDataPermanBase> GxCoreSaveData::CreateUserDataPerman(GxCore* /*core*/) {
    return std::make_unique<GxUserDataPermanBase>();
}

bool GxCoreSaveData::ReadUserConfig(GxUserConfigBase& config, GxCore* /*core*/) {
    return config.Read(m_Core);
}

bool GxCoreSaveData::WriteUserConfig(GxUserConfigBase& config, GxCore* /*core*/) {
    return config.Write(m_Core);
}

bool GxCoreSaveData::ReadPermanentData(GxUserDataPermanBase& /*data*/, const GxWString& path) {
    return ReadFile(path, kPermanentMagic, [&](GxContentReaderBase& reader) {
        return AllModules(m_Core, [&](GxModuleCoreBase& m) { return m.LoadPermanentData(&reader); });
    });
}

bool GxCoreSaveData::WritePermanentData(GxUserDataPermanBase& /*data*/, const GxWString& path) {
    return WriteFile(path, kPermanentMagic, [&](GxContentWriterBase& writer) {
        return AllModules(m_Core, [&](GxModuleCoreBase& m) { return m.SavePermanentData(&writer); });
    });
}
