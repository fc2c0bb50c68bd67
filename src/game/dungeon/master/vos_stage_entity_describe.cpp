// The description lines of master entities and the labels of their codes.
#include "foundation/format.h"
#include "game/dungeon/master/vos_stage_entity.h"
#include "game/dungeon/master/vos_stage_record.h"

namespace {

// Indexed by the type code, so the order has to follow VosStageEntityType: code 7 gives ENEMY, and
// codes 8 to 11 give the four layers. The table has kVosEntityTypeCount entries; they must grow
// together.
const char16_t* const kTypeNames[] = {
    u"OBJECT", u"GIMMICK", u"DOOR", u"TREASURE", u"DECAL",   u"DECORATE",
    u"ACTOR",  u"ENEMY",   u"WALL", u"FLOOR",    u"CEILING", u"REGION",
};
const char16_t* const kStateNames[] = {u"OFF_CLOSE", u"ON_OPEN", u"LOCKED_EVENT"};
const char16_t* const kIconNames[] = {
    u"無し", u"汎用イベント", u"ストーリーイベント", u"汎用操作",
    u"戦闘", u"扉操作",       u"アイテム入手",       u"移動",
};
// Indexed by the trigger mode; mode 3, which a new enemy is made with, takes the last label.
const char16_t* const kTriggerNames[] = {
    u"反応しない",
    u"クリック起動(障害物のみ)",
    u"クリック起動(非障害物含む)",
    u"踏むと起動(非障害物のみ)",
};

// Bit 2 of the respawn timing flags: respawned when an exploration starts.
int32_t RespawnsAtStart(uint32_t flags) {
    // Shifting by two brings the bit down to 0 or 1 for the %d that prints it: the default flags 3
    // (binary 011) give 0, an enemy's 7 (111) gives 1.
    return (flags >> 2) & 1u;
}

// Appends without clearing, so a caller that reuses one string must empty it between entities. The
// format brings its own line end.
template <typename... Args>
void Line(GxWString& text, const char16_t* format, const Args&... args) {
    text += GxFormatString(format, args...);
}

}  // namespace

const char16_t* VosStageEntityTypeName(int32_t type) {
    return VosStageCodeLabel(kTypeNames, type);
}
const char16_t* VosStageObjectStateName(int32_t state) {
    return VosStageCodeLabel(kStateNames, state);
}
const char16_t* VosStageActionIconName(int32_t icon) {
    return VosStageCodeLabel(kIconNames, icon);
}
const char16_t* VosStageTriggerModeName(int32_t mode) {
    return VosStageCodeLabel(kTriggerNames, mode);
}

void VosStageEntityBase::DescribeBase(GxWString& text) const {
    // Prints the stored m_ObjectType, not GetClassType(): a door that has read a plain object's
    // record is described as OBJECT.
    Line(text, u"タイプ:\t%s\n", VosStageEntityTypeName(m_ObjectType));
    Line(text, u"タグ:\t%s\n", m_Tag);
    Line(text, u"鍵アイテム:\t%s\n", m_KeyItemName);
    Line(text, u"表示フラグ:\t%d\n", static_cast<int32_t>(m_Visible));
    Line(text, u"アクションの有効化:\t%d\n", static_cast<int32_t>(m_ActionEnabled));
    Line(text, u"ブロック位置:\t(%d,%d)\n", m_BlockPos.x, m_BlockPos.y);
    Line(text, u"角度:\t%d\n", m_Angle);
    Line(text, u"アクションアイコン:\t%s\n", VosStageActionIconName(m_ActionIconType));
    Line(text, u"アクショントリガーモード:\t%s\n", VosStageTriggerModeName(m_TriggerMode));
    Line(text, u"リスポーンタイミング[探索開始]:\t%d\n", RespawnsAtStart(m_RespawnTimingFlags));
    // The three resource lines depend on the name alone, so a name whose table row is 0 is still
    // printed.
    if (!m_TextureName.empty()) Line(text, u"テクスチャ名:\t%s\n", m_TextureName);
    if (!m_NcProjectName.empty()) Line(text, u"NcProject名:\t%s\n", m_NcProjectName);
    if (!m_ModelName.empty()) Line(text, u"モデル名:\t%s\n", m_ModelName);
}

void VosStageEntityBase::Describe(GxWString& text) const {
    DescribeBase(text);
}

// The lines shared by VosStageObject::Describe, which the kinds without an override inherit, and
// VosStageTreasure::Describe, which puts its items after them.
void VosStageObject::DescribeObject(GxWString& text) const {
    DescribeBase(text);
    Line(text, u"初期状態:\t%s\n", VosStageObjectStateName(m_ObjectState));
    Line(text, u"一度きりの実行:\t%d\n", static_cast<int32_t>(m_OnlyOnceTime));
    Line(text, u"スクリプトラベル:\t%s\n", m_Script.m_LabelName);
    if (m_ChangeSelf.m_ChangeStateType != kVosChangeNone) {
        Line(text, u"自分の状態を変更:\t%s\n", VosStageChangeCodeLabel(m_ChangeSelf.m_ChangeStateType));
    }
    // Changing others needs both a change code and at least one target; either alone writes no
    // line.
    if (m_ChangeState.m_ChangeStateType != kVosChangeNone && !m_ChangeState.m_TargetNames.empty()) {
        Line(text, u"他人の状態を変更:\t%s\n", VosStageChangeCodeLabel(m_ChangeState.m_ChangeStateType));
    }
    // The stage name decides whether there is a jump; a position without one is not shown.
    if (!m_Jump.m_StageName.empty()) {
        Line(text, u"プレイヤージャンプ:\t%s(%d,%d)\n", m_Jump.m_StageName, m_Jump.m_Pos.x, m_Jump.m_Pos.y);
    }
}

void VosStageObject::Describe(GxWString& text) const {
    DescribeObject(text);
}

void VosStageTreasure::Describe(GxWString& text) const {
    DescribeObject(text);
    for (size_t i = 0; i < m_AddItem.m_Items.size(); ++i) {
        // The index is cast because %d takes a 32-bit value and size_t may be wider.
        Line(text, u"アイテムの追加[%d]:\t%s\n", static_cast<int32_t>(i), m_AddItem.m_Items[i]);
    }
}

void VosStageActor::Describe(GxWString& text) const {
    DescribeBase(text);
    Line(text, u"障害物フラグ:\t%d\n", static_cast<int32_t>(m_IsObstacle));
    Line(text, u"スクリプトラベル:\t%s\n", m_Script.m_LabelName);
}

// Calls neither DescribeBase nor the actor's Describe, but writes its own selection without key
// item, icon, trigger mode or obstacle flag. A line added to DescribeBase therefore does not reach
// enemies.
void VosStageEnemy::Describe(GxWString& text) const {
    Line(text, u"タイプ:\t%s\n", VosStageEntityTypeName(m_ObjectType));
    Line(text, u"タグ:\t%s\n", m_Tag);
    Line(text, u"ブロック位置:\t(%d,%d)\n", m_BlockPos.x, m_BlockPos.y);
    Line(text, u"リスポーンタイミング[探索開始]:\t%d\n", RespawnsAtStart(m_RespawnTimingFlags));
    if (!m_NcProjectName.empty()) Line(text, u"NcProject名:\t%s\n", m_NcProjectName);
    Line(text, u"戦闘前ラベル:\t%s\n", m_Script.m_LabelName);
    Line(text, u"戦闘勝利ラベル:\t%s\n", m_VictoryScript.m_LabelName);
    Line(text, u"戦闘敗北ラベル:\t%s\n", m_DefeatScript.m_LabelName);
    Line(text, u"戦闘逃亡ラベル:\t%s\n", m_EscapeScript.m_LabelName);
    Line(text, u"プリセット0の使用:\t%d\n", static_cast<int32_t>(m_UsePreset0));
    // Both presets are written whatever m_UsePreset0 says.
    for (size_t i = 0; i < m_Presets.size(); ++i) {
        const VosStageEnemyPreset& preset = m_Presets[i];
        Line(text, u"---プリセット[%d]---\n", static_cast<int32_t>(i));
        Line(text, u"出現敵:\t%s\n", preset.m_EncounterName);
        Line(text, u"表示フラグ:\t%d\n", static_cast<int32_t>(preset.m_Visible));
        Line(text, u"移動可能:\t%d\n", static_cast<int32_t>(preset.m_Movable));
        Line(text, u"ボスフラグ:\t%d\n", static_cast<int32_t>(preset.m_IsBoss));
        Line(text, u"オフセットLV:\t%d\n", preset.m_OffsetLV);
    }
}
