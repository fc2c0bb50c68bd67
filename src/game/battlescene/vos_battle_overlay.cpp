// The battle's two flat layers: counters, information plates, the dump, the
// turn number, the leaders' panels, the click marker and the notices.
#include "game/battlescene/vos_battle_overlay.h"

#include <algorithm>
#include <cmath>

#include "core/core.h"
#include "core/image_set_pool.h"
#include "core/render_list.h"
#include "core/system_config.h"
#include "core/task_folder.h"
#include "core/task_manage.h"
#include "core/ui_widget_base.h"
#include "foundation/format.h"
#include "game/battle/seq_vos_battle.h"
#include "game/battle/vos_battle_helpers.h"
#include "game/battle/vos_card_param.h"
#include "game/battle/vos_task_battle_card.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_records.h"
#include "game/battle/vos_user_settings.h"
#include "game/battlescene/vos_battle_arrows.h"
#include "game/battlescene/vos_battle_camera.h"
#include "game/battlescene/vos_battle_staging_view.h"
#include "game/battlescene/vos_card_face.h"
#include "game/battlescene/vos_flat_text_internal.h"
#include "game/battlescene/vos_projected_draw.h"
#include "graphics/camera.h"
#include "graphics/gdi_font_map.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGreen = 0xFF00CC00u;   // (0, 0.8, 0)
constexpr uint32_t kYellow = 0xFFCCCC00u;  // (0.8, 0.8, 0)
constexpr uint32_t kGrey = 0xFF7F7F7Fu;    // (0.5, 0.5, 0.5, 1)
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kDumpOutline = 0x80000000u;  // black at alpha 128
constexpr float kOverlayOrderZ = 1000.0f;
constexpr float kUIOverlayOrderZ = 12200.0f;

// Maps 0..1 to 0..255 by truncation, so 0.5 gives 127 (the 7F of kGrey) and 0.2 gives 51. The mask
// wraps rather than clamps: a product of 256 would come out as 0, so callers keep v between 0 and
// 1.
uint32_t Channel(float v) {
    return static_cast<uint32_t>(v * 255.0f) & 0xFFu;
}

// Packs alpha into the top byte, then red, green and blue. Argb(1, 1, 0.2, 0.2) is 0xFFFF3333.
uint32_t Argb(float a, float r, float g, float b) {
    return (Channel(a) << 24) | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

GxVector2 Projected(const GxVector3& world) {
    const GxVector3 s = VosBattleStagingView::ProjectToScreen(world);
    return GxVector2(s.x, s.y);
}

// The advance of a character in a bitmap font (0 without the font).
float Advance(int32_t fontIndex, char16_t c) {
    // A missing font does not stop AddFraction: with every advance 0 its three pieces land on the
    // same x.
    const GxFontData* font = GxGetBitmapFont(fontIndex);
    return font != nullptr ? static_cast<float>(font->GetCharAdvance(c)) : 0.0f;
}

// "a/b" from x: the first number, the slash one '0' advance per digit on, the
// second one '/' advance further.
void AddFraction(std::vector<VosOverlayText>& out, float x, float y, int32_t font, int32_t a, uint32_t aColor,
                 int32_t b, uint32_t bColor) {
    // Three entries are needed because a VosOverlayText carries a single colour and the two
    // numbers may differ in theirs.
    const GxWString first = GxFormatString(u"%d", a);
    out.push_back({first, x, y, font, aColor});
    // The width is a character count times the '0' advance, not a measured width. With a = 120 and
    // an advance of 12 the slash stands at x + 36; a minus sign would count as one more digit.
    const float slash = x + static_cast<float>(first.size()) * Advance(font, u'0');
    out.push_back({u"/", slash, y, font, kWhite});
    out.push_back({GxFormatString(u"%d", b), slash + Advance(font, u'/'), y, font, bColor});
}

void DrawTexts(const std::vector<VosOverlayText>& texts) {
    for (const VosOverlayText& t : texts) VosDrawFlatText(t.m_Text, t.m_Font, t.m_X, t.m_Y, t.m_Color);
}

// A white font-map line of the alpha over an outline of the colour.
void DrawNotice(const GxWString& text, float x, float y, float alpha, uint32_t outline) {
    GxGDIFontMap* map = GxGetFontMap(kVosOverlayFontMap);
    if (map == nullptr) return;
    const GxVector2 one(1.0f, 1.0f);
    // The outline goes down first, so that the white text lies over it. The alpha parameter
    // reaches only the white text: a caller that wants the outline to fade too must put the same
    // alpha into the outline colour.
    GxDrawFontMapOutline(map, text.c_str(), x, y, 1.0f, one, outline, 0, 0, u'\n');
    GxDrawFontMapText(map, text.c_str(), x, y, one, Argb(alpha, 1, 1, 1), 0, 0, u'\n');
}

void BeginOverlayScene() {
    GxGraphics::SetBlendMode(0, 2);
}

// Searches the grandchildren of the battle, and no deeper, for the view folder. When none has that
// name the battle itself is returned, so the overlays still get a parent.
GxTaskBase* FindView(SeqVosBattle& battle) {
    for (GxTaskBase* root = battle.GetFirstChild(); root != nullptr; root = root->GetNextSibling()) {
        for (GxTaskBase* child = root->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
            if (child->GetTaskName() == u"$VIEW:SeqVosBattle") return child;
        }
    }
    return &battle;
}

// A null panel, one that is not a folder, a missing child and a child of another type all end as
// null, so callers have a single case to test.
GxTaskUIHBarIs* ChildBar(GxTaskBase* panel, const GxWChar* name) {
    auto* folder = dynamic_cast<GxTaskFolder*>(panel);
    return folder != nullptr ? dynamic_cast<GxTaskUIHBarIs*>(folder->FindTaskLocal(name, 0)) : nullptr;
}

}  // namespace

// Half a sine wave that repeats every 90 updates, from the doubled counter taken modulo 180
// degrees: counter 0 gives 0, 15 gives about 0.5, 45 gives 1 and 90 is back at 0. The counter is
// widened before doubling so that a large one cannot overflow, and it must not be negative, or the
// alpha would be too.
float VosBlinkAlpha(int32_t counter) {
    const int64_t degrees = (static_cast<int64_t>(counter) * 2) % 180;
    return std::sin(static_cast<float>(degrees) * 0.017453292f);
}

// Returns how many updates after this one still draw the same alpha. Counters 43 and 44 both give
// level 254 and 45 gives 255, so the answer is 1 for 43 and 0 for 44. GetNextWake of the interface
// overlay uses it to choose its sleep.
int32_t VosBlinkStepsUnchanged(int32_t counter) {
    // Near full alpha the sine's steps are smaller than one alpha level: a
    // few updates in a row draw the same colour. One whole blink at most.
    constexpr int32_t kBlinkSteps = 90;
    // Compares the 8-bit level that reaches the colour, not the float, which differs at nearly
    // every step. It has to use the same Channel as Argb, or a visible change could be slept
    // through.
    const uint32_t drawn = Channel(VosBlinkAlpha(counter));
    int32_t steps = 0;
    while (steps < kBlinkSteps && Channel(VosBlinkAlpha(counter + steps + 1)) == drawn) ++steps;
    return steps;
}

// ---- the board overlay ----

VosTaskBattleOverlay::VosTaskBattleOverlay(GxTaskBase* parent)
    : GxTaskBase(parent, u"OVERLAY:SeqVosBattle", nullptr, 0) {}

void VosTaskBattleOverlay::OnSequenceEnter(int32_t workIndex) {
    GxTaskBase::OnSequenceEnter(workIndex);
    m_FrameCount = 0;
}

// Prepares the matrices that DrawCounters only reads. After a pile grows or shrinks this must run
// before the next draw, or the number stays at the old height.
int32_t VosTaskBattleOverlay::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    ++m_FrameCount;
    if (m_pBattleSeq == nullptr) return 0;
    for (int32_t side = 0; side < 2; ++side) {
        GxMatrix scale;
        // The matrix is a scaling by one half; writing m41 to m43 afterwards adds the place in the
        // world without touching the scale.
        scale.SetScalingXYZ(0.5f, 0.5f, 0.5f);
        const GxVector3 deck = VosCalcDeckPileTopPos(side, m_pBattleSeq->m_DeckCount[side]);
        const auto trash = static_cast<float>(m_pBattleSeq->m_TrashCards[side].size());
        // Mirrors the trash pile through the board's centre: side 0 has it at x and z of 130, side
        // 1 at -130.
        const float sign = side == 0 ? 1.0f : -1.0f;
        m_DeckCountMatrix[side] = scale;
        m_DeckCountMatrix[side].m41 = deck.x;
        m_DeckCountMatrix[side].m42 = deck.y;
        m_DeckCountMatrix[side].m43 = deck.z;
        m_TrashCountMatrix[side] = scale;
        m_TrashCountMatrix[side].m41 = 130.0f * sign;
        // The count rides on top of the pile at 0.4 units a card, so ten cards lift it to 4.
        m_TrashCountMatrix[side].m42 = 0.4f * trash;
        m_TrashCountMatrix[side].m43 = 130.0f * sign;
    }
    return 0;
}

// Draw puts an arrow on each card lit as a target, so one such card is enough to keep every frame
// running. Otherwise the layer has no animation of its own and waits for input.
int64_t VosTaskBattleOverlay::GetNextWake(int64_t /*frameUs*/) const {
    if (m_pBattleSeq == nullptr || m_pBattleSeq->m_CardFolder == nullptr) return kGxTaskWakeOnInput;
    for (GxTaskBase* child = m_pBattleSeq->m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        const auto* card = dynamic_cast<const VosTaskBattleCard*>(child);
        if (card != nullptr && card->m_IsTargetHighlight) return kGxTaskWakeEveryFrame;
    }
    return kGxTaskWakeOnInput;
}

// Update did not run during the sleep, so its steps are added here to keep the count where it
// would have been.
void VosTaskBattleOverlay::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t /*us*/) {
    m_FrameCount += steps;
}

int32_t VosTaskBattleOverlay::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    GxSubmitTaskDraw(this, 0, kOverlayOrderZ);
    return 0;
}

// Toggles the dump, and returns 1, only for the dump key with debug mode on. A missing manager or
// configuration counts as debug mode off.
int32_t VosTaskBattleOverlay::OnKeyDown(uint32_t virtualKey, uint32_t /*keyData*/) {
    GxTaskManage* manager = GetTaskManage();
    const GxSystemConfig* config = manager != nullptr ? manager->GetCore()->GetSystemConfig() : nullptr;
    if (config == nullptr || !config->m_DebugModeFlag || virtualKey != kVosDumpKey) return 0;
    m_IsDebugDraw = !m_IsDebugDraw;
    return 1;
}

// An empty pile gives an empty string rather than "0", and DrawCounters skips empty strings. The
// range test on side comes before either array access.
GxWString VosTaskBattleOverlay::DeckCountText(int32_t side) const {
    if (m_pBattleSeq == nullptr || side < 0 || side > 1 || m_pBattleSeq->m_DeckCount[side] <= 0) return {};
    return GxFormatString(u"%d", m_pBattleSeq->m_DeckCount[side]);
}

GxWString VosTaskBattleOverlay::TrashCountText(int32_t side) const {
    if (m_pBattleSeq == nullptr || side < 0 || side > 1 || m_pBattleSeq->m_TrashCards[side].empty())
        return {};
    return GxFormatString(u"%d", static_cast<int32_t>(m_pBattleSeq->m_TrashCards[side].size()));
}

// More than a builder: it also pauses, resumes and fills the card's status bar, so calling it has
// effects outside the list. Nothing is appended when there is no card to describe, and
// DrawCardInfo relies on that.
void VosTaskBattleOverlay::BuildCardInfo(int32_t side, int32_t index, std::vector<VosOverlayText>& out) {
    if (m_pBattleSeq == nullptr) return;
    VosTaskBattleCard* card = m_pBattleSeq->GetBattleCardTask(index, side);
    GxTaskActor* barTask = m_pView != nullptr ? m_pView->GetStatusBar(side, index) : nullptr;
    VosCardParam* param = card != nullptr ? card->m_pCardParam : nullptr;
    if (!m_IsShowCardInfo || param == nullptr) {
        // The bar is a task of its own and would stay on the screen without its figures, so it is
        // paused along with them.
        if (barTask != nullptr) barTask->Pause();
        return;
    }
    if (barTask != nullptr && barTask->IsPaused()) barTask->Resume();
    const GxVector4 p = VosCalcCardInfoScreenPos(card);
    out.push_back({GxFormatString(u"LV%d", param->m_LV), p.x, p.y - 20.0f, kVosFont14x16, kWhite});
    const int32_t maxHP = param->CalcMaxHP(param->m_LV);
    // The maximum first: a bar whose maximum was 0 would hold the value at 0 for a frame.
    if (auto* bar = dynamic_cast<GxTaskUIHBarIs*>(barTask)) {
        bar->SetMax(maxHP);
        bar->SetValue(maxHP - param->m_Damage);
    }
    // Cards store damage, not remaining points: a maximum of 100 with 30 damage reads 70/100. The
    // maximum turns green while a correction of the HP rate is in force.
    AddFraction(out, p.x + 45.0f, p.y - 2.0f, kVosFont12x14, maxHP - param->m_Damage, kWhite, maxHP,
                param->m_Corrections[kVosCorrHPRate] != 0.0f ? kGreen : kWhite);
    const DBVosCardRow& row = param->GetData();
    // The leader test comes first because a leader gets the MP line whatever its card type. A card
    // that is neither leader nor guardian gets only its level and HP.
    if (!param->m_IsLeader && row.CardType == kVosCardGuardian) {
        const bool guard = param->IsConditionActive(kVosCondIceShield);
        const bool dissolve = param->IsConditionActive(kVosCondDissolve);
        const int32_t shieldMax = param->GetShieldMax();
        // Measured from the shield icon, which DrawCardInfo places at p.x + 60, p.y - 24: the
        // figures start 24 to its right and 4 below its top. Move both together.
        const float rx = p.x + 60.0f + 24.0f;
        const float ry = p.y - 24.0f + 4.0f;
        // The ice shield's green wins over the dissolve yellow when both conditions are active.
        AddFraction(out, rx, ry, kVosFont14x16, param->GetShieldLeft(), kWhite, shieldMax,
                    guard ? kGreen : (dissolve ? kYellow : kWhite));
    } else if (param->m_IsLeader) {
        out.push_back({u"MP", p.x + 60.0f, p.y - 20.0f, kVosFont14x16, kWhite});
        const float x = VosLevelRatio(param->m_LV);
        // Blends linearly from the base value at ratio 0 to the grown value at ratio 1 and drops
        // the fraction: base 3 and top 10 at 0.5 make 6.5, shown as 6.
        const auto grown = [x](int32_t base, int32_t top) {
            return static_cast<int32_t>(x * static_cast<float>(top) + (1.0f - x) * static_cast<float>(base));
        };
        // The pair is MP recovery over maximum MP, both for the current level; it is not the
        // amount of MP left.
        AddFraction(out, p.x + 84.0f, p.y - 20.0f, kVosFont14x16, grown(row.RecoverMP, row.GrownRecoverMP),
                    kWhite, grown(row.MPMax, row.GrownMPMax), kWhite);
    }
}

void VosTaskBattleOverlay::DrawCardInfo(int32_t side) {
    for (int32_t index = 0; index < 4; ++index) {
        // A fresh list for each card, so that its being empty speaks for this card alone.
        std::vector<VosOverlayText> texts;
        BuildCardInfo(side, index, texts);
        // A filled list proves that BuildCardInfo found both the card and its parameters, which is
        // why they are dereferenced below without another test.
        if (texts.empty()) continue;
        VosTaskBattleCard* card = m_pBattleSeq->GetBattleCardTask(index, side);
        VosCardParam& param = *card->m_pCardParam;
        VosCardFace face(param);
        const GxVector2 sp = Projected(card->GetWorldPos());
        face.DrawActionMark(GxVector2(sp.x + 44.0f, sp.y + (param.m_IsPlayerCard ? -50.0f : -40.0f)));
        const GxVector4 p = VosCalcCardInfoScreenPos(card);
        face.DrawConditionLetters(GxVector2(p.x, p.y - 36.0f));
        face.DrawConditionTurns(GxVector2(p.x + 2.0f, p.y - 54.0f));
        if (!param.m_IsLeader && param.GetData().CardType == kVosCardGuardian)
            GxIconPoolDrawByString(u"icon_shield_s", GxVector3(p.x + 60.0f, p.y - 24.0f, 0.0f),
                                   GxVector2(1.0f, 1.0f), 0, kWhite, 0);
        // Drawn after the icon, since the shield figures belong to it and must not be covered.
        DrawTexts(texts);
    }
}

void VosTaskBattleOverlay::BuildDebugLines(std::vector<VosOverlayText>& out) const {
    if (m_pBattleSeq == nullptr) return;
    const SeqVosBattle& battle = *m_pBattleSeq;
    float y = 120.0f;
    // Each call takes the next row of the left column and moves y down by 20. An empty text still
    // uses up its row.
    const auto line = [&out, &y](const GxWString& text) {
        out.push_back({text, 440.0f, y, kVosOverlayFontMap, kWhite});
        y += 20.0f;
    };
    const auto* machine = battle.GetStateMachine();
    line(GxFormatString(u"StateName:%s", machine != nullptr ? machine->GetCurrentStateName() : GxWString()));
    line(GxFormatString(u"Phase:%d", battle.m_CurrentSide == 0 ? 1 : 0));
    line(GxFormatString(u"SelGuardian:%d", battle.m_SelectedDeckSlot));
    // A side without an AI gets a blank row, so the rows after it do not shift when an AI is
    // absent.
    for (int32_t side = 0; side < 2; ++side)
        line(battle.m_DuelAI[side] != nullptr ? battle.m_DuelAI[side]->FormatDebugText(side) : GxWString());
    const VosTaskBattleCamera* camera = m_pView != nullptr ? m_pView->GetCamera() : nullptr;
    if (camera != nullptr) {
        const auto& c = camera->m_Current;
        line(GxFormatString(u"CameraPos(%f, %f, %f)", c.m_CameraPos.x, c.m_CameraPos.y, c.m_CameraPos.z));
        line(GxFormatString(u"LookPos(%f, %f, %f)", c.m_LookAt.x, c.m_LookAt.y, c.m_LookAt.z));
        line(GxFormatString(u"Zoom:%f", c.m_Zoom));
    }
    // Stays at (-1, -1) when there is no core to ask.
    GxVector2 cursor(-1.0f, -1.0f);
    if (const GxCore* core = GxCore::GetInstance()) core->GetCursorLogicalPos(&cursor);
    GxVector3 world;
    // Takes the cursor back from the screen to the world at a fixed depth. The result is a point
    // along the line under the cursor, not the spot where that line meets the board.
    GxVector3(cursor.x, cursor.y, 500.0f)
        .TransformCoord(world, GxGraphics::GetCamera().GetScreenToWorldMatrix());
    line(GxFormatString(u"WorldMousePos(%f, %f, %f)", world.x, world.y, world.z));
    if (const VosTaskBattleCard* leader = battle.GetBattleCardTask(0, 0)) {
        const GxVector3 r = leader->GetRot();
        line(GxFormatString(u"Rot(%f, %f, %f)", r.x, r.y, r.z));
    }
    // Leaves the whole method, so anything that does not depend on the card folder has to be added
    // above this line.
    if (battle.m_CardFolder == nullptr) return;
    for (GxTaskBase* child = battle.m_CardFolder->GetFirstChild(); child != nullptr;
         child = child->GetNextSibling()) {
        const auto* card = dynamic_cast<const VosTaskBattleCard*>(child);
        // The name test limits the dump to tasks called vos_battlecard_player; other cards in the
        // folder are passed over.
        if (card == nullptr || card->m_pCardParam == nullptr ||
            card->GetTaskLocalName() != u"vos_battlecard_player")
            continue;
        const VosCardParam& param = *card->m_pCardParam;
        const GxVector2 at = Projected(card->GetWorldPos());
        // The deck entry's idea of the field place is printed next to the card task's own slot
        // index, so a disagreement between the two shows up on the card.
        const int32_t fieldSet = param.GetDeckEntry(battle.m_DeckIndex).m_FieldSet;
        const GxWString lines[] = {GxFormatString(u"IsPlayer:%d", param.m_IsPlayerCard ? 1 : 0),
                                   GxFormatString(u"State:%d", param.m_ActionState),
                                   GxFormatString(u"CardParamField:%d", fieldSet),
                                   GxFormatString(u"CardField:%d", card->m_SlotIndex),
                                   GxFormatString(u"TaskLocalIndex:%d", card->GetTaskLocalIndex())};
        // One offset for each text above, with a wider gap after the first. The loop's count of 5
        // must follow both arrays.
        const float offsets[] = {0.0f, 30.0f, 50.0f, 70.0f, 90.0f};
        for (size_t i = 0; i < 5; ++i)
            out.push_back({lines[i], at.x, at.y + offsets[i], kVosOverlayFontMap, kWhite});
    }
}

void VosTaskBattleOverlay::DrawCounters() const {
    for (int32_t side = 0; side < 2; ++side) {
        // The three arrays are parallel: index 0 is the deck's count, index 1 the trash's.
        const GxWString texts[] = {DeckCountText(side), TrashCountText(side)};
        const GxMatrix* matrices[] = {&m_DeckCountMatrix[side], &m_TrashCountMatrix[side]};
        const float ys[] = {32.0f, -16.0f};
        for (size_t i = 0; i < 2; ++i) {
            if (texts[i].empty()) continue;
            // Shifts left by 12 for each character, which centres the number on its pile when a
            // character advances 24: "15" starts at -24.
            const GxVector2 at(-12.0f * static_cast<float>(texts[i].size()), ys[i]);
            VosDrawFontTextProjected(0, GxGetBitmapFont(kVosFont24x32), texts[i].c_str(), *matrices[i], at,
                                     kWhite, 0, 0);
        }
    }
}

int32_t VosTaskBattleOverlay::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (m_pBattleSeq == nullptr) return 0;
    // Held in a local through the whole draw; if the scene does not open, nothing is drawn this
    // time.
    VosFlatScene scene;
    if (!scene.IsOpen()) return 0;
    BeginOverlayScene();
    // The dump comes first, so the counters, card plates and arrows are drawn over it.
    if (m_IsDebugDraw) {
        std::vector<VosOverlayText> lines;
        BuildDebugLines(lines);
        // The dump's outline is half transparent, so the board stays readable under it.
        for (const VosOverlayText& l : lines) DrawNotice(l.m_Text, l.m_X, l.m_Y, 1.0f, kDumpOutline);
    }
    // The counters are scaled and projected onto the board, so they take the filter from the
    // user's settings. The flat plates after them go back to point sampling.
    GxGraphics::SetTextureFilter(static_cast<GxGpuTextureFilter>(VosGetUserConfig().m_TextureFilter));
    DrawCounters();
    GxGraphics::SetTextureFilter(GxGpuTextureFilter::Point);
    DrawCardInfo(0);
    DrawCardInfo(1);
    // A missing card folder starts the loop at null, so no arrows are drawn.
    for (GxTaskBase* child =
             m_pBattleSeq->m_CardFolder != nullptr ? m_pBattleSeq->m_CardFolder->GetFirstChild() : nullptr;
         child != nullptr; child = child->GetNextSibling()) {
        const auto* card = dynamic_cast<const VosTaskBattleCard*>(child);
        if (card != nullptr && card->m_IsTargetHighlight) VosDrawTargetArrow(*m_pBattleSeq, card);
    }
    return 0;
}

// ---- the interface overlay ----

VosTaskBattleUIOverlay::VosTaskBattleUIOverlay(GxTaskBase* parent)
    : GxTaskBase(parent, u"UIOVERLAY:SeqVosBattle", nullptr, 0) {}

void VosTaskBattleUIOverlay::OnSequenceEnter(int32_t workIndex) {
    GxTaskBase::OnSequenceEnter(workIndex);
    m_FrameCount = 0;
    m_BlinkCounter = 0;
}

// The marker's count is held at 0 while the marker is hidden, so each showing fades in from near
// zero alpha. The other counter runs on without a reset, shared by the turn number and the
// auto-play notice.
int32_t VosTaskBattleUIOverlay::Update(int32_t /*step*/, int64_t /*elapsed*/) {
    m_FrameCount = IsClickMarkerShown() ? m_FrameCount + 1 : 0;
    ++m_BlinkCounter;
    return 0;
}

// Sleeps until the next update that would change a drawn alpha. Its conditions mirror those in
// Draw and TurnNumberColor: a new blinking element must be added here as well, or it will freeze
// between inputs.
int64_t VosTaskBattleUIOverlay::GetNextWake(int64_t /*frameUs*/) const {
    if (m_pBattleSeq == nullptr) return kGxTaskWakeOnInput;
    // The tutorial arrows are drawn at the end of Draw, and while a tutorial runs no frame is
    // skipped for them.
    if (m_pBattleSeq->m_IsTutorial) return kGxTaskWakeEveryFrame;
    // A blink changes what is drawn only at the updates that change its alpha
    // level; the updates between can be slept through.
    int64_t steps = INT64_MAX;
    if (m_pBattleSeq->m_TurnCount == VosGetUserData().m_BattleParam.m_TurnLimit || IsAutoPlayNoticeShown())
        steps = VosBlinkStepsUnchanged(m_BlinkCounter);
    // The two blinks run on separate counters, so the one that changes sooner decides.
    if (IsClickMarkerShown()) steps = std::min<int64_t>(steps, VosBlinkStepsUnchanged(m_FrameCount));
    // Still at its starting value, so nothing blinks and only input can change the picture.
    if (steps == INT64_MAX) return kGxTaskWakeOnInput;
    const GxCore* core = GxCore::GetInstance();
    return core != nullptr ? core->GetWakeAfterSteps(steps) : kGxTaskWakeEveryFrame;
}

void VosTaskBattleUIOverlay::OnFramesSlept(int32_t /*frames*/, int32_t steps, int64_t /*us*/) {
    // Keeps the blink in phase with the updates slept through; GetNextWake worked out the sleep
    // from this counter.
    m_BlinkCounter += steps;
    // The marker's count starts at 0 each time it shows; slept through while
    // it shows, it counts the updates as they would have run.
    if (IsClickMarkerShown()) m_FrameCount += steps;
}

int32_t VosTaskBattleUIOverlay::SubmitDraw(int32_t /*step*/, int64_t /*elapsed*/) {
    // Its figures, faces and name plates lie on the info panels, so it draws
    // in the widgets' list (above the panels, below the help tips); the board's
    // cards and the pop-up card, in the first list, stay under it.
    GxSubmitTaskDraw(this, GxTaskUIBase::kRenderList, kUIOverlayOrderZ);
    return 0;
}

// Red and blinking on the turn that equals the limit, plain white on any other. At blink counter
// 15 the colour is 0x7FFF3333.
uint32_t VosTaskBattleUIOverlay::TurnNumberColor() const {
    if (m_pBattleSeq == nullptr || m_pBattleSeq->m_TurnCount != VosGetUserData().m_BattleParam.m_TurnLimit)
        return kWhite;
    return Argb(VosBlinkAlpha(m_BlinkCounter), 1.0f, 0.2f, 0.2f);
}

// The second colour for the leader's face: grey during a heal animation, red during a hurt one,
// and heal wins if both flags are set. 0 is also what the name plate, which has no such effect,
// passes.
uint32_t VosTaskBattleUIOverlay::FaceSecondColor(int32_t side) const {
    const VosTaskBattleCard* leader =
        m_pBattleSeq != nullptr ? m_pBattleSeq->GetBattleCardTask(0, side) : nullptr;
    const VosCardParam* param = leader != nullptr ? leader->m_pCardParam : nullptr;
    if (param == nullptr) return 0;
    if (param->m_HPAnimHeal) return kGrey;
    if (param->m_HPAnimHurt) return kRed;
    return 0;
}

bool VosTaskBattleUIOverlay::IsClickMarkerShown() const {
    return m_pBattleSeq != nullptr && m_pBattleSeq->IsWaitClickAfterSpell();
}

// Goes false as soon as a stop is requested, even while m_IsAutoPlay is still set.
bool VosTaskBattleUIOverlay::IsAutoPlayNoticeShown() const {
    return m_pBattleSeq != nullptr && m_pBattleSeq->m_IsAutoPlay && !m_pBattleSeq->m_AutoPlayStopRequested;
}

// Fills the HP bar as well as the texts, so the bar follows the leader only as often as this layer
// is drawn. HP and SP are handled apart: a missing bar or leader drops just the line that needs
// it.
void VosTaskBattleUIOverlay::BuildLeaderInfo(int32_t side, std::vector<VosOverlayText>& out) {
    GxTaskBase* panel = m_pView != nullptr ? m_pView->GetInfoPanel(side) : nullptr;
    if (m_pBattleSeq == nullptr || panel == nullptr) return;
    GxTaskUIHBarIs* hp = ChildBar(panel, side == 0 ? u"vos_hbar_hp_player" : u"vos_hbar_hp_enemy");
    GxTaskUIHBarIs* sp = ChildBar(panel, side == 0 ? u"vos_hbar_sp_player" : u"vos_hbar_sp_enemy");
    const VosTaskBattleCard* leader = m_pBattleSeq->GetBattleCardTask(0, side);
    const VosCardParam* param = leader != nullptr ? leader->m_pCardParam : nullptr;
    if (param != nullptr && hp != nullptr) {
        const int32_t maxHP = param->CalcMaxHP(param->m_LV);
        hp->SetMax(maxHP);
        hp->SetValue(maxHP - param->m_Damage);
        const GxVector3 at = hp->GetWorldPos();
        out.push_back({GxFormatString(u"%d/%d", maxHP - param->m_Damage, maxHP), at.x + 170.0f, at.y,
                       kVosFont12x14, kWhite});
    }
    if (sp != nullptr) {
        const GxVector3 at = sp->GetWorldPos();
        // The SP figure is read back from the bar, not from the card, and its fraction is cut off
        // before the percent sign.
        out.push_back({GxFormatString(u"%d%%", static_cast<int32_t>(sp->GetValue())), at.x + 170.0f, at.y,
                       kVosFont12x14, kWhite});
    }
}

void VosTaskBattleUIOverlay::DrawFaces(int32_t side) const {
    GxTaskBase* panel = m_pView != nullptr ? m_pView->GetInfoPanel(side) : nullptr;
    if (panel == nullptr) return;
    GxVector3 f = panel->GetWorldPos();
    // Moves the enemy's face to the far end of its panel. The name offset below is taken from this
    // shifted point: 180 to the right for the player, 74 to the left for the enemy, which is 906
    // from the panel's origin.
    if (side == 1) f.x += 980.0f;
    GxWString face = u"vos_battleface_pc";
    GxWString name = u"vos_battlename_pc";
    // The player's two icon names are fixed; the enemy's come from the table row found by the name
    // in the battle parameters.
    if (side == 1) {
        GxWString enemy;
        VosGetUserData().m_BattleParam.GetEnemyName(enemy);
        const DBVosEnemyRow& row = VosUserDataEnemy::FindEnemyRow(enemy);
        face = row.BattleFace;
        name = row.BattleName;
    }
    const GxVector2 one(1.0f, 1.0f);
    GxIconPoolDrawByString(face, f, one, 0, kWhite, FaceSecondColor(side));
    GxIconPoolDrawByString(name, GxVector3(f.x + (side == 0 ? 180.0f : -74.0f), f.y, f.z), one, 0, kWhite, 0);
}

int32_t VosTaskBattleUIOverlay::Draw(int32_t /*drawParam*/, int32_t /*listIndex*/) {
    if (m_pBattleSeq == nullptr) return 0;
    VosFlatScene scene;
    if (!scene.IsOpen()) return 0;
    BeginOverlayScene();
    std::vector<VosOverlayText> texts;
    GxTaskManage* manager = GetTaskManage();
    // Looked up by name at each draw, so a missing folder or turn plate only leaves out the turn
    // number.
    auto* ui = manager != nullptr ? dynamic_cast<GxTaskFolder*>(manager->FindTaskByName(u"$UI:SeqVosBattle"))
                                  : nullptr;
    if (const GxTaskBase* turn = ui != nullptr ? ui->FindTaskLocal(u"vos_tip_turn", 0) : nullptr) {
        const GxVector3 at = turn->GetWorldPos();
        texts.push_back({GxFormatString(u"%d", m_pBattleSeq->m_TurnCount), at.x + 266.0f, at.y + 6.0f,
                         kVosFont22x30, TurnNumberColor()});
    }
    // Both sides append to the list that already holds the turn number; the single DrawTexts below
    // then draws them all before the faces.
    for (int32_t side = 0; side < 2; ++side) BuildLeaderInfo(side, texts);
    DrawTexts(texts);
    for (int32_t side = 0; side < 2; ++side) DrawFaces(side);
    if (IsClickMarkerShown()) {
        // Uses the marker's own counter, which starts over each time it shows, and not the shared
        // blink counter.
        GxIconPoolDraw(u"vos_click", GxVector3(580.0f, 360.0f, 0.0f), GxVector2(1.0f, 1.0f), 0,
                       Argb(VosBlinkAlpha(m_FrameCount), 1.0f, 1.0f, 1.0f));
    }
    if (IsAutoPlayNoticeShown()) {
        const float a = VosBlinkAlpha(m_BlinkCounter);
        // The alpha goes into the outline colour too, so text and outline fade together; otherwise
        // a black outline would remain at the dark end of the blink.
        DrawNotice(u"自动战斗中", 1000.0f, 540.0f, a, Argb(a, 0, 0, 0));
        DrawNotice(u"※点击取消", 1000.0f, 572.0f, a, Argb(a, 0, 0, 0));
    }
    VosDrawTutorialArrows(*m_pBattleSeq);
    return 0;
}

// Creates both layers under the view folder, so that folder must exist by now or they hang
// directly under the battle. Only the board overlay is made known to the view. A null view is
// accepted: the layers then draw without status bars, leader panels and faces.
void VosInstallBattleOverlays(SeqVosBattle& battle, VosBattleStagingView* view) {
    GxTaskBase* parent = FindView(battle);
    auto* overlay = new VosTaskBattleOverlay(parent);
    overlay->SetBattle(&battle);
    overlay->SetView(view);
    if (view != nullptr) view->SetOverlay(overlay);
    auto* ui = new VosTaskBattleUIOverlay(parent);
    ui->SetBattle(&battle);
    ui->SetView(view);
}
