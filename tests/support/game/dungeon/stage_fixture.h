// Master stages made in code, for the fuzzing seeds and the load benchmark:
//   GxTestStageShape - how many of each thing and how large the layers
//   GxTestFillStage  - fills a stage: objects of every kind in turn, actors
//                      then enemies with patrols, every layer with values
// Header-only: it needs only the dungeon library.
#pragma once

#include <memory>
#include <string>

#include "game/dungeon/master/vos_stage.h"

// Fills a stage from a handful of counts, with values worked out from each cell's or entity's
// index, so the same shape gives the same content every time. GxTestFillStage sizes the layers
// first, then writes their cells, then adds objects and actors under their default names, and last
// sets the next free ids. GxTestFillTreadStage runs it with a large shape and then changes the
// entities it made.
struct GxTestStageShape {
    int32_t m_LayerSize = 40;  // walls and regions; floor and ceiling one less
    int32_t m_Objects = 6;
    int32_t m_Actors = 2;  // enemies included
    int32_t m_Enemies = 1;
    int32_t m_PatrolSteps = 2;
};

// Replaces whatever cells the layer had with size x size default ones, keeping count and cells in
// step. The size must not be negative, as it is cast to an unsigned type.
template <typename Layer>
void GxTestSizeLayer(Layer& layer, int32_t size) {
    layer.m_Count = GxPoint2(size, size);
    layer.m_Cells.assign(static_cast<size_t>(size) * static_cast<size_t>(size), {});
}

inline void GxTestFillStage(VosStage& stage, const GxTestStageShape& shape) {
    stage.m_BasicInfo.m_StageName = u"GENERATED";
    stage.m_BasicInfo.m_ScriptFileName = u"map/generated.txt";
    stage.m_BasicInfo.m_StartPos.m_StageName = u"GENERATED";
    stage.m_BasicInfo.m_StartPos.m_Pos = GxPoint2(1, 2);
    stage.m_BasicInfo.m_FloorTileName[0] = u"stone";
    // With the default 40, walls and regions get 1600 cells and floor and ceiling 1521. The layer
    // size must be at least 1 because of the subtraction.
    GxTestSizeLayer(stage.m_Wall, shape.m_LayerSize);
    GxTestSizeLayer(stage.m_Floor, shape.m_LayerSize - 1);
    GxTestSizeLayer(stage.m_Ceiling, shape.m_LayerSize - 1);
    GxTestSizeLayer(stage.m_Region, shape.m_LayerSize);
    // One index serves both walls and regions, which works only while the two layers have the same
    // size. Cell 9, for example, gets wall type 1, wall id 2, angle 90 and region 9.
    for (size_t i = 0; i < stage.m_Wall.m_Cells.size(); ++i) {
        VosStageWallCell& cell = stage.m_Wall.m_Cells[i];
        cell.m_WallType = i % 3 == 0 ? 1 : 0;
        cell.m_WallID = static_cast<int32_t>(i % 7);
        cell.m_Angle = static_cast<int32_t>(i % 4) * 90;
        stage.m_Region.m_Cells[i].m_RegionIndex = static_cast<int32_t>(i % 32);
    }
    for (size_t i = 0; i < stage.m_Floor.m_Cells.size(); ++i) {
        stage.m_Floor.m_Cells[i].m_LayerIndex = static_cast<int32_t>(i % 4);
        stage.m_Ceiling.m_Cells[i].m_CeilingType = static_cast<int32_t>(i % 2);
    }
    // Region 3 alone gets a script and a state change; the cells reach it through their index
    // modulo 32, as cells 3 and 35 do.
    stage.m_RegionParams[3].m_Script.m_LabelName = u"L_REGION_3";
    stage.m_RegionParams[3].m_ChangeState.m_ChangeStateType = kVosChangeRegionBlocked;
    stage.m_RegionParams[3].m_ChangeState.m_TargetNames = {u"REG00004"};
    for (int32_t i = 0; i < shape.m_Objects; ++i) {
        std::unique_ptr<VosStageObject> object;
        // Six objects in a row cover each kind once, the plain object coming first through the
        // default case.
        switch (i % 6) {
            case 1:
                object = std::make_unique<VosStageGimmick>();
                break;
            case 2:
                object = std::make_unique<VosStageDoor>();
                break;
            case 3: {
                // Kept under its own type until the items are set, since the base pointer does not
                // give access to them.
                auto treasure = std::make_unique<VosStageTreasure>();
                treasure->m_AddItem.m_Items = {u"鍵", u"薬"};
                object = std::move(treasure);
                break;
            }
            case 4:
                object = std::make_unique<VosStageDecal>();
                break;
            case 5:
                object = std::make_unique<VosStageDecorate>();
                break;
            default:
                object = std::make_unique<VosStageObject>();
                break;
        }
        object->m_ObjectID = i + 1;
        // The letter starts over after 26 objects, so the first and the 27th are both "object a".
        object->m_Name = u"object " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
        // Objects fill rows of 40 whatever the layer size is. Object index 41 lands on block (1,
        // 1), and its world position is 20 * 1 - 390 = -370 on both axes.
        object->m_BlockPos = GxPoint2(i % 40, (i / 40) % 40);
        object->m_Pos = GxVector3(20.0f * (i % 40) - 390.0f, 0.0f, 20.0f * ((i / 40) % 40) - 390.0f);
        object->m_ModelName = u"chest";
        object->m_Script.m_LabelName = u"L_OBJECT";
        object->m_ChangeState.m_ChangeStateType = kVosChangeToggle;
        object->m_ChangeState.m_TargetNames = {u"OBJ00001"};
        // The key is made while the pointer still holds the object, as std::move is only a cast
        // and the assignment comes after. The id is set before this.
        stage.m_Objects[object->MakeDefaultName()] = std::move(object);
    }
    for (int32_t i = 0; i < shape.m_Actors; ++i) {
        // Enemies take the last places: of 2 actors with 1 enemy, index 0 is a plain actor and
        // index 1 the enemy.
        const bool enemy = i >= shape.m_Actors - shape.m_Enemies;
        std::unique_ptr<VosStageActor> actor;
        if (enemy) {
            auto made = std::make_unique<VosStageEnemy>();
            for (VosStageEnemyPreset& preset : made->m_Presets) {
                preset.m_EncounterName = u"slime";
                preset.m_NcProjectName = u"slime";
                // Each preset gets the same patrol, cycling through W0 to W3; two steps give W0,
                // W1.
                for (int32_t step = 0; step < shape.m_PatrolSteps; ++step) {
                    preset.m_WalkSteps.push_back(u"W" +
                                                 std::u16string(1, static_cast<char16_t>(u'0' + step % 4)));
                }
            }
            made->m_VictoryScript.m_LabelName = u"L_WIN";
            actor = std::move(made);
        } else {
            actor = std::make_unique<VosStageActor>();
        }
        actor->m_ActorID = i + 1;
        actor->m_NcProjectName = u"slime";
        // Actors start at row 39 and work towards row 0, the opposite way to the objects; index 40
        // stands on (0, 38).
        actor->m_BlockPos = GxPoint2(i % 40, 39 - (i / 40) % 40);
        actor->m_Script.m_LabelName = u"L_ACTOR";
        stage.m_Actors[actor->MakeDefaultName()] = std::move(actor);
    }
    // One past the last id given out, so 6 objects leave 7 as the next and a later addition does
    // not clash.
    stage.m_NextObjectID = shape.m_Objects + 1;
    stage.m_NextActorID = shape.m_Actors + 1;
}

// GxTestFillStage with 300 objects and 40 actors, all enemies; every entity is
// named by its key (so each master gets its own twin) and every object reacts
// to a tread (trigger mode 3): the stage of the movement benchmarks.
inline void GxTestFillTreadStage(VosStage& stage) {
    GxTestStageShape shape;
    shape.m_Objects = 300;
    shape.m_Actors = 40;
    shape.m_Enemies = 40;
    GxTestFillStage(stage, shape);
    // Must follow the fill, which repeats its letter names many times over 300 objects, while the
    // map keys are distinct.
    for (auto& [key, object] : stage.m_Objects) {
        object->m_Name = key;
        object->m_TriggerMode = 3;
    }
    for (auto& [key, actor] : stage.m_Actors) actor->m_Name = key;
}
