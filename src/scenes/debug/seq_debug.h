// SeqDebug: the developers' scene for starting the story at any label. It
// lists the compiled scripts and, for the script chosen there, its labels by
// line ("%08d:" with the 1-based line, then "#" and the name). The chosen label
// can be run in the main novel scene (with "btn_callfin" on, the novel scene's
// global fade is lifted at once first) or opened in the text editor at its
// line: the "TextEditorCommand" developer setting when it is set, else the
// editor of text files; either way the program is started with its arguments,
// never through a shell. The title opens it in developer mode.
// Main thread only.
#pragma once

#include <cstdint>

#include "scenes/front_scene.h"

class GxTaskUIListBoxFx;

class SeqDebug : public GxSeqFrontBase {
public:
    static constexpr int32_t kScriptColumnWidth = 432;
    static constexpr int32_t kLineColumnWidth = 72;
    static constexpr int32_t kLabelColumnWidth = 360;

    // The script list is filled here, once, from the compiled program loaded then.
    explicit SeqDebug(GxTaskBase* parent);
    ~SeqDebug() override;

    // The music stopped at once; the debug image set pooled.
    void OnSequenceEnter(int32_t workIndex) override;
    // The front scene's leave; the image set released. The lists stay as they are.
    void OnSequenceLeave(int32_t workIndex) override;
    // Presses "btn_back" while it takes input; never consumed.
    int32_t OnMouseRightDown(const GxVector2& pos, uint32_t keys, bool doubleClick) override;
    // Run, edit and back; 1 when taken.
    int32_t OnUIButtonEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;
    // A press on the script list fills the label list; any press on either
    // list enables the run and edit buttons exactly while a label is chosen.
    int32_t OnUIListPressEvent(GxTaskUIBase* sender, const GxUIEvent* event) override;

    GxTaskUIListBoxFx* GetScriptList() const { return m_ScriptList; }
    GxTaskUIListBoxFx* GetLabelList() const { return m_LabelList; }

private:
    void FillScriptList();
    void FillLabelList(const GxWString& scriptName);
    void EnableLabelButtons();
    GxWString ChosenLabel() const;
    void RunLabel(const GxWString& label);
    void EditLabel(const GxWString& label);

    GxTaskUIListBoxFx* m_ScriptList = nullptr;
    GxTaskUIListBoxFx* m_LabelList = nullptr;
};
