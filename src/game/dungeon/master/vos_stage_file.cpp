// The stage file: the body's values in order, its entity lists, and reading
// and writing whole files.
#include "foundation/bin_buffer.h"
#include "foundation/file_load.h"
#include "game/dungeon/master/vos_stage.h"
#include "game/dungeon/master/vos_stage_record.h"

namespace {

// Goes into the header of a file written by WriteStageFile. The values carry their meaning by
// position, so a change to the order in SyncFields changes the format itself.
constexpr uint32_t kStageFileVersion = 100;

// One list of entities: each element is the class selector, then the
// entity's own record. Reading stops at the first selector outside the
// list's classes or the first failed value, so nothing is read out of step.
template <typename Sync, typename Map, typename Make>
void SyncEntities(Sync& sync, const char* key, Map& entities, VosStage& stage, Make make) {
    if constexpr (Sync::kWriting) {
        // The selector goes out ahead of the record because reading must know the class before it
        // can make the entity.
        sync.List(key, "", GxContentMapValues(entities), [&](const auto& entity) {
            sync.Value("m_ObjectType", entity->GetClassType());
            sync.Note(entity->Write(sync.GetWriter()));
        });
    } else {
        GxContentReaderBase& reader = sync.GetReader();
        sync.ListWhile(key, [&] {
            int32_t selector = -1;
            sync.Value("m_ObjectType", selector);
            auto entity = make(selector);
            if (entity == nullptr) {
                // This message is for a selector that was read but names no class of the list.
                // Once the reader has counted an error, the selector can't be relied on, and a
                // second message would only mislead.
                if (reader.GetErrorCount() == 0) {
                    GxPrintError(u"%s/%s(%d)\n", u"VosStage::LoadStageFile", u"unknown entity type",
                                 selector);
                }
                return false;
            }
            // The result is held back until the entity is stored, so an entity that failed partway
            // is still counted and kept, and then the list stops.
            const bool ok = entity->Read(reader, &stage);
            // Counts entities read, not entities kept: two with one key add 2 here but leave one
            // map entry. The selector may index the array because make has already accepted it.
            stage.m_EntityCounts[static_cast<size_t>(selector)] += 1;
            // The first of two entities with one key stays.
            GxWString name = entity->MakeDefaultName();
            // The key is taken in its own statement, since the entity is moved from in this call.
            entities.try_emplace(std::move(name), std::move(entity));
            return ok;
        });
    }
}

// The 32 region parameters, in index order; any other count fails the read.
template <typename Sync, typename Params>
void SyncRegionParams(Sync& sync, Params& params) {
    if constexpr (Sync::kWriting) {
        sync.List("m_RegionParams", "", params, [&](const auto& param) { GxContentSyncRecord(sync, param); });
    } else {
        GxContentReaderBase& reader = sync.GetReader();
        uint32_t count = 0;
        if (!reader.ListBegin("m_RegionParams", &count)) return;
        // Checked before an item is read, so a wrong count leaves the parameters as they were.
        if (count != params.size()) {
            GxPrintError(u"%s/%s(%u)\n", u"VosStage::LoadStageFile", u"m_RegionParams count",
                         static_cast<int64_t>(count));
            sync.Note(false);
            return;
        }
        for (auto& param : params) {
            reader.ListItemBegin();
            GxContentSyncRecord(sync, param);
            reader.ListItemEnd();
            if (!sync.Ok()) return;
        }
        sync.Note(reader.ListEnd());
    }
}

}  // namespace

// One list of values serves both directions, so writing and reading can't drift apart. The checks
// between the groups stop a failed read before it goes on into values that belong to something
// else.
template <typename Sync, typename Self>
bool VosStage::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_NextObjectID", self.m_NextObjectID);
    sync.Value("m_NextActorID", self.m_NextActorID);
    if (!sync.Ok()) return false;
    GxContentSyncRecord(sync, self.m_BasicInfo);
    GxContentSyncRecord(sync, self.m_Wall);
    GxContentSyncRecord(sync, self.m_Floor);
    GxContentSyncRecord(sync, self.m_Ceiling);
    GxContentSyncRecord(sync, self.m_Region);
    if (!sync.Ok()) return false;
    SyncRegionParams(sync, self.m_RegionParams);
    if (!sync.Ok()) return false;
    // Emptied first because SyncEntities keeps the entry already in the map: an old object with
    // the same key would otherwise win over the one from the file.
    if constexpr (!Sync::kWriting) self.ClearObjects();
    // The cast only satisfies the shared signature. The writing branch of SyncEntities never
    // touches the stage; the reading branch needs it to pass to the entities and to count them.
    SyncEntities(sync, "m_pObjects", self.m_Objects, const_cast<VosStage&>(self), &VosCreateStageObject);
    if (!sync.Ok()) return false;
    if constexpr (!Sync::kWriting) self.ClearActors();
    SyncEntities(sync, "m_pActors", self.m_Actors, const_cast<VosStage&>(self), &VosCreateStageActor);
    return sync.Ok();
}

bool VosStage::WriteBody(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}

bool VosStage::ReadBody(GxContentReaderBase& reader) {
    const bool ok = VosReadStageRecord(*this, reader);
    // Run-time twins pair with their masters by name: a second master of a
    // name would never be paired.
    const VosStageNameIndex index(*this);
    // A shared name is reported but doesn't fail the read.
    for (const GxWString& name : index.GetSharedNames()) {
        GxPrintSlightError(u"%s/%s(%s)\n", u"VosStage::ReadBody",
                           u"another entity has the same name; only the first is used", name);
    }
    return ok;
}

// Reads into a separate stage and takes it over only after the whole body succeeds, so a failed
// load leaves this stage unchanged.
bool VosStage::LoadStageFile(const GxWString& path) {
    GxBinBuffer buffer;
    if (!GxLoadFile(buffer, path, false, false) || buffer.GetSize() == 0) return false;
    // The first letter of the two tags, "BVSTG" and "TVSTG", tells the forms apart. Any other
    // first byte is tried as text and left to the header check.
    const bool binary = buffer.GetFirstByte() == 'B';
    std::unique_ptr<GxContentReaderBase> reader =
        GxContentMakeReader(buffer, binary ? GxContentForm::Binary : GxContentForm::Text, true);
    uint32_t version = 0;
    if (!reader->ReadHeader(binary ? "BVSTG" : "TVSTG", &version)) return false;
    auto fresh = std::make_unique<VosStage>();
    if (!fresh->ReadBody(*reader)) return false;
    TakeOver(*fresh);
    return true;
}

bool VosStage::WriteStageFile(const GxWString& path, GxContentForm form) const {
    // Loading chooses only between binary and text, so the compressed form is refused before a
    // file is opened.
    if (form == GxContentForm::Compressed) return false;
    const bool binary = form == GxContentForm::Binary;
    GxContentFileWriter file;
    if (!file.Open(path, form, binary ? "BVSTG" : "TVSTG", kStageFileVersion)) return false;
    // Commit is reached only when the body was written and the file is still intact.
    if (!WriteBody(file.Writer()) || !file.IsIntact()) {
        file.Discard();
        return false;
    }
    return file.Commit();
}

// Moves the members one by one, so a member added to VosStage must be added here too or a load
// will drop it.
void VosStage::TakeOver(VosStage& fresh) {
    m_NextObjectID = fresh.m_NextObjectID;
    m_NextActorID = fresh.m_NextActorID;
    m_Objects = std::move(fresh.m_Objects);
    m_Actors = std::move(fresh.m_Actors);
    m_EntityCounts = fresh.m_EntityCounts;
    m_BasicInfo = std::move(fresh.m_BasicInfo);
    m_Wall = std::move(fresh.m_Wall);
    m_Floor = std::move(fresh.m_Floor);
    m_Ceiling = std::move(fresh.m_Ceiling);
    m_Region = std::move(fresh.m_Region);
    m_Voxels = std::move(fresh.m_Voxels);
    m_RegionParams = std::move(fresh.m_RegionParams);
    // Entities were read with the fresh stage as their owner, and that stage is destroyed when
    // LoadStageFile returns. Without this step they would point at freed memory.
    for (auto& [key, object] : m_Objects) object->m_pOwnerStage = this;
    for (auto& [key, actor] : m_Actors) actor->m_pOwnerStage = this;
}
