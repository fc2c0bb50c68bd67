/*
 * Describes the columns of the engine's nine tables, ties each table to its layout, and loads the
 * whole set from the text files under data/. A column list feeds a constexpr layout, and the
 * table's constructor passes that layout to GxDBTable, whose Load reads rows by it. Two tables add
 * a pass after loading that bounds their coordinates. LoadAll runs the loads and returns the files
 * with problems. Other code reaches the tables through GxGetEngineTables, which gives the
 * installed set or a built-in one.
 */
#include "core/db_engine_tables.h"

#include <algorithm>
#include <cmath>

#include "foundation/file_handle.h"

namespace {

#define COL(member) GX_DB_COLUMN(DBKeyMapRecord, member)
// The order here is the order of the cells in a row, because these layouts leave m_CellOrder
// empty. Moving an entry makes the loader put cells into the wrong fields, and the cell count
// check would not notice.
constexpr GxDBColumn kKeyMapColumns[] = {
    COL(ID),        COL(Name),        COL(ShowName),   COL(Essential), COL(Group),
    COL(NotChange), COL(AllowDevice), COL(KeyCodeStr), COL(Help),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVynCharRecord, member)
constexpr GxDBColumn kVynCharColumns[] = {
    COL(ID),        COL(CharName),      COL(SubLayerNum), COL(StandPath), COL(FacePath),
    COL(VoicePath), COL(VoiceVolumeID), COL(NCProjPath),  COL(Comment),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBBGMModeRecord, member)
constexpr GxDBColumn kBGMModeColumns[] = {
    COL(ID), COL(Name), COL(FileName), COL(LoopPosTime), COL(ButtonIndex),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBCGModeRecord, member)
constexpr GxDBColumn kCGModeColumns[] = {
    COL(ID), COL(Group), COL(Thumbnail), COL(FileName), COL(Count),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBRPModeRecord, member)
constexpr GxDBColumn kRPModeColumns[] = {
    COL(ID), COL(Group), COL(Thumbnail), COL(Label), COL(Help),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBUIModuleRecord, member)
constexpr GxDBColumn kUIModuleColumns[] = {
    COL(ID),           COL(UIType),    COL(Name),       COL(ImageSetName), COL(ImageName),
    COL(Width),        COL(Height),    COL(ClientLeft), COL(ClientTop),    COL(ClientWidth),
    COL(ClientHeight), COL(ShapeType), COL(FontIndex),  COL(AnimeSpeed),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBUILayoutRecord, member)
constexpr GxDBColumn kUILayoutColumns[] = {
    COL(ID),      COL(ParentName),   COL(ParentIndex), COL(ModuleName),    COL(TaskName), COL(TaskIndex),
    COL(Create),  COL(Visible),      COL(Enabled),     COL(Left),          COL(Top),      COL(OrderZ),
    COL(GroupID), COL(Text),         COL(Label),       COL(SystemSoundID), COL(Value),    COL(Min),
    COL(Max),     COL(AutoHelpTime), COL(Descript),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBVoiceVolumeRecord, member)
constexpr GxDBColumn kVoiceVolumeColumns[] = {
    COL(ID),
    COL(PanelVisible),
    COL(PanelOrder),
    COL(FacePanelFileName),
    COL(SoundTestFileName),
    COL(SystemVoiceExist),
    COL(SystemVoiceEnabled),
    COL(Comment),
};
#undef COL

#define COL(member) GX_DB_COLUMN(DBSystemVoiceRecord, member)
constexpr GxDBColumn kSystemVoiceColumns[] = {
    COL(ID),
    COL(Comment),
    COL(VoicePath),
    COL(VoiceFileName),
};
#undef COL

// The number after the capacity is the index of the column whose text goes into the name map: 1 is
// Name here. It counts from ID as 0, so a column inserted before Name must raise it.
constexpr GxDBTableLayout kKeyMapLayout{kKeyMapColumns, DBKeyMap::kCapacity, 1,
                                        u"DBKeyMap/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kVynCharLayout{kVynCharColumns, DBVynChar::kCapacity, -1,
                                         u"DBVynChar/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kBGMModeLayout{kBGMModeColumns, DBBGMMode::kCapacity, 1,
                                         u"DBBGMMode/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kCGModeLayout{kCGModeColumns, DBCGMode::kCapacity, -1,
                                        u"DBCGMode/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kRPModeLayout{kRPModeColumns, DBRPMode::kCapacity, -1,
                                        u"DBRPMode/ID out of range[%s/%d]\n"};
// Name is the third column here, after ID and UIType, hence 2.
constexpr GxDBTableLayout kUIModuleLayout{kUIModuleColumns, DBUIModule::kCapacity, 2,
                                          u"DBUIModule/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kUILayoutLayout{kUILayoutColumns, DBUILayout::kCapacity, -1,
                                          u"DBUILayout/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kVoiceVolumeLayout{kVoiceVolumeColumns, DBVoiceVolume::kCapacity, -1,
                                             u"DBVoiceVolume/ID out of range[%s/%d]\n"};
constexpr GxDBTableLayout kSystemVoiceLayout{kSystemVoiceColumns, DBSystemVoice::kCapacity, -1,
                                             u"DBSystemVoice/ID out of range[%s/%d]\n"};

// The row widths the data files are written with.
static_assert(kKeyMapLayout.CellsPerRow() == 14);
static_assert(kVynCharLayout.CellsPerRow() == 9);
static_assert(kBGMModeLayout.CellsPerRow() == 5);
// Five columns make 36 cells because an array column counts one cell per element. Changing an
// array's length in the record stops the build here, before rows could be cut at the wrong width.
static_assert(kCGModeLayout.CellsPerRow() == 36);
static_assert(kRPModeLayout.CellsPerRow() == 5);
static_assert(kUIModuleLayout.CellsPerRow() == 14);
static_assert(kUILayoutLayout.CellsPerRow() == 21);
static_assert(kVoiceVolumeLayout.CellsPerRow() == 8);
static_assert(kSystemVoiceLayout.CellsPerRow() == 27);

// Null means that no set is installed and the built-in one is used.
GxEngineTables* g_CurrentTables = nullptr;

GxEngineTables& BuiltInTables() {
    // Constructed on the first call, so a program that installs its own set before any lookup does
    // not build this one.
    static GxEngineTables tables;
    return tables;
}

}  // namespace

// The base keeps only a pointer to the layout, so a layout must outlive its table. The
// namespace-scope constants above do.
DBKeyMap::DBKeyMap() : GxDBTable(kKeyMapLayout) {}
DBVynChar::DBVynChar() : GxDBTable(kVynCharLayout) {}
DBBGMMode::DBBGMMode() : GxDBTable(kBGMModeLayout) {}
DBCGMode::DBCGMode() : GxDBTable(kCGModeLayout) {}
DBRPMode::DBRPMode() : GxDBTable(kRPModeLayout) {}
DBUIModule::DBUIModule() : GxDBTable(kUIModuleLayout) {}
DBUILayout::DBUILayout() : GxDBTable(kUILayoutLayout) {}

namespace {

void ClampCoordinate(int32_t& value) {
    value = std::clamp(value, -kGxUITableCoordinateLimit, kGxUITableCoordinateLimit);
}

void ClampCoordinate(float& value) {
    constexpr auto kLimit = static_cast<float>(kGxUITableCoordinateLimit);
    // NaN has to be caught first: its comparisons are all false, so std::clamp would hand it back
    // unchanged. Infinities need no such case and end at the limit.
    value = std::isnan(value) ? 0.0f : std::clamp(value, -kLimit, kLimit);
}

}  // namespace

// The clamps run whatever the load returned, since the table can hold rows even when it reports
// failure. Clamping twice changes nothing, so loading again is harmless.
bool DBUIModule::Load(const GxWChar* path) {
    const bool loaded = GxDBTable::Load(path);
    // Records never reached are empty, which the clamps leave as they are.
    for (int32_t id = 0; id < kCapacity; ++id) {
        Record* record = PeekRecord(id);
        if (record == nullptr) continue;
        Record& r = *record;
        for (int32_t* value :
             {&r.Width, &r.Height, &r.ClientLeft, &r.ClientTop, &r.ClientWidth, &r.ClientHeight})
            ClampCoordinate(*value);
    }
    return loaded;
}

// Only Left and Top are bounded; OrderZ and the other numbers stay as read. The field's type picks
// the integer or the float overload.
bool DBUILayout::Load(const GxWChar* path) {
    const bool loaded = GxDBTable::Load(path);
    for (int32_t id = 0; id < kCapacity; ++id) {
        Record* r = PeekRecord(id);
        if (r == nullptr) continue;
        ClampCoordinate(r->Left);
        ClampCoordinate(r->Top);
    }
    return loaded;
}
DBVoiceVolume::DBVoiceVolume() : GxDBTable(kVoiceVolumeLayout) {}
DBSystemVoice::DBSystemVoice() : GxDBTable(kSystemVoiceLayout) {}

std::vector<GxEngineTables::FileProblem> GxEngineTables::LoadAll() {
    std::vector<FileProblem> problems;
    const auto load = [&problems](GxDBBase& table, const GxWChar* path, bool required) {
        // A missing file is the file layer's to report: a game without the
        // novel or without a screen may leave its table out.
        const bool loaded = table.Load(path);
        // A failed load counts only for a required table whose file exists, but damage counts for
        // any table, even when Load gave true. A damaged db_bgmmode.txt is thus listed with
        // required false, and a db_vynchar.txt that exists but fails to load is listed with true.
        if ((required && !loaded && GxFileExists(path) != 0) || table.WasLastLoadDamaged())
            problems.push_back({path, required});
    };
    // The key map is optional; the other tables are looked for in any case.
    if (GxFileExists(u"data/db_keymap.txt") != 0) load(m_KeyMap, u"data/db_keymap.txt", false);
    load(m_VynChar, u"data/db_vynchar.txt", true);
    load(m_BGMMode, u"data/db_bgmmode.txt", false);
    load(m_CGMode, u"data/db_cgmode.txt", false);
    // The same file again: its problems are already listed.
    m_CGModeViewer.Load(u"data/db_cgmode.txt");
    load(m_RPMode, u"data/db_rpmode.txt", false);
    load(m_UIModule, u"data/db_uimodule.txt", true);
    load(m_UILayout, u"data/db_uilayout.txt", true);
    load(m_VoiceVolume, u"data/db_voicevolume.txt", false);
    load(m_SystemVoice, u"data/db_systemvoice.txt", false);
    return problems;
}

GxEngineTables& GxGetEngineTables() {
    return g_CurrentTables ? *g_CurrentTables : BuiltInTables();
}

// Installs a set without taking ownership, so the caller keeps it alive while it is current. Null
// goes back to the built-in set. The result is not null even when nothing was installed, because
// it comes from GxGetEngineTables, and passing it back later restores the earlier state.
GxEngineTables* GxSetEngineTables(GxEngineTables* tables) {
    GxEngineTables* previous = &GxGetEngineTables();
    g_CurrentTables = tables;
    return previous;
}
