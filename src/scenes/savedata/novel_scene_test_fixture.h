// A stand-in for the novel module's main scene in tests of the saved games:
// "SeqVynMain" with its six saved layers, a folder of standing layers (one
// per given character but the placeholders "" and "*"), its five windows and a folder of choice buttons, each
// under the name the real scene gives it. Every request the save data makes of
// the scene is noted in its journal. The test's task manager owns it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/novel_scene.h"
#include "core/seq_base.h"
#include "core/task_actor.h"
#include "core/task_folder.h"
#include "core/task_layer.h"
#include "core/task_manage.h"
#include "core/ui_test_fixture.h"
#include "foundation/content_text.h"
#include "foundation/content_writer.h"
#include "ui/ui_button.h"

class GxTestNovelScene final : public GxSeqBase, public GxNovelSceneBase {
public:
    static constexpr int32_t kButtonCount = 10;

    GxTestNovelScene(GxTaskBase* root, const std::vector<GxWString>& standNames)
        : GxSeqBase(root, kGxNovelSceneName) {
        for (const GxWChar* name : kGxNovelSavedLayerNames)
            m_Layers.push_back(new GxTaskLayer(this, name, nullptr, 0));
        m_Stand = new GxTaskFolder(this, kGxNovelStandFolderName, nullptr, 0);
        for (const GxWString& name : standNames) {
            if (!name.empty() && name != u"*") new GxTaskLayer(m_Stand, nullptr, name.c_str(), 0);
        }
        for (const GxWChar* name : kGxNovelSavedWindowNames)
            m_Windows.push_back(new GxFakeWidget(this, name, nullptr, 0));
        m_Select = new GxTaskFolder(this, kGxNovelSelectFolderName, nullptr, 0);
        for (int32_t i = 1; i <= kButtonCount; ++i)
            m_Buttons.push_back(new GxTaskUITextButtonIs(m_Select, nullptr, kGxNovelSelectButtonName, i));
    }

    void ResetWindows() override { m_Journal.push_back("ResetWindows"); }
    void ResetVisual(bool stopAuto, bool stopSkip) override {
        m_Journal.push_back("ResetVisual" + std::to_string(stopAuto) + std::to_string(stopSkip));
    }
    void UpdateNameWindowPos() override { m_Journal.push_back("UpdateNameWindowPos"); }
    void ApplyWindowLook(int32_t letterMarginWidth, int32_t windowOpacity) override {
        m_Journal.push_back("ApplyWindowLook" + std::to_string(letterMarginWidth) + "," +
                            std::to_string(windowOpacity));
    }
    void GlobalFadeOut(int32_t milliseconds) override {
        m_Journal.push_back("GlobalFadeOut" + std::to_string(milliseconds));
    }

    GxTaskActor* StandLayer(const GxWString& name) const {
        return static_cast<GxTaskActor*>(m_Stand->FindTaskLocalByString(name, 0));
    }

    // Gives every saved task state of its own, different for each seed.
    void Scribble(int32_t seed) {
        const auto f = static_cast<float>(seed);
        int32_t n = 0;
        for (GxTaskActor* layer : m_Layers) layer->SetPos(GxVector3(f, static_cast<float>(++n), 0.0f));
        for (GxTaskBase* child = m_Stand->GetFirstChild(); child; child = child->GetNextSibling())
            static_cast<GxTaskActor*>(child)->SetAlpha(seed + (++n));
        for (GxFakeWidget* window : m_Windows) {
            window->SetValue(seed + (++n));
            window->SetText(u"window" + GxUtf8ToWide(std::to_string(seed)));
        }
        for (GxTaskUITextButtonIs* button : m_Buttons)
            button->SetText(GxUtf8ToWide(std::to_string(seed + (++n))));
    }

    // Every saved task state in the text form, in a fixed order, to compare.
    std::string Snapshot() const {
        std::string text;
        GxContentStringWriter writer(&text);
        auto save = [&](GxTaskBase* task) { task->SaveState(writer); };
        for (GxTaskActor* layer : m_Layers) save(layer);
        for (GxTaskBase* child = m_Stand->GetFirstChild(); child; child = child->GetNextSibling())
            save(child);
        for (GxFakeWidget* window : m_Windows) save(window);
        for (GxTaskUITextButtonIs* button : m_Buttons) save(button);
        return text;
    }

    std::vector<GxTaskActor*> m_Layers;
    GxTaskFolder* m_Stand;
    std::vector<GxFakeWidget*> m_Windows;
    GxTaskFolder* m_Select;
    std::vector<GxTaskUITextButtonIs*> m_Buttons;
    std::vector<std::string> m_Journal;
};
