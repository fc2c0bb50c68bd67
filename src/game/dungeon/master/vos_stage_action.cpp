/*
 * Stores and reads back the small action records of the master stage, and names the change codes.
 * A record lists its values once, in SyncFields; Write and Read both pass the whole record to the
 * shared stage record helpers. The order of the calls in SyncFields is the order of the values in
 * the stream, so moving a line changes the stored form.
 */
#include "game/dungeon/master/vos_stage_action.h"

#include "game/dungeon/master/vos_stage_record.h"

namespace {

// Indexed by the change code itself, 0 to 12 in the order of VosStageChangeCode: code 5,
// kVosChangeHide, gives u"表示をOFF". A new code needs its label at the same position.
const char16_t* const kChangeCodeLabels[] = {
    u"何もしない",
    u"状態をOFF/CLOSEにする",
    u"状態をON/OPENにする",
    u"状態のON/OFFを互いに切り替え",
    u"状態をイベントでロック",
    u"表示をOFF",
    u"表示をON",
    u"アクションを無効化",
    u"アクションを有効化",
    u"移動を停止(敵のみ)",
    u"移動を開始(敵のみ)",
    u"領域を侵入不可に(領域のみ)",
    u"領域を侵入可能に(領域のみ)",
};

// A list of names: read, it replaces the whole array.
template <typename Sync, typename Names>
void SyncNames(Sync& sync, const char* key, const char* elementKey, Names& names) {
    // Every name is stored under the one elementKey, between the list's opening, which carries the
    // count, and its end. An empty list still writes both.
    sync.List(key, "", names, [&](auto& name) { sync.Value(elementKey, name); });
}

}  // namespace

// A code outside the table, such as -1 or 13, gives an empty label instead of reading past the
// array.
const char16_t* VosStageChangeCodeLabel(int32_t code) {
    return VosStageCodeLabel(kChangeCodeLabels, code);
}

template <typename Sync, typename Self>
bool VosStageActionScript::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_LabelName", self.m_LabelName);
    return sync.Ok();
}

template <typename Sync, typename Self>
bool VosStageActionChangeSelf::SyncFields(Sync& sync, Self& self) {
    // A code that cannot be read becomes 0, kVosChangeNone, so a damaged record holds no action.
    sync.ValueOrZero("m_ChangeStateType", self.m_ChangeStateType);
    return sync.Ok();
}

template <typename Sync, typename Self>
bool VosStageActionChangeState::SyncFields(Sync& sync, Self& self) {
    sync.ValueOrZero("m_ChangeStateType", self.m_ChangeStateType);
    SyncNames(sync, "m_TargetNames", "m_TargetName", self.m_TargetNames);
    return sync.Ok();
}

template <typename Sync, typename Self>
bool VosStageActionJump::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_StageName", self.m_StageName);
    // On a failed read this is 0, a real direction, and not the default -1.
    sync.ValueOrZero("m_DirType", self.m_DirType);
    sync.Value("m_Pos", self.m_Pos);
    return sync.Ok();
}

template <typename Sync, typename Self>
bool VosStageActionAddItem::SyncFields(Sync& sync, Self& self) {
    SyncNames(sync, "m_Items", "m_Item", self.m_Items);
    return sync.Ok();
}

bool VosStageActionScript::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}
bool VosStageActionScript::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}
bool VosStageActionChangeSelf::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}
bool VosStageActionChangeSelf::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}
bool VosStageActionChangeState::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}
bool VosStageActionChangeState::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}
bool VosStageActionJump::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}
// Answers false after an earlier failure in the same stream too, even when the jump's own values
// read well.
bool VosStageActionJump::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}
bool VosStageActionAddItem::Write(GxContentWriterBase& writer) const {
    return VosWriteStageRecord(*this, writer);
}
bool VosStageActionAddItem::Read(GxContentReaderBase& reader) {
    return VosReadStageRecord(*this, reader);
}
