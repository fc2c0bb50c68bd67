// Test helper of the novel module (header only):
//   VynScriptFixture - the scene fixture with a text-form compiled image in the
//                      game folder, loaded by the script host with the novel
//                      worker and the novel built-ins, the scene entered and
//                      the script started at "start"; frames, clicks and the
//                      message window's text at hand
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

#include "core/ui_manage.h"
#include "novel/kiv_worker_ex.h"
#include "novel/vyn_core.h"
#include "script/function_binder.h"
#include "script/kiv.h"
#include "script/script_host.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/novel/vyn_test_fixture.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_test_source.h"
#include "ui/ui_message_window.h"

class VynScriptFixture : public VynSceneFixture {
protected:
    VynScriptFixture() : m_Builtin(&m_World.core) {
        m_Config = m_World.core.CreateUserConfig();
        m_Config->m_TextWaitTime = 0;
    }
    ~VynScriptFixture() override { GxKivSystemTerm(); }

    // Script "main" of the lines (GxTestKivSource), with `more` adding to the
    // program (other scripts, built-in definitions), into the image the host
    // loads; the scene built and entered; the worker started at "start".
    void Run(std::initializer_list<GxWStringView> lines, const std::function<void(GxKiv&)>& more = {}) {
        Load([&](GxKiv& program) {
            GxTestKivScriptBuilder main(program, u"main");
            GxTestKivSource(main, lines);
            if (more) more(program);
        });
    }
    // The same with the whole program made by `make`.
    void Load(const std::function<void(GxKiv&)>& make) {
        GxKiv program;
        make(program);
        m_Game.Write("bincode/kivcode.qvb", GxTestSaveKivImage(program, GxTestContentWriter::Text));
        GxKivSystemInit(&m_World.core, VynCreateWorker);
        ASSERT_TRUE(GxKivLoadBinCode());
        m_Builtin.Register(GxGetKivSystem().GetBinder());
        if (!m_Scene) BuildAndEnter();
        Window()->ClearText();  // a line of an earlier script no longer waits
        ASSERT_TRUE(Worker()->Start(u"start"));
    }

    // Binds a test's own built-in in place of any bound under the name.
    template <typename T>
    void Bind(const GxWChar* name, T* object, GxKivBuiltinHandler<T> handler) {
        GxKivFunctionBinder* binder = GxGetKivSystem().GetBinder();
        binder->RemoveFunction(name);
        binder->AddFunction(name, std::make_unique<GxKivDelegate<T>>(object, handler));
    }
    // One frame of one logic step of a 60th of a second.
    void Frame() { m_World.manager->UpdateAll(0, 16667); }
    // Frames until the line has been typed; then a click lets the script go on.
    void Next() {
        Frame();
        m_World.manager->DispatchMouseLeftDown(GxVector2(640.0f, 360.0f), 0);
    }
    GxKivWorker* Worker() const { return GxGetKivSystem().GetWorker(); }
    GxKiv* Kiv() const { return GxGetKivSystem().GetKiv(); }
    GxTaskUIMessageWindowFx* Window() const { return m_Scene->GetMessageWindow(); }
    // The text handed to the message window last.
    GxWString Shown() const { return Window()->GetLayout().GetText(); }
    GxWString Plate() const { return m_Scene->GetNameWindow()->GetText(); }
    bool PlateShown() const { return m_Scene->GetNameWindow()->IsVisible(); }

    VynBuiltin m_Builtin;
    GxUserConfigBase* m_Config = nullptr;
};
