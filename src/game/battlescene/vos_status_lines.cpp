/*
 * Formats counts and money and writes them as flat text at fixed screen places. SubmitDraw queues
 * a task in the widgets' render list, and Draw then opens a flat scene and builds the strings from
 * the fields and user data of that moment, so a changed value needs no further call. The hub's
 * task inherits the queuing but replaces Draw. The parent's position does not move the texts, as
 * their coordinates are constants.
 */
#include "game/battlescene/vos_status_lines.h"

#include "core/core.h"
#include "core/render_list.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/format.h"
#include "game/battle/vos_user_data.h"
#include "game/battlescene/vos_flat_text_internal.h"

namespace {

constexpr float kLineOrderZ = 12300.0f;
constexpr int32_t kFontSmall = 3;  // "FONT14X16ANSI"
constexpr int32_t kCollectionSize = 2000;
constexpr int32_t kDeckSize = 30;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;

}  // namespace

VosTaskDeckEditStrParam::VosTaskDeckEditStrParam(GxTaskBase* parent, const GxWChar* localName,
                                                 int32_t localIndex)
    : VosTaskDeckEditStrParam(parent, nullptr, localName, localIndex) {}

VosTaskDeckEditStrParam::VosTaskDeckEditStrParam(GxTaskBase* parent, const GxWChar* taskName,
                                                 const GxWChar* localName, int32_t localIndex)
    : GxTaskBase(parent, taskName, localName, localIndex) {}

int32_t VosTaskDeckEditStrParam::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitTaskDraw(this, GxTaskUIBase::kRenderList, kLineOrderZ);
    return 0;
}

GxVector3 VosTaskDeckEditStrParam::GetWorldPos() const {
    return GetParent() != nullptr ? GetParent()->GetWorldPos() : GxVector3();
}

GxWString VosTaskDeckEditStrParam::GetText() const {
    // The widths are minimums: a count above 99 makes the text longer and is not cut.
    return GxFormatString(u"%2d/%2d", m_SpellTrapCount, kDeckSize);
}

uint32_t VosTaskDeckEditStrParam::GetColor() const {
    return m_SpellTrapCount < 0 ? kRed : kWhite;
}

int32_t VosTaskDeckEditStrParam::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    VosFlatScene scene;
    if (scene.IsOpen()) VosDrawFlatText(GetText(), kFontSmall, 1190.0f, 52.0f, GetColor());
    return 0;
}

VosTaskMainStrParam::VosTaskMainStrParam(GxTaskBase* parent, const GxWChar* taskName)
    : VosTaskDeckEditStrParam(parent, taskName, nullptr, 0) {}

GxWString VosTaskMainStrParam::GetCountText() const {
    return GxFormatString(u"%4d/%4d", m_CardCount, kCollectionSize);
}

GxWString VosTaskMainStrParam::GetMoneyText() {
    return GxFormatString(u"%6d", VosGetUserData().m_Money);
}

int32_t VosTaskMainStrParam::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    {
        VosFlatScene scene;
        // Without an open scene the event icons are skipped as well as the texts.
        if (!scene.IsOpen()) return 0;
        VosDrawFlatText(GetCountText(), kFontSmall, 951.0f, 23.0f, kWhite);
        VosDrawFlatText(GetMoneyText(), kFontSmall, 1145.0f, 23.0f, kWhite);
    }
    // Comes after the inner block on purpose: the flat scene has ended by then, and the icons are
    // drawn outside it.
    VosGetUserData().m_HeroineEvent.DrawEventIcons();
    return 0;
}
