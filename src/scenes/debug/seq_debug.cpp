/*
 * Shows the compiled scripts and the labels of the selected one, and acts on the selected label.
 * The selection is kept by the list boxes: each row carries the bare script or label name as its
 * value, which the handlers read back. A list press refills the labels where needed and then
 * updates the buttons. A button press either starts the script worker at the label and changes to
 * the novel scene, or turns the label into a file and line for an editor. Widgets are found by
 * name, and those that may be missing are checked before use.
 */
#include "scenes/debug/seq_debug.h"

#include <vector>

#include "core/core.h"
#include "core/image_set_pool.h"
#include "core/novel_scene.h"
#include "core/system_config.h"
#include "core/task_manage.h"
#include "foundation/format.h"
#include "foundation/path_util.h"
#include "novel/vyn_core.h"
#include "scenes/shell/shell_access.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "sound/sound_front.h"
#include "ui/ui_list_box.h"
#include "ui/ui_value_widgets.h"

namespace {

constexpr GxWChar kImageSet[] = u"ui_debug.gis";
// The novel scene starts as after a load: its saved state is not wanted here.
constexpr int32_t kNovelStartMode = 2;

const GxSystemConfig& Config() {
    return GxCore::GetInstance()->GetSystemConfigOrDefaults();
}

// The list and its bar linked both ways; null when the list is missing.
GxTaskUIListBoxFx* LinkList(GxSeqFrontBase& scene, const GxWChar* list, const GxWChar* slider) {
    // The cast gives null both for a missing widget and for one of another type. A list without
    // its bar is still returned, just not linked.
    auto* box = dynamic_cast<GxTaskUIListBoxFx*>(scene.FindWidget(list));
    auto* bar = dynamic_cast<GxTaskUIVSliderIs*>(scene.FindWidget(slider));
    if (box && bar) {
        box->SetScrollBar(bar);
        bar->SetLinkedWidget(box);
    }
    return box;
}

}  // namespace

SeqDebug::SeqDebug(GxTaskBase* parent) : GxSeqFrontBase(parent, u"SeqDebug") {
    m_ScriptList = LinkList(*this, u"lbox_scriptselect", u"vsld_scriptselect");
    if (m_ScriptList) {
        m_ScriptList->AddColumnWidth(kScriptColumnWidth);
        FillScriptList();
    }
    m_LabelList = LinkList(*this, u"lbox_labelselect", u"vsld_labelselect");
    if (m_LabelList) {
        m_LabelList->AddColumnWidth(kLineColumnWidth);
        m_LabelList->AddColumnWidth(kLabelColumnWidth);
        m_LabelList->SyncScrollBar();
    }
}

SeqDebug::~SeqDebug() = default;

// The caller makes sure that the script list exists. Without a compiled program the list stays
// empty.
void SeqDebug::FillScriptList() {
    if (const GxKiv* kiv = GxGetKivSystem().GetKiv()) {
        for (const auto& [name, script] : kiv->GetScripts())
            m_ScriptList->AddItem(name, u"", 0, name, -1, u"");
    }
    m_ScriptList->SyncScrollBar();
}

// Needs an existing label list. A name that matches no script leaves the list empty, which also
// leaves no label chosen.
void SeqDebug::FillLabelList(const GxWString& scriptName) {
    m_LabelList->ClearItems();
    m_LabelList->SyncScrollBar();
    std::vector<const GxKivLabelDefinition*> labels;
    if (const GxKiv* kiv = GxGetKivSystem().GetKiv()) {
        for (const auto& [name, label] : kiv->GetLabels()) {
            if (label.m_Position.m_ScriptName != scriptName) continue;
            // Before the first label of a greater line: labels of one line stay in name order.
            auto at = labels.begin();
            while (at != labels.end() && (*at)->m_Position.m_Line <= label.m_Position.m_Line) ++at;
            // Labels arrive in name order, for example b_first at 2, b_late at 30, b_one at 12 and
            // b_two at 12. b_one stops in front of b_late, and b_two passes b_one because equal
            // lines are skipped, giving 2, 12, 12, 30.
            labels.insert(at, &label);
        }
    }
    for (const GxKivLabelDefinition* label : labels) {
        GxUIListBoxItem* row = m_LabelList->AddItem(GxFormatString(u"%08d:", label->m_Position.m_Line + 1),
                                                    u"", 0, label->m_Name, -1, u"");
        row->AddSubItem((u"#" + label->m_Name).c_str());
    }
    m_LabelList->SyncScrollBar();
}

void SeqDebug::OnSequenceEnter(int32_t workIndex) {
    GxSeqFrontBase::OnSequenceEnter(workIndex);
    GxStopBGM(0);
    GxNcImageSetPool::Add(Config().m_DirUIGis + kImageSet);
}

void SeqDebug::OnSequenceLeave(int32_t workIndex) {
    GxSeqFrontBase::OnSequenceLeave(workIndex);
    const GxWString path = Config().m_DirUIGis + kImageSet;
    // Releases only a set that the pool holds under this path.
    if (GxNcImageSetPool::Find(path)) GxNcImageSetPool::Release(path);
}

GxWString SeqDebug::ChosenLabel() const {
    // Gives the value of the row, the bare label name, not the line number it displays.
    return m_LabelList ? m_LabelList->GetSelectedText() : GxWString();
}

void SeqDebug::EnableLabelButtons() {
    // A negative index means that no row is selected.
    const bool chosen = m_LabelList && m_LabelList->GetSelectedIndex() >= 0;
    for (const GxWChar* name : {u"btn_runlabel", u"btn_editlabel"}) {
        if (GxTaskUIBase* button = FindWidget(name)) button->SetEnabled(chosen);
    }
}

int32_t SeqDebug::OnUIListPressEvent(GxTaskUIBase* sender, const GxUIEvent* /*event*/) {
    // The first test keeps a null sender from matching a missing script list. Refilling has to
    // come before the button update, since it drops the label chosen until then.
    if (sender && sender == m_ScriptList && m_LabelList) FillLabelList(m_ScriptList->GetSelectedText());
    EnableLabelButtons();
    return 1;
}

int32_t SeqDebug::OnMouseRightDown(const GxVector2& /*pos*/, uint32_t /*keys*/, bool /*doubleClick*/) {
    // Goes through the button, so a right click leaves the scene by the same path as a press on
    // it.
    RaiseButtonIfAllowed(u"btn_back");
    return 0;
}

int32_t SeqDebug::OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) {
    if (GxSeqFrontBase::OnUIButtonEvent(sender, event) || !sender) return 0;
    PlayPushSound(sender);
    EnableLabelButtons();
    const GxWString& name = sender->GetTaskLocalName();
    if (name == u"btn_runlabel") {
        RunLabel(ChosenLabel());
    } else if (name == u"btn_editlabel") {
        EditLabel(ChosenLabel());
    } else if (name == u"btn_back") {
        ReturnToPreviousScene();
    } else {
        return 0;
    }
    return 1;
}

void SeqDebug::RunLabel(const GxWString& label) {
    // A missing toggle counts as off.
    const GxTaskUIBase* liftFade = FindWidget(u"btn_callfin");
    if (liftFade && liftFade->GetValueBool()) VynGlobalFadeIn(0);
    const GxKivSystem& script = GxGetKivSystem();
    // A label the program lacks changes nothing: the worker keeps its run state.
    if (!script.GetKiv() || !script.GetWorker() || !script.GetKiv()->FindLabel(label)) return;
    // If the worker does not start, the scene stays. It is started before the change, so the novel
    // scene finds it already at the label.
    if (!script.GetWorker()->Start(label)) return;
    GetTaskManage()->ChangeSequenceByName(0, kGxNovelSceneName, 0, kNovelStartMode);
}

void SeqDebug::EditLabel(const GxWString& label) {
    const GxKiv* kiv = GxGetKivSystem().GetKiv();
    const GxKivLabelDefinition* found = kiv ? kiv->FindLabel(label) : nullptr;
    if (!found) return;
    const GxWString path = GxGetFullPath(Config().m_DirScripts + found->m_Position.m_ScriptName);
    // Editors count lines from 1, the program from 0.
    const int32_t line = found->m_Position.m_Line + 1;
    const GxWString& command = Config().m_TextEditorCommand;
    if (command.empty()) {
        GxOpenTextFileAtLine(line, 0, path);
    } else {
        // The configured command is split into separate arguments with its placeholders filled in;
        // the 0 is the value for the character position.
        GxRunCommandArguments(GxExpandEditorCommandArguments(line, 0, command, path));
    }
}
