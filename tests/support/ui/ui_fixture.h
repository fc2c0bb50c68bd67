// Test helpers of the widget library (header only):
//   GxTestUIGis        - the fixture image set "uigis/test.gis": each image in a
//                        crammed texture of its own, so a drawn quad names its image
//   GxTestUIModules, GxTestUILayouts - the fixture UI tables, one row a line
//   GxUIFixture        - a test with a game folder (working folder, fake
//                        textures), the UI tables loaded from "data/", the image
//                        set pooled, a core with the widget classes registered, a
//                        current scene that records its events, the test cursor
//                        and a recording draw device
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "anim2d/nc_draw.h"
#include "core/anim2d_service.h"
#include "core/db_engine_tables.h"
#include "core/image_set_pool.h"
#include "core/ui_manage.h"
#include "core/ui_test_fixture.h"
#include "foundation/text_convert.h"
#include "support/anim2d/anim2d_fixture.h"
#include "support/core/engine_tables_scope.h"
#include "support/foundation/content_fixture.h"
#include "ui/ui_widget_registry.h"

inline constexpr char16_t kGxTestUISet[] = u"uigis/test.gis";
inline constexpr char16_t kGxTestUIGroup[] = u"$UI:SeqTest";

// Every image is 100 by 40 unless said otherwise; "anim.png" has four cells.
inline GxTestGis GxTestUIGis() {
    const char16_t* images[] = {u"btn_off.png",   u"btn_on.png",    u"btn_over.png",  u"tgl_off.png",
                                u"tgl_on.png",    u"tmr_off.png",   u"tmr_na.png",    u"tmr_back.png",
                                u"tmr_mid.png",   u"frame.png",     u"rb_off.png",    u"rb_on.png",
                                u"rb_over.png",   u"rb_na.png",     u"rb_onover.png", u"rb_onna.png",
                                u"menu_head.png", u"menu_body.png", u"menu_foot.png"};
    GxTestGis gis;
    for (const char16_t* image : images) {
        const GxWString file = GxWString(u"tex_") + image;
        gis.crammedFiles.push_back(file);
        gis.images.push_back(
            {image, {GxTestPattern(static_cast<int32_t>(gis.crammedFiles.size() - 1), 0, 0, 100, 40)}});
    }
    // The value widgets' images, of their own sizes.
    const struct {
        const char16_t* name;
        int32_t width;
        int32_t height;
    } sized[] = {
        {u"bar_on.png", 100, 40},        {u"bar_mid.png", 100, 40},      {u"bar_back.png", 100, 40},
        {u"sld_off.png", 20, 20},        {u"sld_back.png", 220, 20},     {u"vsld_off.png", 20, 20},
        {u"vsld_back.png", 20, 220},     {u"spin_down_off.png", 20, 20}, {u"spin_up_off.png", 20, 20},
        {u"spin_clear_off.png", 30, 20}, {u"spin_back.png", 60, 20}};
    for (const auto& image : sized) {
        gis.crammedFiles.push_back(GxWString(u"tex_") + image.name);
        gis.images.push_back({image.name,
                              {GxTestPattern(static_cast<int32_t>(gis.crammedFiles.size() - 1), 0, 0,
                                             image.width, image.height)}});
    }
    gis.crammedFiles.push_back(u"tex_anim.png");
    const auto animTexture = static_cast<int32_t>(gis.crammedFiles.size() - 1);
    GxTestGisImage anim{u"anim.png", {}};
    for (int32_t cell = 0; cell < 4; ++cell)
        anim.patterns.push_back(GxTestPattern(animTexture, cell * 32, 0, 32, 32));
    gis.images.push_back(anim);
    return gis;
}

// ID UIType Name ImageSetName ImageName Width Height ClientLeft ClientTop
// ClientWidth ClientHeight ShapeType FontIndex AnimeSpeed
inline const char* GxTestUIModules() {
    return "#ID\tUIType\tName\tImageSetName\tImageName\tWidth\tHeight\tCL\tCT\tCW\tCH\tShape\tFont\tAnime\n"
           "1\t18\tbtn\ttest\tbtn\t0\t0\t0\t0\t0\t0\t3\t0\t2\n"
           "2\t19\ttgl\ttest\ttgl\t0\t0\t0\t0\t0\t0\t0\t0\t2\n"
           "3\t20\tradio\ttest\trb\t0\t0\t0\t0\t0\t0\t0\t0\t2\n"
           "4\t22\tpress\ttest\tbtn\t0\t0\t0\t0\t0\t0\t0\t0\t2\n"
           "5\t23\ttimer\ttest\ttmr\t0\t0\t10\t5\t0\t0\t0\t0\t2\n"
           "6\t21\ttextbtn\ttest\tbtn\t0\t0\t4\t2\t0\t0\t0\t4\t2\n"
           "7\t15\tframe\ttest\tframe\t0\t0\t0\t0\t0\t0\t0\t0\t2\n"
           "8\t16\tanim\ttest\tanim\t0\t0\t0\t0\t0\t0\t0\t0\t3\n"
           "9\t8\tpicture\tgfx/\tbg\t0\t0\t0\t0\t0\t0\t0\t0\t2\n"
           "10\t12\tautohide\t\t\t300\t100\t0\t0\t0\t0\t0\t0\t2\n"
           "11\t1\tnull\t\t\t0\t0\t0\t0\t0\t0\t0\t0\t2\n"
           "12\t15\tbox\t\t\t200\t80\t0\t0\t0\t0\t0\t0\t2\n"
           "13\t18\tghost\tnone\tbtn\t0\t0\t0\t0\t0\t0\t0\t0\t2\n"
           "14\t18\tblank\ttest\tnothing\t0\t0\t0\t0\t0\t0\t0\t0\t2\n";
}

// ID ParentName ParentIndex ModuleName TaskName TaskIndex Create Visible
// Enabled Left Top OrderZ GroupID Text Label SystemSoundID Value Min Max
// AutoHelpTime Descript. The radios stand under the panel "box".
inline const char* GxTestUILayouts() {
    return "#ID\tParent\tPIndex\tModule\tTask\tTIndex\tCreate\tVis\tEn\tLeft\tTop\tZ\tGroup\tText\tLabel\tSnd"
           "\tVal"
           "\tMin\tMax\tHelp\tDescript\n"
           "0\t$UI:SeqTest\t0\tbtn\tbtn_ok\t0\t1\t1\t1\t100\t200\t10.5\t0\tOK\tok\t3\t0\t0\t0\t500\tPress "
           "it\n"
           "1\t$UI:SeqTest\t0\ttgl\ttgl_auto\t0\t1\t1\t1\t300\t200\t10\t0\t\t\t0\t1\t0\t1\t-1\t\n"
           "2\t$UI:SeqTest\t0\tpress\tbtn_repeat\t0\t1\t1\t1\t500\t200\t10\t0\t\t\t0\t0\t0\t0\t-1\t\n"
           "3\t$UI:SeqTest\t0\ttimer\tbtn_timer\t0\t1\t1\t1\t700\t200\t10\t0\t\t\t0\t0\t0\t100\t-1\t\n"
           "4\t$UI:SeqTest\t0\ttextbtn\tbtn_text\t0\t1\t1\t1\t900\t200\t10\t0\tA|B\t\t0\t0\t0\t0\t-1\t\n"
           "5\t$UI:SeqTest\t0\tframe\tframe\t0\t1\t1\t1\t100\t400\t5\t0\t\t\t0\t0\t0\t0\t-1\t\n"
           "6\t$UI:SeqTest\t0\tanim\tanim\t0\t1\t1\t1\t300\t400\t5\t0\t\t\t0\t0\t0\t0\t-1\t\n"
           "7\t$UI:SeqTest\t0\tautohide\tautohide\t0\t1\t1\t1\t500\t400\t5\t0\t\t\t0\t0\t0\t0\t-1\t\n"
           "8\t$UI:SeqTest\t0\tnull\tnull_eventcaller\t0\t1\t0\t1\t0\t0\t0\t0\t\t\t0\t0\t0\t0\t-1\t\n"
           "9\t$UI:SeqTest\t0\tbox\tbox\t0\t1\t1\t1\t800\t400\t5\t0\t\t\t0\t0\t0\t0\t-1\t\n"
           "10\t$UI:SeqTest\t0\tbtn\tbtn_hidden\t0\t0\t1\t1\t0\t0\t0\t0\t\t\t0\t0\t0\t0\t-1\t\n"
           "20\tbox\t0\tradio\trb\t0\t1\t1\t1\t0\t0\t6\t1\t\t\t0\t1\t0\t1\t-1\t\n"
           "21\tbox\t0\tradio\trb\t1\t1\t1\t1\t0\t40\t6\t1\t\t\t0\t0\t0\t1\t-1\t\n"
           "22\tbox\t0\tradio\trb\t2\t1\t1\t1\t100\t0\t6\t1\t\t\t0\t1\t0\t1\t-1\t\n"
           "23\tbox\t0\tradio\trb\t3\t1\t1\t1\t100\t40\t6\t2\t\t\t0\t1\t0\t1\t-1\t\n";
}

class GxUIFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_Game.Write("data/db_uimodule.txt", GxTestUIModules());
        m_Game.Write("data/db_uilayout.txt", GxTestUILayouts());
        m_Game.Write("uigis/test.gis", GxTestGisBytes(GxTestUIGis()));
        ASSERT_TRUE(m_Tables.Tables().m_UIModule.Load(u"data/db_uimodule.txt"));
        ASSERT_TRUE(m_Tables.Tables().m_UILayout.Load(u"data/db_uilayout.txt"));
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        m_PreviousDevice = GxNcSetDrawDevice(&m_Draw);
        ASSERT_NE(GxNcImageSetPool::Add(kGxTestUISet), nullptr);
        ASSERT_TRUE(GxRegisterUIWidgets(m_World.core.GetUIWidgetFactory()));
        m_Scene = new GxRecordingScene(m_World.root, u"SeqTest");
    }
    void TearDown() override {
        m_World.core.DeleteTaskManage();
        GxNcImageSetPool::ReleaseAll();
        GxNcSetDrawDevice(m_PreviousDevice);
        GxSetAnim2DService(m_PreviousService);
        EXPECT_EQ(m_Game.Finish(), 0) << "every texture is given back";
    }

    // The widgets of the fixture group, built under the scene (the radios under
    // the panel "box"), then the scene made current, which loads their images.
    void BuildScene() {
        GxCreateUIFromLayout(kGxTestUIGroup, m_Scene, m_Scene, nullptr);
        if (auto* box = Widget<GxTaskFolder>(u"box")) GxCreateUIFromLayout(u"box", box, m_Scene, nullptr);
        m_World.MakeCurrent(0, m_Scene);
    }
    // The scene's child of that local name and index as the class, or null.
    template <typename W>
    W* Widget(const GxWChar* name, int32_t index = 0, GxTaskFolder* parent = nullptr) {
        GxTaskFolder* folder = parent ? parent : m_Scene;
        return dynamic_cast<W*>(folder->FindTaskLocal(name, index));
    }
    // Logic steps of a 60th of a second; then the scene has handled its events.
    void Step(int32_t count = 1) {
        for (int32_t i = 0; i < count; ++i) m_World.manager->UpdateAll(0, 16667);
    }
    // The cursor moves there: the move walk, and the widgets see it in their update.
    int32_t MoveTo(float x, float y) {
        m_Cursor.MoveTo(x, y);
        return m_World.manager->OnMouseMove(GxVector2(x, y), 0);
    }
    int32_t Click(float x, float y, uint32_t keys = 0) {
        MoveTo(x, y);
        return m_World.manager->DispatchMouseLeftDown(GxVector2(x, y), keys);
    }
    // Saves the widget in the text form and loads it back into itself; the
    // last `count` keys it wrote, or nothing when the save or the load failed.
    std::vector<std::string> SaveAndLoad(GxTaskUIBase* widget, size_t count) {
        bool saved = false;
        const std::string text = GxTestWriteContent(
            GxTestContentWriter::String, [&](GxContentWriterBase& w) { saved = widget->SaveState(w); });
        GxTestContentSource reader(GxTestContentReader::String, text);
        if (!saved || !widget->LoadState(*reader)) return {};
        return GxTestLastTextKeys(text, count);
    }
    // The codes the scene handled since the last call.
    std::vector<int32_t> Events() { return m_Scene->TakeCodes(); }
    // The images drawn since the last call, by file name, found in the pooled sets named.
    std::vector<std::string> Drawn(std::initializer_list<const char16_t*> setNames = {kGxTestUISet}) {
        std::vector<std::string> names;
        for (const GxNcDrawCall& call : m_Draw.calls) {
            std::string name = "?";
            for (const char16_t* setName : setNames) {
                GxNcCrammedImageSet* set = GxNcImageSetPool::Find(setName);
                if (!set) continue;
                for (const GxNcOriginImage& image : set->m_OriginImages) {
                    const GxNcImagePattern* cell = image.GetPattern(0);
                    if (cell && cell->m_CrammedImage && cell->m_CrammedImage->m_Texture == call.texture)
                        name = GxWideToUtf8(image.m_FileName);
                }
            }
            names.push_back(name);
        }
        m_Draw.calls.clear();
        return names;
    }

    GxTestAnimGame m_Game;
    GxTestEngineTablesScope m_Tables;
    GxUITestWorld m_World;
    GxTestCursor m_Cursor;
    GxRecordingNcDrawDevice m_Draw;
    GxRecordingScene* m_Scene = nullptr;

private:
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    GxNcDrawDevice* m_PreviousDevice = nullptr;
};
