// The card face, read back from the recorded projected quads: each glyph is
// mapped to its character and font, each icon to its name, so the tests see
// what the face prints and where.
#include "game/battlescene/vos_card_face.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "anim2d/nc_core_service.h"
#include "anim2d/nc_image_set.h"
#include "core/anim2d_service.h"
#include "core/fonts.h"
#include "core/image_set_pool.h"
#include "foundation/random.h"
#include "foundation/text_convert.h"
#include "game/battle/vos_card_test_fixture.h"
#include "game/battle/vos_shown_value.h"
#include "game/battlescene/vos_projected_draw.h"
#include "graphics/font_data.h"
#include "graphics/graphics_device.h"
#include "graphics/graphics_state.h"
#include "graphics/image_file.h"
#include "graphics/texture.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/headless_window.h"
#include "support/foundation/log_capture.h"
#include "support/graphics/graphics_device_fixture.h"
#include "support/platform/temp_folder.h"

namespace {

// Checks the printed card face without comparing pixels. SetUp builds fonts and icons whose
// texture cells are known and installs a sink that adds each projected quad to m_Quads; Take turns
// the quads back into texts and icons with their places and colours, and Find picks one out. Take
// also empties the list, so each drawing is read before the next one starts. Flat drawing does not
// pass through the sink and is judged by the device's draw call count instead.
constexpr uint32_t kFaceWhite = 0xFFFFFFFF;
// The face's green and yellow as packed ARGB: 0.8 times 255 is 204, which is CC.
constexpr uint32_t kGreenCardFace = 0xFF00CC00;
constexpr uint32_t kFaceYellow = 0xFFCCCC00;
// Font cells: 8 x 8, 16 to a row, codes 32-127; each font its own advance.
constexpr int kFontIndices[] = {kVosFaceFontSmall, kVosFaceFontNumber, kVosFaceFontMark};
// In the order of kFontIndices. The values differ so that a text measured with the wrong font
// lands in a visibly wrong place.
constexpr uint32_t kAdvance[] = {7, 11, 9};
// The position in this list is also the icon's cell in the texture, which is how Take gets the
// name back. Names left out, such as the middle bar and "mana_plant", find no image in these
// tests.
const char16_t* const kIcons[] = {u"icon_cardlv",
                                  u"icon_shield",
                                  u"mana_mono",
                                  u"mana_fire",
                                  u"mana_water",
                                  u"mana_dark",
                                  u"desc_skl_Slash!",
                                  u"desc_skl_Guard!",
                                  u"vos_hbar_hp_large_back",
                                  u"vos_hbar_hp_large_mid",
                                  u"vos_hbar_hp_small_back",
                                  u"vos_hbar_hp_small_mid"};
// Width and height differ, so an exchange of the two would show in the expected positions.
constexpr int kIconW = 20;
constexpr int kIconH = 16;

// One thing the face printed: a text (glyphs of one font in a row) or an icon.
struct Printed {
    // Padding counts as part of the text: a field of three characters holding 7 reads as "  7".
    std::string what;  // the text, or "icon:" and the icon's name
    // Stays -1 for icons, which keeps a glyph that follows an icon from being joined to it.
    int font = -1;
    float x = 0;
    float y = 0;
    float width = 0;
    uint32_t diffuse = 0;
};

class VosCardFaceTest : public VosCardTestBase {
protected:
    // The order matters: the device needs the window, the font and icon textures need the device,
    // and the icon index needs the finished set.
    void SetUp() override {
        GxGraphics::Settings() = GxGraphicsSettings{};
        GxGraphics::Settings().backBufferWidth = 320;
        GxGraphics::Settings().backBufferHeight = 180;
        m_Window = GxGpuHeadlessWindow::Create(320, 180);
        ASSERT_NE(m_Window, nullptr);
        GxGraphics::SetAdapterProviderForInit(GxGraphicsTestAdapter());
        ASSERT_TRUE(GxGraphics::Init(m_Window->Handle(), nullptr, nullptr, nullptr));
        // The service that was active is kept so that TearDown can put it back for other tests.
        m_PreviousService = GxSetAnim2DService(&GxNcGetCoreService());
        for (size_t i = 0; i < std::size(kFontIndices); ++i) {
            const std::string file = "font" + std::to_string(kFontIndices[i]) + ".png";
            const GxWString path = m_Folder.Join(GxUtf8ToWide(file));
            // Plain white is enough, because the tests identify a glyph by its texture coordinates
            // and not by its picture. 128 x 64 holds 16 columns and 8 rows of 8 x 8 cells.
            std::vector<uint32_t> pixels(128 * 64, kFaceWhite);
            ASSERT_EQ(GxSavePngFile(path, 128, 64, pixels.data()), 1);
            GxFontData* font = GxGetBitmapFont(kFontIndices[i]);
            ASSERT_TRUE(font->CreateFixed(u"F", path, 32, 127, 8, 8, 16, kAdvance[i], 10, 1));
            // The texture is what tells the fonts apart in a recorded quad, so each one is
            // remembered with its font index.
            m_FontTextures[font->GetD3DTexture()] = kFontIndices[i];
        }
        ASSERT_TRUE(m_Picture.CreateTexture(u"icons", 256, 256, GxGpuFormat::A8R8G8B8, 1));
        m_Set.m_CrammedImages.resize(1);
        m_Set.m_CrammedImages[0].m_Texture = &m_Picture;
        for (size_t i = 0; i < std::size(kIcons); ++i) {
            GxNcOriginImage image;
            image.m_FileName = GxWString(kIcons[i]) + u".png";
            GxNcImagePattern p;
            p.m_Width = p.m_CrammedWidth = kIconW;
            p.m_Height = p.m_CrammedHeight = kIconH;
            // Cells stand side by side, 20 pixels each. The twelve icons use 240 of the 256
            // pixels; a thirteenth would no longer fit in the row.
            p.m_CrammedLeft = static_cast<int32_t>(i) * 20;
            p.m_CrammedTop = 0;
            p.m_CrammedImageIndex = 0;
            image.m_Patterns.push_back(p);
            m_Set.m_OriginImages.push_back(image);
        }
        // Patterns are bound and names indexed once the list is complete, so every icon above can
        // be found by name.
        m_Set.BindPatterns();
        GxIconPoolBuildIndex(&m_Set);
        // The sink holds a pointer to this fixture and must be removed before the fixture goes;
        // TearDown does so first.
        VosSetProjectedQuadSink([this](const VosProjectedQuad& q) { m_Quads.push_back(q); });
        // White makes a text in the record's own colour come out as kFaceWhite, clearly apart from
        // green and yellow.
        m_Visual.m_Color0 = GxFColor(1, 1, 1, 1);
    }
    void TearDown() override {
        VosSetProjectedQuadSink(nullptr);
        GxIconPoolForgetSet(&m_Set);
        // The picture is a member of the fixture and only lent to the set, so the set drops its
        // pointer here.
        m_Set.m_CrammedImages[0].m_Texture = nullptr;
        // The fonts live in the engine's own index and outlast the fixture. Their textures are
        // released while the device still exists.
        for (int index : kFontIndices) GxGetBitmapFont(index)->Release();
        // Global state goes back to what SetUp found, so the next test does not inherit this
        // service.
        GxSetAnim2DService(m_PreviousService);
        GxGraphics::Term();
        GxGraphics::Settings() = GxGraphicsSettings{};
    }

    // The recorded quads as texts and icons (under the identity matrix).
    std::vector<Printed> Take() {
        std::vector<Printed> out;
        for (const VosProjectedQuad& q : m_Quads) {
            // The first vertex is the top left corner. Under the identity matrix the layout's y
            // ends up in the vertex's z, which is why z is read as the height throughout.
            const GxVertex3D& v = q.m_Vertices[0];
            const float width = q.m_Vertices[2].x - v.x;
            auto font = m_FontTextures.find(q.m_Texture);
            if (font != m_FontTextures.end()) {
                // The corner's texture coordinates give the cell: "H" is code 72, 40 after the
                // blank, so it lies in row 2, column 8, at u = 0.5 and v = 0.25. Rounding absorbs
                // small offsets in the coordinates.
                const int col = static_cast<int>(std::lround(v.u * 16));
                const int row = static_cast<int>(std::lround(v.v * 8));
                const char c = static_cast<char>(32 + row * 16 + col);
                Printed* last = out.empty() ? nullptr : &out.back();
                const float advance = static_cast<float>(kAdvance[FontSlot(font->second)]);
                // A glyph joins the text before it when font, line and colour agree and it starts
                // where that text ends. Separate draw calls that meet end to end therefore read as
                // one text, and a change of colour splits them.
                if (last && last->font == font->second && last->y == v.z &&
                    std::fabs(last->x + advance * static_cast<float>(last->what.size()) - v.x) < 0.01f &&
                    last->diffuse == v.diffuse) {
                    last->what += c;
                    last->width += advance;
                } else {
                    out.push_back({std::string(1, c), font->second, v.x, v.z, advance, v.diffuse});
                }
                continue;
            }
            // The left edge divided by the cell width is the index in kIcons: 60 pixels, or u =
            // 60/256, gives 3. A gauge cut short keeps its left edge, so it is still recognised.
            const int icon = static_cast<int>(std::lround(v.u * 256 / 20));
            out.push_back({"icon:" + GxWideToUtf8(kIcons[icon]), -1, v.x, v.z, width, v.diffuse});
        }
        // Without this the next call would return the old quads again.
        m_Quads.clear();
        return out;
    }
    // Turns the engine's font index into the place in kFontIndices and kAdvance. Take passes only
    // indices that SetUp registered, so the final 0 is not reached from there.
    static size_t FontSlot(int index) {
        for (size_t i = 0; i < std::size(kFontIndices); ++i)
            if (kFontIndices[i] == index) return i;
        return 0;
    }
    // Returns the first match in drawing order, or null. A negative y accepts any height; a real
    // one tells equal texts on different lines apart. The pointer is valid only as long as the
    // list.
    static const Printed* Find(const std::vector<Printed>& items, const std::string& what, float y = -1) {
        for (const Printed& p : items)
            if (p.what == what && (y < 0 || p.y == y)) return &p;
        return nullptr;
    }
    // The default position (4, 4) cancels the 4 pixels DrawCardFace takes off, so expected
    // positions equal the offsets in the layout. The icon picture stands in as the card's texture,
    // which only has to be ready.
    void Face(VosCardParam& card, const GxVector2& at = GxVector2(4, 4)) {
        VosCardFace(card).DrawCardFace(at, m_Visual, &m_Picture, nullptr, &m_World, true);
    }

    GxTestTempFolder m_Folder;
    std::unique_ptr<GxGpuHeadlessWindow> m_Window;
    GxAnim2DServiceBase* m_PreviousService = nullptr;
    std::map<GxGpuTexture*, int> m_FontTextures;
    GxTexture m_Picture;  // the card picture and the icon cells alike
    GxNcCrammedImageSet m_Set;
    std::vector<VosProjectedQuad> m_Quads;
    GxActorVisualParam m_Visual;
    // Left as constructed, it is the identity, so projected positions are the layout's own pixels.
    GxMatrix m_World;
};

// The pairs cover equal elements, two different ones, both ends of the range, and numbers outside
// it on one or both sides.
TEST_F(VosCardFaceTest, ElementIconsShowTheSecondOnlyWhenItDiffers) {
    struct Case {
        int elm0, elm1;
        std::vector<std::string> icons;
    };
    const Case cases[] = {{1, 1, {"icon:mana_fire"}},
                          {1, 2, {"icon:mana_fire", "icon:mana_water"}},
                          {0, 5, {"icon:mana_mono", "icon:mana_dark"}},
                          {7, 2, {"icon:mana_water"}},  // no icon for an element outside 0-5
                          {-1, -1, {}}};
    for (const Case& c : cases) {
        DBVosCardRow& row = Card(1, u"Imp", kVosCardSpell);
        row.ELM[0] = c.elm0;
        row.ELM[1] = c.elm1;
        auto card = Make(1);
        VosCardFace(*card).DrawElementIcons(GxVector2(0, 0), m_Visual, &m_World);
        const std::vector<Printed> items = Take();
        // The count is asserted first because the loop below indexes both lists.
        ASSERT_EQ(items.size(), c.icons.size()) << c.elm0 << "," << c.elm1;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].what, c.icons[i]);
            // Both icons share one line, 8 pixels below the base.
            EXPECT_FLOAT_EQ(items[i].y, 8);
        }
        if (c.icons.size() == 2) {
            EXPECT_FLOAT_EQ(items[0].x, 212);
            EXPECT_FLOAT_EQ(items[1].x, 235);
        }
    }
    // Asks for the names directly, since an element without an icon here, such as 3, could not be
    // seen in the quads; 6 is the first number past the table.
    EXPECT_EQ(VosGetManaIconName(false, 3), u"mana_plant_s");
    EXPECT_EQ(VosGetManaIconName(true, 6), u"");
}

// Uses one leader row at several levels: first for the place of the level number, then for the
// mana that grows with it.
TEST_F(VosCardFaceTest, LevelsAreCentredAndLeadersShowTheirManaByLevel) {
    DBVosCardRow& row = Card(2, u"Queen", kVosCardGuardian);
    row.RecoverMP = 3;
    row.GrownRecoverMP = 6;
    row.MPMax = 10;
    row.GrownMPMax = 20;
    float centres[2] = {};
    // One digit and two digits, 11 and 22 pixels wide in the number font, start at 33.5 and 28 and
    // so share the centre 39.
    const int levels[2] = {9, 10};
    for (int i = 0; i < 2; ++i) {
        auto card = Make(2, levels[i], true);
        Face(*card);
        const std::vector<Printed> items = Take();
        const Printed* level = Find(items, std::to_string(levels[i]));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->font, kVosFaceFontNumber);
        EXPECT_FLOAT_EQ(level->y, 29);
        centres[i] = level->x + level->width / 2;
        EXPECT_NE(Find(items, "icon:icon_cardlv"), nullptr);
        EXPECT_EQ(Find(items, "icon:icon_shield"), nullptr);  // leaders carry no shields
    }
    EXPECT_FLOAT_EQ(centres[0], centres[1]);
    EXPECT_FLOAT_EQ(centres[0], 39);

    struct Mana {
        int level;
        std::string perTurn, max;
    };
    // Level 50 is halfway between 1 and 99: the maximum from 10 to 20 becomes 15, and the mana per
    // turn from 3 to 6 becomes 4.5, shown as 4.
    for (const Mana& m : {Mana{1, "3", "10"}, Mana{50, "4", "15"}, Mana{99, "6", "20"}}) {
        auto card = Make(2, m.level, true);
        Face(*card);
        const std::vector<Printed> items = Take();
        const Printed* label = Find(items, "MP");
        // Texts that meet end to end read as one: the slash one advance of
        // "0" after a one-digit number, the maximum one advance of "/" after it.
        const Printed* mana = Find(items, m.perTurn + "/" + m.max);
        ASSERT_TRUE(label && mana) << m.level;
        EXPECT_FLOAT_EQ(label->x, 24);
        EXPECT_FLOAT_EQ(label->y, 342);
        EXPECT_EQ(mana->font, kVosFaceFontSmall);
        EXPECT_FLOAT_EQ(mana->x, 74);
        EXPECT_FLOAT_EQ(mana->y, 342);
    }
}

// One guardian with an active and a passive skill covers the lower face in a single drawing. The
// shields, damage and costs are chosen so that each expected text can be told apart.
TEST_F(VosCardFaceTest, GuardiansShowShieldsSkillRowsAndTheirHitPointBar) {
    Card(3, u"Knight", kVosCardGuardian, 120, 30).ShieldMax = 2;
    DBVosSkillRow& slash = Skill(10, u"Slash");
    slash.Cost = 2;
    DBVosSkillRow& guard = Skill(11, u"Guard");
    guard.SkillType = 2;  // passive
    guard.Cost = 3;
    m_Tables->m_Card.GetRecord(3)->Skill[0] = DBNameRef{u"Slash", 10};
    m_Tables->m_Card.GetRecord(3)->Skill[1] = DBNameRef{u"Guard", 11};
    auto card = Make(3);
    // One of two shields is broken, so 1 is left; 20 damage on 120 hit points leaves 100.
    card->m_BrokenShields = 1;
    card->m_Damage = 20;
    Face(*card);
    const std::vector<Printed> items = Take();
    const Printed* shield = Find(items, "icon:icon_shield");
    ASSERT_NE(shield, nullptr);
    EXPECT_FLOAT_EQ(shield->x, 208);
    // The height is part of the search because another "1" on the face, such as a level, could be
    // found first.
    const Printed* left = Find(items, "1", 56);
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->x, 224);
    EXPECT_FLOAT_EQ(left->y, 56);

    const Printed* row0 = Find(items, "icon:desc_skl_Slash!");
    const Printed* row1 = Find(items, "icon:desc_skl_Guard!");
    ASSERT_TRUE(row0 && row1);
    EXPECT_FLOAT_EQ(row0->x, 22);
    EXPECT_FLOAT_EQ(row0->y, 256);
    // The second row is 31 pixels below the first: 256 + 31.
    EXPECT_FLOAT_EQ(row1->y, 287);
    const Printed* cost = Find(items, "2");
    ASSERT_NE(cost, nullptr);
    EXPECT_FLOAT_EQ(cost->x, 22 + 27);
    EXPECT_FLOAT_EQ(cost->y, 256 + 5);
    EXPECT_EQ(Find(items, "3"), nullptr);  // the passive shows its icon only
    // The expected text comes from the card's own formula, so this checks place, padding and
    // colour rather than the attack rule.
    const GxWString attackText =
        GxFormatString(u"%4d", card->CalcAttack(card->GetSkillParam(0), false, nullptr));
    const Printed* attack = Find(items, GxWideToUtf8(attackText));
    ASSERT_NE(attack, nullptr);
    // This is where the field of four characters starts, including its leading blanks, not where
    // the first digit stands.
    EXPECT_FLOAT_EQ(attack->x, 22 + 170);
    EXPECT_EQ(attack->diffuse, kFaceWhite);

    // The large bar: back and gauge at (8 + 44, 320) centred, "HP", left "/" max.
    const Printed* back = Find(items, "icon:vos_hbar_hp_large_back");
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->x, 8 + 44);
    EXPECT_FLOAT_EQ(back->y, 320);
    const Printed* hp = Find(items, "HP");
    const Printed* numbers = Find(items, "100/120");  // left, "/" and maximum end to end
    ASSERT_TRUE(hp && numbers);
    EXPECT_FLOAT_EQ(hp->x, 8 + 16);
    // The large size sets its text at 2 minus half the bar's height: 320 + 2 - 8 = 314.
    EXPECT_FLOAT_EQ(hp->y, 320 + 2 - kIconH / 2);
    EXPECT_FLOAT_EQ(numbers->x, 8 + 56);
    EXPECT_FLOAT_EQ(numbers->y, 320 + 2 - kIconH / 2);
    EXPECT_EQ(numbers->diffuse, kFaceWhite);
}

// Covers the colours of attack and cost together with the cases where a number is left out or
// stays as printed.
TEST_F(VosCardFaceTest, SkillAttackAndCostColoursFollowTheirCorrections) {
    Card(4, u"Archer", kVosCardGuardian, 100, 40);
    Skill(12, u"Slash");  // cost 0: no cost printed
    m_Tables->m_Card.GetRecord(4)->Skill[0] = DBNameRef{u"Slash", 12};
    auto card = Make(4);
    struct Case {
        float add;
        uint32_t colour;
    };
    // A raised, a lowered and an unchanged attack, in turn green, yellow and the record's own
    // white. The correction is set on the card directly, so no passive skill is needed.
    for (const Case& c : {Case{0.25f, kGreenCardFace}, Case{-0.25f, kFaceYellow}, Case{0.0f, kFaceWhite}}) {
        card->m_Corrections[kVosCorrAttackAdd1] = c.add;
        // Taken after the case has set its value, so the comparison below catches only changes
        // made by the drawing.
        const auto before = card->m_Corrections;
        VosCardFace(*card).DrawSkillInfo(GxVector2(), m_Visual, nullptr, &m_World);
        const std::vector<Printed> items = Take();
        // A cost of 0 prints nothing, which leaves two items and makes items[1] the attack, blanks
        // included.
        ASSERT_EQ(items.size(), 2u) << c.add;  // the icon and the attack
        EXPECT_EQ(items[1].diffuse, c.colour) << c.add;
        EXPECT_EQ(std::memcmp(before.data(), card->m_Corrections.data(), sizeof(float) * before.size()), 0)
            << "drawing leaves the card as it was";
    }
    // An attack of 0 or less prints nothing.
    card->m_Corrections[kVosCorrAttackAdd1] = -5.0f;
    VosCardFace(*card).DrawSkillInfo(GxVector2(), m_Visual, nullptr, &m_World);
    // Only the icon remains.
    EXPECT_EQ(Take().size(), 1u);

    // Spells: Cost 4 with cost correction 1.7 prints 3 in green; Cost 1 prints 1 in its own colour.
    DBVosCardRow& spell = Card(5, u"Bolt", kVosCardSpell);
    // The two costs lie on either side of the limit: 4 loses the whole part of 1.7, while 1 is too
    // low to be reduced or coloured.
    for (int printed : {4, 1}) {
        spell.Cost = printed;
        auto s = Make(5);
        s->m_Corrections[kVosCorrCostReduction] = 1.7f;
        Face(*s);
        const std::vector<Printed> items = Take();
        const Printed* cost = Find(items, printed == 4 ? "3" : "1");
        ASSERT_NE(cost, nullptr) << printed;
        EXPECT_FLOAT_EQ(cost->x, 238);
        EXPECT_FLOAT_EQ(cost->y, 12);
        EXPECT_EQ(cost->diffuse, printed == 4 ? kGreenCardFace : kFaceWhite);
        EXPECT_EQ(Find(items, "icon:icon_cardlv"), nullptr);  // a spell shows no level
    }
}

// Goes through the three bar sizes, each with its own number layout, and the limits of the gauge.
TEST_F(VosCardFaceTest, BarSizesPrintTheirNumbers) {
    Card(6, u"Slime", kVosCardGuardian, 50);
    auto card = Make(6);
    card->m_Damage = 43;
    VosCardFace face(*card);
    face.DrawHPBar(GxVector2(0, 100), kVosFaceFontSmall, 0, m_Visual, &m_World, true);
    std::vector<Printed> items = Take();
    // 50 less 43 leaves 7, padded to three characters; the small size prints neither slash nor
    // maximum.
    ASSERT_NE(Find(items, "  7"), nullptr);
    EXPECT_EQ(Find(items, "/"), nullptr);
    EXPECT_FLOAT_EQ(Find(items, "HP")->x, 1);
    // The small size sets its text one full bar height above the position: 100 - 16 = 84.
    EXPECT_FLOAT_EQ(Find(items, "  7")->y, 100 - kIconH);
    const Printed* gauge = Find(items, "icon:vos_hbar_hp_small_mid");
    ASSERT_NE(gauge, nullptr);
    // The gauge is cut to the share that is left: 20 * 7 / 50 = 2.8 pixels.
    EXPECT_NEAR(gauge->width, kIconW * 7.0f / 50.0f, 1e-4);

    // Half as much again makes 75 of the 50, and 75 less 43 leaves 32. No middle bar icon is
    // indexed here, so this drawing checks only the numbers.
    card->m_Corrections[kVosCorrHPRate] = 0.5f;  // 75 hit points, 32 left
    face.DrawHPBar(GxVector2(), kVosFaceFontSmall, 1, m_Visual, &m_World, true);
    items = Take();
    // The green maximum stands apart from the white "32/".
    ASSERT_NE(Find(items, "32/"), nullptr);
    ASSERT_NE(Find(items, "75"), nullptr);
    EXPECT_EQ(Find(items, "75")->diffuse, kGreenCardFace);
    // Starts at 28, then two digits and a slash of 7 pixels each: 49.
    EXPECT_FLOAT_EQ(Find(items, "75")->x, 28 + 2 * 7 + 7);
    EXPECT_EQ(Find(items, "32/")->diffuse, kFaceWhite);

    // A maximum of 0 is gauged against 1; no bar without the bar flag.
    Card(7, u"Ghost", kVosCardGuardian, 0);
    auto ghost = Make(7);
    VosCardFace(*ghost).DrawHPBar(GxVector2(), kVosFaceFontSmall, 2, m_Visual, &m_World, true);
    items = Take();
    ASSERT_NE(Find(items, "icon:vos_hbar_hp_large_mid"), nullptr);
    // The gauge is still recorded, with no width, since 0 hit points against 1 give a ratio of 0.
    EXPECT_FLOAT_EQ(Find(items, "icon:vos_hbar_hp_large_mid")->width, 0);
    VosCardFace(*ghost).DrawHPBar(GxVector2(), kVosFaceFontSmall, 2, m_Visual, &m_World, false);
    EXPECT_EQ(Find(Take(), "icon:vos_hbar_hp_large_back"), nullptr);
}

// Flat drawing leaves no quads, so an empty m_Quads together with the draw call count tells flat,
// projected and no drawing apart.
TEST_F(VosCardFaceTest, FlatWithoutAMatrixAndNothingBeforeTheTextureIsReady) {
    Card(8, u"Knight", kVosCardGuardian, 100, 30);
    auto card = Make(8);
    GxGpuDevice* device = GxGraphics::Device();
    ASSERT_TRUE(GxGraphics::BeginScene());
    // Read again before each check, because the device's counter only has its difference compared.
    uint64_t calls = device->GetDrawCallCount();
    VosCardFace(*card).DrawCardFace(GxVector2(4, 4), m_Visual, &m_Picture, nullptr, nullptr, true);
    EXPECT_TRUE(m_Quads.empty());
    EXPECT_GT(device->GetDrawCallCount(), calls);

    calls = device->GetDrawCallCount();
    GxTexture notLoaded;
    // A texture that holds nothing yet and a null pointer must both stop the face before its first
    // icon.
    VosCardFace(*card).DrawCardFace(GxVector2(4, 4), m_Visual, &notLoaded, nullptr, &m_World, true);
    VosCardFace(*card).DrawCardFace(GxVector2(4, 4), m_Visual, nullptr, nullptr, nullptr, true);
    EXPECT_TRUE(m_Quads.empty());
    EXPECT_EQ(device->GetDrawCallCount(), calls);

    // A card without a row draws nothing and reports nothing, frame after frame.
    {
        GxTestLogCapture log;
        // A default card has no row. The three entry points below are called directly, so each
        // must test for the row itself.
        VosCardParam blank;
        for (int frame = 0; frame < 3; ++frame) {
            VosCardFace(blank).DrawCardFace(GxVector2(4, 4), m_Visual, &m_Picture, nullptr, &m_World, true);
            VosCardFace(blank).DrawHPBar(GxVector2(), kVosFaceFontSmall, 1, m_Visual, &m_World, true);
            VosCardFace(blank).DrawSkillInfo(GxVector2(), m_Visual, nullptr, &m_World);
        }
        EXPECT_TRUE(m_Quads.empty());
        EXPECT_TRUE(log.Lines().empty());
    }

    // The overlay's marks: "B" after a move, "A" after an action, nothing while ready.
    for (int state : {0, 1, 2}) {
        // One mark is one string and costs exactly one draw call; state 0 costs none.
        card->m_ActionState = state;
        calls = device->GetDrawCallCount();
        VosCardFace(*card).DrawActionMark(GxVector2(10, 10));
        EXPECT_EQ(device->GetDrawCallCount() - calls, state == 0 ? 0u : 1u) << state;
    }
    ASSERT_TRUE(GxGraphics::EndScene());
}

// Draws many frames with a skill of chance 50, so that a roll per frame would almost surely show
// as a changed number or a moved generator.
TEST_F(VosCardFaceTest, DrawingNeverRollsTheDuelsGenerator) {
    Card(9, u"Monk", kVosCardGuardian, 100, 30);
    DBVosSkillRow& slash = Skill(13, u"Slash");
    slash.InvokeRate = 50;
    m_Tables->m_Card.GetRecord(9)->Skill[0] = DBNameRef{u"Slash", 13};
    auto card = Make(9);
    // A copy, not a reference: it has to keep the state from before the drawing.
    const GxMTState before = GxGetGlobalMTState();
    std::string shown;
    for (int frame = 0; frame < 200; ++frame) {
        Face(*card);
        const std::vector<Printed> items = Take();
        // The attack is recognised by its column, 22 + 170. The first frame sets the text that the
        // later frames must repeat.
        for (const Printed& p : items)
            if (p.x == 22 + 170) {
                if (shown.empty()) shown = p.what;
                EXPECT_EQ(p.what, shown) << frame;
            }
    }
    // Without this the loop would also pass if no attack were printed at all.
    EXPECT_FALSE(shown.empty());
    const GxMTState& after = GxGetGlobalMTState();
    // The state array and the index are both compared, because a single draw from a Mersenne
    // Twister usually moves only the index and leaves the array alone.
    EXPECT_EQ(std::memcmp(before.m_State, after.m_State, sizeof(before.m_State)), 0);
    EXPECT_EQ(before.m_Index, after.m_Index);

    // Inside a shown-value scope a chance answers without a roll: only sure ones pass.
    const VosSkillParam* skill = card->GetSkillParam(0);
    {
        VosShownValueScope scope;
        EXPECT_FALSE(skill->IsInvoked());
        // slash is the row in the table itself, so the skill sees the new rate at once. At 50 the
        // answer was no; at 100 it is sure and passes.
        slash.InvokeRate = 100;
        EXPECT_TRUE(skill->IsInvoked());
    }
    // Neither answer inside the scope has used up a number, and the scope has ended with its
    // block.
    EXPECT_EQ(before.m_Index, GxGetGlobalMTState().m_Index);
    EXPECT_FALSE(VosShownValueScope::IsActive());
}

}  // namespace
