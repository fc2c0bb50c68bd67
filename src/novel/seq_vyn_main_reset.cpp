/*
 * Puts the novel scene back to a blank, known state. ResetVisual stops movies and empties the
 * picture side: background layers, flash and fade overlays, character layers, text and face.
 * ResetWindows runs ResetVisual first, then applies the stored module and layout records to the
 * windows and choice buttons again and sets the player's opacity on top. ClearFace and ClearName
 * are the small shared steps both paths lean on. Layers are looked up by name at the time of the
 * call, and one that is not found is passed over.
 */
#include <cstdint>

#include "core/core.h"
#include "core/core_lookups.h"
#include "core/db_engine_tables.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_manage.h"
#include "core/user_config_base.h"
#include "novel/seq_vyn_main.h"
#include "novel/vyn_core.h"
#include "novel/vyn_services.h"
#include "novel/vyn_settings_internal.h"
#include "novel/vyn_tasks.h"
#include "ui/ui_message_window.h"

namespace {

constexpr GxWChar kStandFolderName[] = u"$STAND:SeqVynMain";

// The layer's pending actions dropped, its visual state back to the default,
// its content emptied, at the order and visibility given.
void ResetLayer(GxTaskLayer* layer, float z, bool visible) {
    // The callers pass the result of a dynamic_cast straight in, so a name that is not found, or
    // is not a layer, ends here.
    if (!layer) return;
    layer->ClearActions();
    layer->GetVisual().Reset();
    layer->Clear();
    layer->SetOrderZ(z);
    if (visible) {
        layer->Show();
    } else {
        layer->Hide();
    }
}

// The widget's module record (by its module ID) and its layout record applied again.
void ReapplyRecords(GxTaskUIBase* widget, const GxWChar* layoutName, const GxWString& context) {
    // An unknown module ID skips this half only; the layout is still looked up below.
    if (const DBUIModuleRecord* module = GxGetEngineTables().m_UIModule.GetRecord(widget->GetModuleID()))
        widget->ApplyModuleData(*module);
    // A null layout name means the module record alone is applied, as ResetWindows does for the
    // choice buttons.
    if (layoutName) {
        if (const DBUILayoutRecord* layout = GxFindUILayout(layoutName, context, false))
            widget->ApplyLayoutData(*layout);
    }
}

}  // namespace

void SeqVynMain::ResetVisual(bool stopAuto, bool stopSkip) {
    GxTaskManage* manager = GetTaskManage();
    if (VynSoundBase* sound = VynGetServices().m_Sound) sound->StopAllMovies();
    // The parent of the picture loses its shake, actions and visual state, but keeps its content,
    // order and visibility; the layers are emptied one by one below.
    if (auto* visual = dynamic_cast<GxTaskLayer*>(manager->FindTaskByName(kVynVisualName))) {
        visual->StopShake();
        visual->ClearActions();
        visual->GetVisual().Reset();
    }
    ResetLayer(dynamic_cast<GxTaskLayer*>(manager->FindTaskByName(kVynBGLayerName)), kBGLayerZ, true);
    ResetLayer(dynamic_cast<GxTaskLayer*>(manager->FindTaskByName(kVynBGWLayerName)), kBGWLayerZ, false);
    ResetLayer(dynamic_cast<GxTaskLayer*>(manager->FindTaskByName(kVynMovieLayerName)), kMovieLayerZ, true);
    const struct {
        const GxWChar* name;
        float z;
    } overlays[] = {{kVynGlobalFlashName, kFlashZ}, {kVynGlobalFadeName, kFadeZ}};
    // Both overlays end up shown with alpha 0: present in the scene, yet covering nothing.
    // Dropping their actions first keeps a running fade from changing the alpha again.
    for (const auto& overlay : overlays) {
        auto* layer = dynamic_cast<GxTaskActor*>(manager->FindTaskByName(overlay.name));
        if (!layer) continue;
        layer->ClearActions();
        layer->SetOrderZ(overlay.z);
        layer->SetAlpha(0);
        layer->Show();
    }
    // A wipe still running would keep IsUIReady false and the script stopped, so it is ended along
    // with the layers it was drawn over.
    EndBGTransit();
    GxTaskBase* stand = manager->FindTaskByName(kStandFolderName);
    // Without the folder the loop starts at null and does nothing. Just the direct children are
    // visited, and unlike ResetLayer this leaves their order and visibility alone.
    for (GxTaskBase* child = stand ? stand->GetFirstChild() : nullptr; child;
         child = child->GetNextSibling()) {
        auto* layer = dynamic_cast<GxTaskLayer*>(child);
        if (!layer) continue;
        layer->Clear();
        layer->ClearActions();
        layer->GetVisual().Reset();
    }
    HideStandSubLayers();
    GxUIManage* ui = manager->GetCore()->GetUIManage();
    // The two flags let a caller clear the picture while auto or skip mode runs on.
    if (ui && stopAuto && ui->m_AutoMode) ui->StopAutoMode(m_MessageWindow);
    if (ui && stopSkip && ui->m_SkipMode) ui->StopSkipMode(m_MessageWindow);
    if (m_MessageWindow) m_MessageWindow->ClearText();
    if (m_FaceLayer) m_FaceLayer->ClearActions();
    ClearFace();
    UpdateNameWindowPos();
}

void SeqVynMain::ResetWindows() {
    ResetVisual(true, true);
    const GxWString context = GetTaskName();
    const int32_t opacity = VynUserConfig().m_TextWindowOpacity;
    if (m_MessageWindow) {
        m_MessageWindow->ClearText();
        m_MessageWindow->ClearActions();
        ReapplyRecords(m_MessageWindow, kGxNovelMessageWindowName, context);
        // The opacity is set after the records are applied, so the player's setting has the last
        // word over whatever they carry.
        m_MessageWindow->SetImageAlpha(opacity);
    }
    if (m_NameWindow) {
        m_NameWindow->ClearActions();
        ReapplyRecords(m_NameWindow, kGxNovelNameWindowName, context);
        m_NameWindow->SetImageAlpha(opacity);
        if (m_NameImageLayer) {
            m_NameImageLayer->ClearActions();
            // The order is read after the name window's records are applied, so the image follows
            // a changed order: a window at 50 puts it at 51.
            m_NameImageLayer->SetOrderZ(m_NameWindow->GetOrderZ() + 1.0f);
        }
    }
    ClearName();
    if (m_FaceWindow) ReapplyRecords(m_FaceWindow, kVynFaceWindowName, context);
    if (m_FaceLayer) {
        m_FaceLayer->ClearActions();
        // ClearFace hides the face window, so it has to follow the records applied to that window
        // just above.
        ClearFace();
        if (m_FaceWindow) m_FaceLayer->SetOrderZ(m_FaceWindow->GetOrderZ() + 1.0f);
    }
    UpdateNameWindowPos();
    if (auto* select =
            dynamic_cast<GxTaskFolder*>(GetTaskManage()->FindTaskByName(kGxNovelSelectFolderName))) {
        // Choice buttons are numbered from 1, hence the inclusive upper bound.
        for (int32_t i = 1; i <= kChoiceCount; ++i) {
            auto* button = dynamic_cast<GxTaskUIBase*>(select->FindTaskLocal(kGxNovelSelectButtonName, i));
            if (!button) continue;
            ReapplyRecords(button, nullptr, context);
            button->ClearActions();
            button->SetOrderZ(kChoiceZ);
            button->Hide();
        }
    }
    if (m_Proxy) m_Proxy->ClearTarget();
}

void SeqVynMain::GlobalFadeOut(int32_t milliseconds) {
    VynGlobalFadeOut(milliseconds);
}

void SeqVynMain::ApplyWindowLook(int32_t letterMarginWidth, int32_t windowOpacity) {
    if (m_MessageWindow) {
        m_MessageWindow->SetLetterMarginWidth(letterMarginWidth);
        m_MessageWindow->SetImageAlpha(windowOpacity);
    }
    if (m_NameWindow) m_NameWindow->SetImageAlpha(windowOpacity);
}

void SeqVynMain::ClearFace() {
    if (m_FaceLayer) m_FaceLayer->Clear();
    if (m_FaceWindow) m_FaceWindow->Hide();
    // Comes last, once the face layer is empty, so the indent is worked out for a scene without a
    // face.
    UpdateTextIndent();
}

void SeqVynMain::ClearName() {
    // The speaker is kept in the game data as well as on screen; clearing the window alone would
    // leave the two at odds.
    if (VynGameDataBase* data = VynGetServices().m_GameData) data->ClearSpeaker();
    if (m_NameWindow) {
        m_NameWindow->SetText(GxWString());
        m_NameWindow->Hide();
    }
    if (m_NameImageLayer) {
        m_NameImageLayer->Clear();
        m_NameImageLayer->Hide();
    }
}
