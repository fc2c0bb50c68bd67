/*
 * Writes and reads the state of the novel scene's tasks, found by name through the task manager.
 * The data carries no task names except for the standing layers, so saving and loading must walk
 * the same name lists in the same order. Saving goes on after a failed layer or window and reports
 * the failure at the end, while loading those stops at the first one. Standing layers and choice
 * buttons are looked up inside their own folder tasks.
 */
#include "scenes/savedata/novel_scene_state.h"

#include "core/db_engine_tables.h"
#include "core/novel_scene.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "foundation/content_reader.h"
#include "foundation/content_value.h"
#include "foundation/content_writer.h"
#include "foundation/log.h"

namespace {

constexpr char kStandLayersKey[] = "StandLayers";
constexpr char kLayerNameKey[] = "LayerName";
constexpr char kSelectButtonsKey[] = "SelectButtons";

// Returns null after logging the name, so callers need only pass the failure on.
GxTaskBase* FindNamed(const GxTaskManage& manager, const GxWChar* name) {
    GxTaskBase* task = manager.FindTaskByName(name);
    if (!task) GxPrintError(u"Game data: the novel scene has no task %s\n", name);
    return task;
}

// Null both when the task is missing and when it is not a folder; only the first case is logged.
GxTaskFolder* FindFolder(const GxTaskManage& manager, const GxWChar* name) {
    return dynamic_cast<GxTaskFolder*>(FindNamed(manager, name));
}

bool SaveNamed(GxContentWriterBase& writer, const GxTaskManage& manager, const GxWChar* name) {
    GxTaskBase* task = FindNamed(manager, name);
    return task && task->SaveState(writer);
}

bool LoadNamed(GxContentReaderBase& reader, const GxTaskManage& manager, const GxWChar* name) {
    GxTaskBase* task = FindNamed(manager, name);
    return task && task->LoadState(reader);
}

// The characters that may have a standing layer, in ID order.
template <typename Each>
void ForEachStandCharacter(Each&& each) {
    const DBVynChar& table = GxGetEngineTables().m_VynChar;
    // Walks the table by ID and skips empty places, so the order depends on the table alone and
    // not on the order in which the scene made its layers.
    for (int32_t id = 0; id < table.GetRecordCapacity(); ++id) {
        const DBVynCharRecord* row = table.PeekRecord(id);
        if (row && !row->CharName.empty() && row->CharName != u"*") each(row->CharName);
    }
}

}  // namespace

bool GxSaveNovelLayers(GxContentWriterBase& writer, const GxTaskManage& manager) {
    bool ok = true;
    // The call stands before "&& ok" so that it runs even after an earlier failure, and every
    // missing layer gets its own log line.
    for (const GxWChar* name : kGxNovelSavedLayerNames) ok = SaveNamed(writer, manager, name) && ok;
    GxTaskFolder* stand = FindFolder(manager, kGxNovelStandFolderName);
    if (!stand) return false;
    // How many characters have a layer is only found out during the walk below, so no real count
    // is given here; the reader ignores the number and looks for strata instead.
    ok = writer.ListBegin(kStandLayersKey, "", 0) && ok;
    ForEachStandCharacter([&](const GxWString& name) {
        GxTaskBase* layer = stand->FindTaskLocalByString(name, 0);
        // A character without a standing layer writes nothing and is not a failure.
        if (!layer) return;
        ok = writer.TreeStratumBegin() && ok;
        ok = writer.WriteString(kLayerNameKey, name) && ok;
        ok = layer->SaveState(writer) && ok;
        ok = writer.TreeStratumEnd() && ok;
    });
    return writer.ListEnd() && ok;
}

bool GxLoadNovelLayers(GxContentReaderBase& reader, const GxTaskManage& manager) {
    bool ok = true;
    for (const GxWChar* name : kGxNovelSavedLayerNames) {
        // Stops at once: a state that was not read leaves the reader in front of it, and the next
        // layer would take in the wrong values.
        if (!LoadNamed(reader, manager, name)) return false;
    }
    GxTaskFolder* stand = FindFolder(manager, kGxNovelStandFolderName);
    if (!stand) return false;
    uint32_t ignoredCount = 0;
    ok = reader.ListBegin(kStandLayersKey, &ignoredCount) && ok;
    // The character's name is not used: each turn takes at most one stratum and goes by the name
    // stored in it. If alice and bob were saved and a third character had no layer, the third turn
    // finds no stratum and does nothing.
    ForEachStandCharacter([&](const GxWString&) {
        if (reader.PeekType() != VALTYPE_TreeStratumBegin) return;
        ok = reader.TreeStratumBegin() && ok;
        GxWString name;
        reader.ReadString(kLayerNameKey, name);
        // The closing of the stratum differs by branch: after a load only the end mark is left,
        // while for an unknown name the whole state must be skipped first.
        if (GxTaskBase* layer = stand->FindTaskLocalByString(name, 0)) {
            ok = layer->LoadState(reader) && ok;
            ok = reader.TreeStratumEnd() && ok;
        } else {
            // A character the game no longer has: its picture is dropped.
            ok = GxContentSkipToStratumEnd(reader) && ok;
        }
    });
    // ListEnd is called first so that the list is closed even when a layer inside it failed.
    return reader.ListEnd() && ok;
}

bool GxSaveNovelWindows(GxContentWriterBase& writer, const GxTaskManage& manager) {
    bool ok = true;
    for (const GxWChar* name : kGxNovelSavedWindowNames) ok = SaveNamed(writer, manager, name) && ok;
    return ok;
}

bool GxLoadNovelWindows(GxContentReaderBase& reader, const GxTaskManage& manager) {
    for (const GxWChar* name : kGxNovelSavedWindowNames) {
        if (!LoadNamed(reader, manager, name)) return false;
    }
    return true;
}

bool GxSaveNovelSelectButtons(GxContentWriterBase& writer, const GxTaskManage& manager, int32_t buttonCount) {
    GxTaskFolder* folder = FindFolder(manager, kGxNovelSelectFolderName);
    if (!folder) return false;
    bool ok = writer.ListBegin(kSelectButtonsKey, "", static_cast<uint32_t>(buttonCount));
    // Buttons are numbered from 1. The states carry no index, so loading must be given the same
    // buttonCount as saving was.
    for (int32_t index = 1; index <= buttonCount; ++index) {
        GxTaskBase* button = folder->GetTaskLocal(kGxNovelSelectButtonName, index);
        if (!button) return false;
        ok = button->SaveState(writer) && ok;
    }
    return writer.ListEnd() && ok;
}

bool GxLoadNovelSelectButtons(GxContentReaderBase& reader, const GxTaskManage& manager, int32_t buttonCount,
                              const std::function<void(int32_t, GxTaskBase&)>& afterEach) {
    GxTaskFolder* folder = FindFolder(manager, kGxNovelSelectFolderName);
    if (!folder) return false;
    uint32_t ignoredCount = 0;
    bool ok = reader.ListBegin(kSelectButtonsKey, &ignoredCount);
    for (int32_t index = 1; index <= buttonCount; ++index) {
        GxTaskBase* button = folder->GetTaskLocal(kGxNovelSelectButtonName, index);
        if (!button) return false;
        ok = button->LoadState(reader) && ok;
        // May be empty. It runs after the state is read, even if that read failed, so the caller
        // can adjust a button once its saved values are in place.
        if (afterEach) afterEach(index, *button);
    }
    return reader.ListEnd() && ok;
}
