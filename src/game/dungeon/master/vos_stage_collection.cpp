/*
 * Edits a selection of stage entities as if it were one. The setters run a small function on the
 * entities through ForEach; the getters read one value through First, with a fallback beside it.
 * The shared part is a template over objects and actors, instantiated at the end of its section,
 * and the values that the two kinds do not share follow in their own collections. Copy and paste
 * work on exactly one entity and go through its own Write and Read, with a header in front of the
 * record.
 */
#include "game/dungeon/master/vos_stage_collection.h"

#include <type_traits>

#include "foundation/content_text.h"

namespace {

// Written into the header of each copied record. PasteFromText takes the version out of the header
// but compares it with nothing, so a new number here does not by itself turn older text away.
constexpr uint32_t kCopyVersion = 100;

// The index is taken modulo 32, because shifting a 32-bit value by 32 or more is undefined. Index
// 33 therefore means bit 1, and -1, which becomes 4294967295 as unsigned, means bit 31.
uint32_t Bit(int32_t index) {
    return 1u << (static_cast<uint32_t>(index) % 32u);
}

// Changes one bit and keeps the others: with flags 3, switching index 0 off gives 3 & ~1 = 2, and
// switching it on again gives 3.
void SetBit(uint32_t& flags, int32_t index, bool on) {
    flags = on ? (flags | Bit(index)) : (flags & ~Bit(index));
}

// The identity a paste keeps: name, id and both block positions.
template <typename Entity>
struct Identity {
    // Must be made before the entity is read into, since it copies the values that the read
    // overwrites.
    explicit Identity(const Entity& e)
        : m_Name(e.m_Name), m_Block(e.m_BlockPos), m_Target(e.m_TargetBlockPos) {
        // Objects and actors hold their id in members of different names. The branch is chosen at
        // compile time, so an entity type needs only the member of its own kind.
        if constexpr (std::is_base_of_v<VosStageObject, Entity>) {
            m_ID = e.m_ObjectID;
        } else {
            m_ID = e.m_ActorID;
        }
    }
    // Puts back these values and no others, so everything else the paste read stays in the entity.
    void Restore(Entity& e) const {
        e.m_Name = m_Name;
        e.m_BlockPos = m_Block;
        e.m_TargetBlockPos = m_Target;
        if constexpr (std::is_base_of_v<VosStageObject, Entity>) {
            e.m_ObjectID = m_ID;
        } else {
            e.m_ActorID = m_ID;
        }
    }

    GxWString m_Name;
    GxPoint2 m_Block;
    GxPoint2 m_Target;
    int64_t m_ID = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Copy and paste

template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::CopyToText(const std::string& header, std::string& text) const {
    // No entity or more than one answers false, with the text left alone.
    if (m_Entities.size() != 1) return false;
    // The record is built in a string of its own and added to the text only when the header and
    // every value were written, so a failed copy leaves no partial record in the caller's text.
    std::string record;
    GxContentStringWriter writer(&record);
    // The header has to come first, as PasteFromText reads it before anything else. If it fails,
    // the entity is not written at all.
    if (!writer.WriteHeader(header.c_str(), kCopyVersion) || !m_Entities.front()->Write(writer)) return false;
    text += record;
    return true;
}

template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::PasteFromText(const std::string& header, const std::string& text,
                                                       VosStage* owner) {
    // The entity pasted into must already exist and be the only one selected; a paste overwrites
    // it and never adds one.
    if (m_Entities.size() != 1) return false;
    Entity& entity = *m_Entities.front();
    GxContentStringReader reader(text, false);
    uint32_t version = 0;
    // Text with another header is refused here, before the entity is touched, so nothing has to be
    // put back.
    if (!reader.ReadHeader(header.c_str(), &version)) return false;
    // A record that does not read whole must not leave half of itself behind:
    // the entity's own record, kept first, puts it back.
    std::string kept;
    // The kept record has no header, which is why the restoring reader below starts straight with
    // the entity's Read.
    GxContentStringWriter keeper(&kept);
    entity.Write(keeper);
    const Identity<Entity> identity(entity);
    const bool ok = entity.Read(reader, owner);
    if (!ok) {
        GxContentStringReader restore(kept, false);
        entity.Read(restore, entity.m_pOwnerStage);
    }
    // Runs on both paths. After a good read it takes the copied name, id and blocks out again:
    // with the record of OBJ00001 pasted into OBJ00002, the entity is still OBJ00002 on its own
    // block. Two entities of one name would leave the second without a run-time twin, as those are
    // paired by name.
    identity.Restore(entity);
    return ok;
}

// ---------------------------------------------------------------------------
// Setters

template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetTag(const GxWString& tag) {
    ForEach([&](Entity& e) { e.m_Tag = tag; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetKeyItemName(const GxWString& name) {
    ForEach([&](Entity& e) { e.m_KeyItemName = name; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetVisible(bool value) {
    ForEach([&](Entity& e) { e.m_Visible = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetActionEnabled(bool value) {
    ForEach([&](Entity& e) { e.m_ActionEnabled = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetSelected(bool value) {
    ForEach([&](Entity& e) { e.m_Selected = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetLighting(bool value) {
    ForEach([&](Entity& e) { e.m_IsLighting = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetDropShadow(bool value) {
    ForEach([&](Entity& e) { e.m_IsDropShadow = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetShowMarker(bool value) {
    ForEach([&](Entity& e) { e.m_IsShowMarker = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetAnimate(bool value) {
    ForEach([&](Entity& e) { e.m_IsAnimate = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetFrameCount(int32_t value) {
    ForEach([&](Entity& e) { e.m_FrameCount = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetFrameOffset(int32_t value) {
    ForEach([&](Entity& e) { e.m_FrameOffset = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetBlendMode(int32_t value) {
    ForEach([&](Entity& e) { e.m_BlendMode = value; });
}
// Puts the whole selection on one block; MoveBlockPos is the call that keeps the entities apart.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetBlockPos(int32_t x, int32_t y) {
    ForEach([&](Entity& e) { e.m_BlockPos = GxPoint2(x, y); });
}
// Adds the same step to each entity's own block, so the selection keeps its shape: blocks (2, 3)
// and (5, 3) moved by (1, 0) become (3, 3) and (6, 3).
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::MoveBlockPos(int32_t dx, int32_t dy) {
    ForEach([&](Entity& e) { e.m_BlockPos.AddSelf(GxPoint2(dx, dy)); });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetTargetBlockPos(int32_t x, int32_t y) {
    ForEach([&](Entity& e) { e.m_TargetBlockPos = GxPoint2(x, y); });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::MoveTargetBlockPos(int32_t dx, int32_t dy) {
    ForEach([&](Entity& e) { e.m_TargetBlockPos.AddSelf(GxPoint2(dx, dy)); });
}
// The target is worked out from each entity's own block, which does not change: block (3, 4) with
// a step of (1, 0) gives the target (4, 4). An earlier target is lost.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetTargetBlockPosFromBlockPos(int32_t dx, int32_t dy) {
    ForEach([&](Entity& e) { e.m_BlockPos.Add(e.m_TargetBlockPos, GxPoint2(dx, dy)); });
}
// The way back, without a step: after SetTargetBlockPosFromBlockPos(1, 0), this moves the entity
// by that one block.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetBlockPosFromTargetBlockPos() {
    ForEach([&](Entity& e) { e.m_BlockPos = e.m_TargetBlockPos; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetPos(float x, float y, float z, float w) {
    ForEach([&](Entity& e) {
        e.m_Pos = GxVector3(x, y, z);
        // The assignment above replaces the whole vector, so w has to be set after it; the other
        // way round the given w would be lost. SetRot and SetScale keep the same order.
        e.m_Pos.w = w;
    });
}
// Changes y alone, so entities at different places keep their own x and z.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetPosY(float y) {
    ForEach([&](Entity& e) { e.m_Pos.y = y; });
}
// A relative move of x, y and z; w is left as it is.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::MovePos(float dx, float dy, float dz) {
    ForEach([&](Entity& e) {
        e.m_Pos.x += dx;
        e.m_Pos.y += dy;
        e.m_Pos.z += dz;
    });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetTargetPosY(float y) {
    ForEach([&](Entity& e) { e.m_TargetPos.y = y; });
}
// Builds the target from the three coordinates plus the step: position (1, 2, 3) with (0, 5, 0)
// gives (1, 7, 3). The w of the position is not carried over.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetTargetPosFromPos(float dx, float dy, float dz) {
    ForEach([&](Entity& e) { e.m_TargetPos = GxVector3(e.m_Pos.x + dx, e.m_Pos.y + dy, e.m_Pos.z + dz); });
}
// Copies the whole vector, w included, unlike the opposite direction above.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetPosFromTargetPos() {
    ForEach([&](Entity& e) { e.m_Pos = e.m_TargetPos; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetRot(float x, float y, float z, float w) {
    ForEach([&](Entity& e) {
        e.m_Rot = GxVector3(x, y, z);
        e.m_Rot.w = w;
    });
}
// The setters for a single axis let a mixed selection share one angle while each entity keeps its
// other two; SetRot would make all of them alike.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetRotX(float x) {
    ForEach([&](Entity& e) { e.m_Rot.x = x; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetRotY(float y) {
    ForEach([&](Entity& e) { e.m_Rot.y = y; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetRotZ(float z) {
    ForEach([&](Entity& e) { e.m_Rot.z = z; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetScale(float x, float y, float z, float w) {
    ForEach([&](Entity& e) {
        e.m_Scale = GxVector3(x, y, z);
        e.m_Scale.w = w;
    });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetColor(float r, float g, float b, float a) {
    ForEach([&](Entity& e) { e.m_Color = GxFColor(r, g, b, a); });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetAngle(int32_t value) {
    ForEach([&](Entity& e) { e.m_Angle = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetActionIconType(int32_t value) {
    ForEach([&](Entity& e) { e.m_ActionIconType = value; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetTriggerMode(int32_t value) {
    ForEach([&](Entity& e) { e.m_TriggerMode = value; });
}
// Takes the number of a bit and not a mask: bit 1 stands for the value 2. The other timing flags
// of each entity stay as they were, even where they differ within the selection.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetRespawnTimingFlag(int32_t bit, bool on) {
    ForEach([&](Entity& e) { SetBit(e.m_RespawnTimingFlags, bit, on); });
}
// Works by bit number like the respawn flags, on a separate set of flags.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetVisualOptionFlag(int32_t bit, bool on) {
    ForEach([&](Entity& e) { SetBit(e.m_VisualOptionFlags, bit, on); });
}
// Name and id are stored as given, and nothing here looks one up from the other. The caller has to
// pass a pair that belongs together; the same holds for SetNcProject and SetModel.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetTexture(const GxWString& name, int32_t id) {
    ForEach([&](Entity& e) {
        e.m_TextureName = name;
        e.m_TextureID = id;
    });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetNcProject(const GxWString& name, int32_t id) {
    ForEach([&](Entity& e) {
        e.m_NcProjectName = name;
        e.m_NcProjectID = id;
    });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::SetModel(const GxWString& name, int32_t id) {
    ForEach([&](Entity& e) {
        e.m_ModelName = name;
        e.m_ModelID = id;
    });
}

// ---------------------------------------------------------------------------
// Getters

template <typename Entity>
GxWString VosStageEntityCollectionOf<Entity>::GetName() const {
    // Unlike the other getters, this tells an empty, a single and a multiple selection apart. The
    // answer is text for display, and it is an entity's own name only when exactly one is
    // selected, so it must not serve as a key.
    if (m_Entities.empty()) return u"未選択";
    if (m_Entities.size() > 1) return u"複数選択中";
    return m_Entities.front()->m_Name;
}
template <typename Entity>
GxWString VosStageEntityCollectionOf<Entity>::GetTag() const {
    return First(GxWString(), [](const Entity& e) { return e.m_Tag; });
}
template <typename Entity>
GxWString VosStageEntityCollectionOf<Entity>::GetKeyItemName() const {
    return First(GxWString(), [](const Entity& e) { return e.m_KeyItemName; });
}
// The fallback is true here and for action, lighting, drop shadow and animation, but false for the
// selected mark and the marker display.
template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::GetVisible() const {
    return First(true, [](const Entity& e) { return e.m_Visible; });
}
template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::GetActionEnabled() const {
    return First(true, [](const Entity& e) { return e.m_ActionEnabled; });
}
template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::GetSelected() const {
    return First(false, [](const Entity& e) { return e.m_Selected; });
}
template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::GetLighting() const {
    return First(true, [](const Entity& e) { return e.m_IsLighting; });
}
template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::GetDropShadow() const {
    return First(true, [](const Entity& e) { return e.m_IsDropShadow; });
}
template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::GetShowMarker() const {
    return First(false, [](const Entity& e) { return e.m_IsShowMarker; });
}
template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::GetAnimate() const {
    return First(true, [](const Entity& e) { return e.m_IsAnimate; });
}
template <typename Entity>
int32_t VosStageEntityCollectionOf<Entity>::GetFrameCount() const {
    return First(0, [](const Entity& e) { return e.m_FrameCount; });
}
template <typename Entity>
int32_t VosStageEntityCollectionOf<Entity>::GetFrameOffset() const {
    return First(0, [](const Entity& e) { return e.m_FrameOffset; });
}
template <typename Entity>
int32_t VosStageEntityCollectionOf<Entity>::GetBlendMode() const {
    return First(0, [](const Entity& e) { return e.m_BlendMode; });
}
template <typename Entity>
GxPoint2 VosStageEntityCollectionOf<Entity>::GetBlockPos() const {
    return First(GxPoint2(), [](const Entity& e) { return e.m_BlockPos; });
}
template <typename Entity>
GxPoint2 VosStageEntityCollectionOf<Entity>::GetTargetBlockPos() const {
    return First(GxPoint2(), [](const Entity& e) { return e.m_TargetBlockPos; });
}
// Only x, y and z are handed over. A w given to SetPos does not come back through this getter, so
// writing its result back needs w from elsewhere; GetRot and GetScale do the same.
template <typename Entity>
GxVector3 VosStageEntityCollectionOf<Entity>::GetPos() const {
    return First(GxVector3(), [](const Entity& e) { return GxVector3(e.m_Pos.x, e.m_Pos.y, e.m_Pos.z); });
}
template <typename Entity>
GxVector3 VosStageEntityCollectionOf<Entity>::GetRot() const {
    return First(GxVector3(), [](const Entity& e) { return GxVector3(e.m_Rot.x, e.m_Rot.y, e.m_Rot.z); });
}
template <typename Entity>
GxVector3 VosStageEntityCollectionOf<Entity>::GetScale() const {
    // The fallback is a scale of 1 on each axis, not the zero vector that a size of nothing would
    // be.
    return First(GxVector3(1, 1, 1),
                 [](const Entity& e) { return GxVector3(e.m_Scale.x, e.m_Scale.y, e.m_Scale.z); });
}
template <typename Entity>
GxFColor VosStageEntityCollectionOf<Entity>::GetColor() const {
    // The fallback is opaque white.
    return First(GxFColor(1, 1, 1, 1), [](const Entity& e) { return e.m_Color; });
}
template <typename Entity>
int32_t VosStageEntityCollectionOf<Entity>::GetAngle() const {
    return First(0, [](const Entity& e) { return e.m_Angle; });
}
template <typename Entity>
int32_t VosStageEntityCollectionOf<Entity>::GetActionIconType() const {
    return First(0, [](const Entity& e) { return e.m_ActionIconType; });
}
template <typename Entity>
int32_t VosStageEntityCollectionOf<Entity>::GetTriggerMode() const {
    return First(0, [](const Entity& e) { return e.m_TriggerMode; });
}
// Folds the bit number in the same way as SetRespawnTimingFlag, so a flag set under any number is
// found again under that number: with flags 2, bit 1 is set and bit 0 is not.
template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::TestRespawnTimingFlag(int32_t bit) const {
    return First(false, [&](const Entity& e) { return (e.m_RespawnTimingFlags & Bit(bit)) != 0; });
}
template <typename Entity>
bool VosStageEntityCollectionOf<Entity>::TestVisualOptionFlag(int32_t bit) const {
    return First(false, [&](const Entity& e) { return (e.m_VisualOptionFlags & Bit(bit)) != 0; });
}
// Name and id come from two separate calls to First, with an empty name and 0 as fallbacks.
// Nothing changes the selection between them, so both belong to the same entity. GetNcProject and
// GetModel work the same way.
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::GetTexture(GxWString& name, int32_t& id) const {
    name = First(GxWString(), [](const Entity& e) { return e.m_TextureName; });
    id = First(0, [](const Entity& e) { return e.m_TextureID; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::GetNcProject(GxWString& name, int32_t& id) const {
    name = First(GxWString(), [](const Entity& e) { return e.m_NcProjectName; });
    id = First(0, [](const Entity& e) { return e.m_NcProjectID; });
}
template <typename Entity>
void VosStageEntityCollectionOf<Entity>::GetModel(GxWString& name, int32_t& id) const {
    name = First(GxWString(), [](const Entity& e) { return e.m_ModelName; });
    id = First(0, [](const Entity& e) { return e.m_ModelID; });
}

// The template's members are defined in this source file, so other files can link only against the
// instantiations made here. A collection over a further entity type needs a line of its own.
template class VosStageEntityCollectionOf<VosStageObject>;
template class VosStageEntityCollectionOf<VosStageActor>;

// ---------------------------------------------------------------------------
// Objects

void VosStageObjectCollection::SetObjectState(int32_t state) {
    ForEach([&](VosStageObject& e) { e.m_ObjectState = state; });
}
void VosStageObjectCollection::SetOnlyOnceTime(bool value) {
    ForEach([&](VosStageObject& e) { e.m_OnlyOnceTime = value; });
}
// Sets the change an object makes to itself; 0, kVosChangeNone, takes the action away.
void VosStageObjectCollection::SetChangeSelfCode(int32_t code) {
    ForEach([&](VosStageObject& e) { e.m_ChangeSelf.m_ChangeStateType = code; });
}
// Sets the change made to other entities. The code and the target names are separate values, so
// the names stay when the code changes, even to 0.
void VosStageObjectCollection::SetChangeStateCode(int32_t code) {
    ForEach([&](VosStageObject& e) { e.m_ChangeState.m_ChangeStateType = code; });
}
// Replaces the whole list in each object with a copy of its own; names are not added to those
// already there.
void VosStageObjectCollection::SetChangeStateTargets(const std::vector<GxWString>& names) {
    ForEach([&](VosStageObject& e) { e.m_ChangeState.m_TargetNames = names; });
}
// An empty name means no jump. The direction and the block stay stored, so they count again once a
// stage is named.
void VosStageObjectCollection::SetJumpStageName(const GxWString& name) {
    ForEach([&](VosStageObject& e) { e.m_Jump.m_StageName = name; });
}
// Takes -1 to keep the player's facing, or 0 to 3 for a direction on arrival.
void VosStageObjectCollection::SetJumpDirection(int32_t direction) {
    ForEach([&](VosStageObject& e) { e.m_Jump.m_DirType = direction; });
}
// The block lies in the stage jumped to, not in the one that holds the object.
void VosStageObjectCollection::SetJumpBlockPos(int32_t x, int32_t y) {
    ForEach([&](VosStageObject& e) { e.m_Jump.m_Pos = GxPoint2(x, y); });
}
void VosStageObjectCollection::SetScriptLabel(const GxWString& label) {
    ForEach([&](VosStageObject& e) { e.m_Script.m_LabelName = label; });
}
int32_t VosStageObjectCollection::GetObjectState() const {
    return First(0, [](const VosStageObject& e) { return e.m_ObjectState; });
}
bool VosStageObjectCollection::GetOnlyOnceTime() const {
    return First(false, [](const VosStageObject& e) { return e.m_OnlyOnceTime; });
}
int32_t VosStageObjectCollection::GetChangeSelfCode() const {
    return First(0, [](const VosStageObject& e) { return e.m_ChangeSelf.m_ChangeStateType; });
}
int32_t VosStageObjectCollection::GetChangeStateCode() const {
    return First(0, [](const VosStageObject& e) { return e.m_ChangeState.m_ChangeStateType; });
}
// Replaces what the caller's vector held; the fallback is an empty list, so no old names remain in
// it.
void VosStageObjectCollection::GetChangeStateTargets(std::vector<GxWString>& names) const {
    names = First(std::vector<GxWString>(),
                  [](const VosStageObject& e) { return e.m_ChangeState.m_TargetNames; });
}
GxWString VosStageObjectCollection::GetJumpStageName() const {
    return First(GxWString(), [](const VosStageObject& e) { return e.m_Jump.m_StageName; });
}
int32_t VosStageObjectCollection::GetJumpDirection() const {
    // The fallback is -1, the default of the jump record, because 0 would already be a direction.
    return First(-1, [](const VosStageObject& e) { return e.m_Jump.m_DirType; });
}
GxPoint2 VosStageObjectCollection::GetJumpBlockPos() const {
    return First(GxPoint2(), [](const VosStageObject& e) { return e.m_Jump.m_Pos; });
}
GxWString VosStageObjectCollection::GetScriptLabel() const {
    return First(GxWString(), [](const VosStageObject& e) { return e.m_Script.m_LabelName; });
}

// ---------------------------------------------------------------------------
// Actors

void VosStageActorCollection::SetObstacle(bool value) {
    // The obstacle flag is set through this collection for actors alone; the object collection
    // here has no setter for it.
    ForEach([&](VosStageActor& e) { e.m_IsObstacle = value; });
}
void VosStageActorCollection::SetScriptLabel(const GxWString& label) {
    ForEach([&](VosStageActor& e) { e.m_Script.m_LabelName = label; });
}
bool VosStageActorCollection::GetObstacle() const {
    // The fallback is true, unlike the false of GetOnlyOnceTime on the object side.
    return First(true, [](const VosStageActor& e) { return e.m_IsObstacle; });
}
GxWString VosStageActorCollection::GetScriptLabel() const {
    return First(GxWString(), [](const VosStageActor& e) { return e.m_Script.m_LabelName; });
}
