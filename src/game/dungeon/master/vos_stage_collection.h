// Selections of master entities of one stage, with collective access to their
// properties: a setter changes every listed entity, a getter answers the
// first one's value (or a default when none is listed), and a single entity
// can be copied to, or pasted from, a text record.
//   VosStageEntityCollection      - the common base
//   VosStageEntityCollectionOf<E> - the entity array and the properties every
//                                   entity has
//   VosStageObjectCollection      - objects, with their state and actions
//   VosStageActorCollection       - actors and enemies, with the obstacle flag
//                                   and the script label
// The run-time stages use them as lists (VosStage::GetObjectList and
// GetActorList); the property and copy/paste operations serve editing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/dungeon/master/vos_stage_entity.h"

class VosStage;

class VosStageEntityCollection {};

template <typename Entity>
class VosStageEntityCollectionOf : public VosStageEntityCollection {
public:
    // Appends a text-form record (header `header`, version 100) of the entity
    // to `text`; false, appending nothing, unless exactly one is listed.
    bool CopyToText(const std::string& header, std::string& text) const;
    // Reads a text-form record with the header `header` into the one listed
    // entity, which keeps its name, id and both block positions and takes
    // every other value of the record. False unless exactly one is listed,
    // for another header, and for a record that does not read, which leaves
    // the entity as it was.
    bool PasteFromText(const std::string& header, const std::string& text, VosStage* owner);

    void SetTag(const GxWString& tag);
    void SetKeyItemName(const GxWString& name);
    void SetVisible(bool value);
    void SetActionEnabled(bool value);
    void SetSelected(bool value);
    void SetLighting(bool value);
    void SetDropShadow(bool value);
    void SetShowMarker(bool value);
    void SetAnimate(bool value);
    void SetFrameCount(int32_t value);
    void SetFrameOffset(int32_t value);
    void SetBlendMode(int32_t value);
    void SetBlockPos(int32_t x, int32_t y);
    void MoveBlockPos(int32_t dx, int32_t dy);
    void SetTargetBlockPos(int32_t x, int32_t y);
    void MoveTargetBlockPos(int32_t dx, int32_t dy);
    // Target block := block + (dx, dy).
    void SetTargetBlockPosFromBlockPos(int32_t dx, int32_t dy);
    // Block := target block.
    void SetBlockPosFromTargetBlockPos();
    void SetPos(float x, float y, float z, float w);
    void SetPosY(float y);
    void MovePos(float dx, float dy, float dz);
    void SetTargetPosY(float y);
    // Target := position + (dx, dy, dz), fourth word 0.
    void SetTargetPosFromPos(float dx, float dy, float dz);
    void SetPosFromTargetPos();
    void SetRot(float x, float y, float z, float w);
    void SetRotX(float x);
    void SetRotY(float y);
    void SetRotZ(float z);
    void SetScale(float x, float y, float z, float w);
    void SetColor(float r, float g, float b, float a);
    void SetAngle(int32_t value);
    void SetActionIconType(int32_t value);
    void SetTriggerMode(int32_t value);
    // The bit index is taken modulo 32.
    void SetRespawnTimingFlag(int32_t bit, bool on);
    void SetVisualOptionFlag(int32_t bit, bool on);
    void SetTexture(const GxWString& name, int32_t id);
    void SetNcProject(const GxWString& name, int32_t id);
    void SetModel(const GxWString& name, int32_t id);

    // "未選択" when none is listed, "複数選択中" for more than one.
    GxWString GetName() const;
    GxWString GetTag() const;
    GxWString GetKeyItemName() const;
    bool GetVisible() const;
    bool GetActionEnabled() const;
    bool GetSelected() const;
    bool GetLighting() const;
    bool GetDropShadow() const;
    bool GetShowMarker() const;
    bool GetAnimate() const;
    int32_t GetFrameCount() const;
    int32_t GetFrameOffset() const;
    int32_t GetBlendMode() const;
    GxPoint2 GetBlockPos() const;
    GxPoint2 GetTargetBlockPos() const;
    // Fourth word 0.
    GxVector3 GetPos() const;
    GxVector3 GetRot() const;
    GxVector3 GetScale() const;
    GxFColor GetColor() const;
    int32_t GetAngle() const;
    int32_t GetActionIconType() const;
    int32_t GetTriggerMode() const;
    bool TestRespawnTimingFlag(int32_t bit) const;
    bool TestVisualOptionFlag(int32_t bit) const;
    void GetTexture(GxWString& name, int32_t& id) const;
    void GetNcProject(GxWString& name, int32_t& id) const;
    void GetModel(GxWString& name, int32_t& id) const;

    // Not owned, in the order appended.
    std::vector<Entity*> m_Entities;

protected:
    template <typename Change>
    void ForEach(Change change) {
        for (Entity* entity : m_Entities) change(*entity);
    }
    template <typename T, typename Get>
    T First(T empty, Get get) const {
        return m_Entities.empty() ? empty : get(*m_Entities.front());
    }
};

class VosStageObjectCollection : public VosStageEntityCollectionOf<VosStageObject> {
public:
    void SetObjectState(int32_t state);
    void SetOnlyOnceTime(bool value);
    void SetChangeSelfCode(int32_t code);
    void SetChangeStateCode(int32_t code);
    void SetChangeStateTargets(const std::vector<GxWString>& names);
    void SetJumpStageName(const GxWString& name);
    void SetJumpDirection(int32_t direction);
    void SetJumpBlockPos(int32_t x, int32_t y);
    void SetScriptLabel(const GxWString& label);

    int32_t GetObjectState() const;
    bool GetOnlyOnceTime() const;
    int32_t GetChangeSelfCode() const;
    int32_t GetChangeStateCode() const;
    // Empties `names` when none is listed.
    void GetChangeStateTargets(std::vector<GxWString>& names) const;
    GxWString GetJumpStageName() const;
    int32_t GetJumpDirection() const;
    GxPoint2 GetJumpBlockPos() const;
    GxWString GetScriptLabel() const;
};

class VosStageActorCollection : public VosStageEntityCollectionOf<VosStageActor> {
public:
    void SetObstacle(bool value);
    // The actor's script; for an enemy the label run before the battle.
    void SetScriptLabel(const GxWString& label);
    bool GetObstacle() const;
    GxWString GetScriptLabel() const;
};
