// "permanent.dat": the header, the four containers in ascending key order, the
// extra flags, the script's permanent variables and each module's record.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/core.h"
#include "foundation/content_file.h"
#include "foundation/content_sync.h"
#include "scenes/savedata/script_state.h"
#include "scenes/savedata/user_data_perman.h"
#include "script/variable_table.h"

namespace {

constexpr uint32_t kVersion = 100;
constexpr int kPermanKind = static_cast<int>(GxKivSaveKind::Perman);

// Reads `count` entries, stopping where the data ends: a damaged count sizes
// nothing and costs no more passes than the file has values.
template <typename ReadOne>
void ReadCounted(GxContentSyncReader& sync, GxU32 count, ReadOne&& readOne) {
    sync.Note(GxContentReadRecords(sync.GetReader(), count, readOne));
}

// A count under the container's key, then per key "Key", "Flags" (the word
// count) and the words as "Value", word 0 first.
template <typename Sync, typename Flags>
void SyncFlagMap(Sync& sync, const char* key, Flags& flags) {
    if constexpr (Sync::kWriting) {
        sync.Value(key, static_cast<GxU32>(flags.size()));
        for (const auto& [name, words] : flags) {
            sync.Value("Key", name);
            sync.Value("Flags", static_cast<GxU32>(words.size()));
            for (const uint32_t word : words) sync.Value("Value", GxU32{word});
        }
    } else {
        GxU32 count = 0;
        sync.Value(key, count);
        ReadCounted(sync, count, [&] {
            GxWString name;
            GxU32 wordCount = 0;
            sync.Value("Key", name);
            sync.Value("Flags", wordCount);
            std::vector<uint32_t> words;
            ReadCounted(sync, wordCount, [&] {
                GxU32 word = 0;
                sync.Value("Value", word);
                words.push_back(word);
            });
            // A key that repeats keeps its first vector.
            flags.emplace(std::move(name), std::move(words));
        });
    }
}

template <typename Sync, typename Labels>
void SyncLabels(Sync& sync, const char* key, Labels& labels) {
    if constexpr (Sync::kWriting) {
        sync.Value(key, static_cast<GxU32>(labels.size()));
        for (const GxWString& label : labels) sync.Value("Key", label);
    } else {
        GxU32 count = 0;
        sync.Value(key, count);
        ReadCounted(sync, count, [&] {
            GxWString label;
            sync.Value("Key", label);
            labels.insert(std::move(label));
        });
    }
}

template <typename Sync, typename Pictures>
void SyncPictures(Sync& sync, const char* key, Pictures& pictures) {
    if constexpr (Sync::kWriting) {
        sync.Value(key, static_cast<GxU32>(pictures.size()));
        for (const auto& [name, value] : pictures) {
            sync.Value("Key", name);
            sync.Value("Value", GxS32{value});
        }
    } else {
        GxU32 count = 0;
        sync.Value(key, count);
        ReadCounted(sync, count, [&] {
            GxWString name;
            GxS32 value = 0;
            sync.Value("Key", name);
            sync.Value("Value", value);
            pictures.emplace(std::move(name), value);
        });
    }
}

}  // namespace

template <typename Sync, typename Self>
bool GxUserDataPerman::SyncFields(Sync& sync, Self& self) {
    SyncFlagMap(sync, "m_ReadMessageFlags", self.m_ReadMessageFlags);
    SyncFlagMap(sync, "m_SelectedMenuFlags", self.m_SelectedMenuFlags);
    SyncLabels(sync, "m_PassedReplayLabels", self.m_PassedReplayLabels);
    SyncPictures(sync, "m_ShowedCGFlags", self.m_ShowedCGFlags);
    sync.Bit32("m_ExtraOption", self.m_ExtraOption);
    return sync.Ok();
}

bool GxUserDataPerman::Write(const GxWString& path, bool binary) const {
    GxContentFileWriter file;
    if (!file.Open(path, binary, binary ? "BPD" : "TPD", kVersion)) return false;
    GxContentWriterBase& writer = file.Writer();
    GxContentSyncWriter sync(writer);
    const bool recordWritten = SyncFields(sync, *this);
    // A value the script had to cut is reported by the script and still
    // leaves a whole stream, as a module that reports a failure does.
    bool complete = GxSaveScriptVariables(writer, kPermanKind);
    if (m_Core) {
        m_Core->ForEachModule(
            [&](GxModuleCoreBase& module) { complete = module.SavePermanentData(&writer) && complete; });
    }
    if (!recordWritten) {
        file.Discard();
        return false;
    }
    return file.Commit() && complete;
}

bool GxUserDataPerman::Read(const GxWString& path) {
    GxContentFileReader file;
    if (!file.Open(path, "BPD", "TPD")) return false;
    m_ReadMessageFlags.clear();
    m_SelectedMenuFlags.clear();
    m_PassedReplayLabels.clear();
    m_ShowedCGFlags.clear();
    GxContentReaderBase& reader = file.Reader();
    GxContentSyncReader sync(reader);
    bool ok = SyncFields(sync, *this);
    ok = GxLoadScriptVariables(reader, kPermanKind) && ok;
    if (m_Core) {
        m_Core->ForEachModule(
            [&](GxModuleCoreBase& module) { ok = module.LoadPermanentData(&reader) && ok; });
    }
    return ok && reader.GetErrorCount() == 0;
}
