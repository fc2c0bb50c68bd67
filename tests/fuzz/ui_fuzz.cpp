// Fuzzing entry points of the widget library's inputs: the message text with
// its escapes, laid out step by step as the windows type it, and the UI
// module and layout tables, loaded into the engine tables, made into widgets
// and run and drawn for a few frames.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/db_engine_tables.h"
#include "core/image_set_pool.h"
#include "core/ui_manage.h"
#include "core/ui_test_fixture.h"
#include "foundation/text_convert.h"
#include "fuzz_target.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/core/engine_tables_scope.h"
#include "support/ui/ui_fixture.h"
#include "ui/message_layout.h"
#include "ui/ui_widget_registry.h"

namespace {

constexpr char16_t kKinsokuTop[] = u"、。，．）」』！？ー";
constexpr char16_t kKinsokuLast[] = u"（「『";

}  // namespace

void GxFuzzMessageText(const uint8_t* data, size_t size) {
    // Byte 0: the rules (bit 0 the message window's full form, bit 1 kinsoku
    // ignored, bit 2 no automatic line breaks, bits 3-7 the region's width in
    // 40-pixel steps); the rest is the text in UTF-8.
    if (size == 0) return;
    const uint8_t control = data[0];
    GxWString text = GxUtf8ToWide(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    GxMessageLayoutRules rules;
    rules.m_FullForm = (control & 1) != 0;
    rules.m_KinsokuLineTop = kKinsokuTop;
    rules.m_KinsokuLineLast = kKinsokuLast;
    GxMessageLayout layout(text);
    layout.m_IgnoreKinsoku = (control & 2) != 0;
    layout.m_DisenableAutoNewline = (control & 4) != 0;
    layout.m_TextRegionWidth = (control >> 3) * 40;
    layout.m_EnableAutoClickWait = rules.m_FullForm;
    // Typed out to the end: each click wait is clicked through. A step lays
    // out at most one cell, so the steps are bounded by the text's length.
    const size_t steps = text.size() * 4 + 64;
    for (size_t step = 0; step < steps && layout.GetRestLength() > 0; ++step) {
        if (layout.ProcessText(rules)) layout.m_ClickWaiting = false;
        layout.m_WaitTimeLeft = 0;
    }
    layout.GetRestLength();
    layout.ClearText();
}

std::vector<std::string> GxFuzzMessageTextSeeds() {
    return {
        "\x01"
        "こんにちは、%r世界。%c%w続き%w(120)%a(0xFF00FF00)色%a%%、≪漢字／かんじ≫です%p次の頁",
        "\x42"
        "Latin text that runs long enough to break at the region's width, twice over.",
        "\x07"
        "（「括弧」）。ー%a(4294967295)%w(-5)%a(012)≪base／≫≪／ruby≫≪open",
    };
}

void GxFuzzUITables(const uint8_t* data, size_t size) {
    // Bytes 0-2: three cursor places, each a cell of a 16 by 16 grid over
    // the screen; then the module table; a form feed; then the layout table.
    if (size < 3) return;
    const std::string rest(reinterpret_cast<const char*>(data) + 3, size - 3);
    const size_t split = rest.find('\f');
    const std::string modules = rest.substr(0, split);
    const std::string layouts = split == std::string::npos ? std::string() : rest.substr(split + 1);

    GxTestAnimGame game;
    game.Write("data/db_uimodule.txt", modules);
    game.Write("data/db_uilayout.txt", layouts);
    game.Write("uigis/test.gis", GxTestGisBytes(GxTestUIGis()));
    GxTestEngineTablesScope tables;
    tables.Tables().m_UIModule.Load(u"data/db_uimodule.txt");
    tables.Tables().m_UILayout.Load(u"data/db_uilayout.txt");
    GxAnim2DServiceBase* previousService = GxSetAnim2DService(&GxNcGetCoreService());
    GxRecordingNcDrawDevice draw;
    GxNcDrawDevice* previousDevice = GxNcSetDrawDevice(&draw);
    GxNcImageSetPool::Add(kGxTestUISet);
    {
        GxUITestWorld world;
        GxTestCursor cursor;
        GxRegisterUIWidgets(world.core.GetUIWidgetFactory());
        auto* scene = new GxRecordingScene(world.root, u"SeqTest");
        // Every group the layout names is built under the scene.
        const DBUILayout& layout = tables.Tables().m_UILayout;
        std::set<GxWString> groups;
        for (int32_t id = 0; id <= std::min(layout.GetMaxID(), DBUILayout::kCapacity - 1); ++id) {
            if (const DBUILayoutRecord* row = layout.GetRecord(id)) groups.insert(row->ParentName);
        }
        for (const GxWString& group : groups) GxCreateUIFromLayout(group, scene, scene, nullptr);
        world.MakeCurrent(0, scene);
        for (int place = 0; place < 3; ++place) {
            const float x = static_cast<float>(data[place] % 16) * 80.0f;
            const float y = static_cast<float>(data[place] / 16) * 45.0f;
            cursor.MoveTo(x, y);
            world.manager->OnMouseMove(GxVector2(x, y), 0);
            world.manager->DispatchMouseLeftDown(GxVector2(x, y), 0);
            world.manager->UpdateAll(0, 16667);
            world.manager->SubmitDrawAll(0, 16667);
        }
        world.core.DeleteTaskManage();
    }
    GxNcImageSetPool::ReleaseAll();
    GxNcSetDrawDevice(previousDevice);
    GxSetAnim2DService(previousService);
}

std::vector<std::string> GxFuzzUITablesSeeds() {
    return {std::string("\x25\x36\x47", 3) + GxTestUIModules() + "\f" + GxTestUILayouts()};
}
