// Fuzzing entry points of the card game's saved records: the player record
// (as a game data file carries it, against tables with party members, enemies
// and heroine chains), the module settings with the list positions, the round
// data file, and the message log's saved lines. Byte 0 picks the stream's form
// where no file header does.
#include <memory>
#include <string>
#include <vector>

#include "core/ui_test_fixture.h"
#include "foundation/content_sync.h"
#include "fuzz_target.h"
#include "game/battle/vos_round_data.h"
#include "game/battle/vos_user_data.h"
#include "game/battle/vos_user_ui_setting.h"
#include "game/core/vos_tables.h"
#include "game/core/vos_user_config.h"
#include "game/scenes/widgets/vos_text_log.h"
#include "support/foundation/content_fixture.h"
#include "support/platform/temp_folder.h"

namespace {

// Indexed by byte 0 modulo 2, so an even byte reads the rest as Binary and an odd one as String.
// The seed functions write their marks '\0' and '\1' by this order; swapping the entries would
// make each seed open in the wrong form.
constexpr GxTestContentReader kForms[] = {GxTestContentReader::Binary, GxTestContentReader::String};
// Pairs each writer with the reader that understands its output: what the Memory writer produces
// is read back as Binary.
constexpr GxTestContentForm kWriteForms[] = {
    {GxTestContentWriter::Memory, GxTestContentReader::Binary},
    {GxTestContentWriter::String, GxTestContentReader::String},
};

// Tables with two party members, three enemies and a heroine chain, and a
// player record built on them, both in place while the world lives.
class RecordWorld {
public:
    // Both objects already exist when the body starts, as member initializers build them. They are
    // installed first and the rows filled next, so the Init calls at the end run with the complete
    // tables and this record in place.
    RecordWorld() {
        m_PreviousTables = VosSetGameTables(m_Tables.get());
        m_PreviousUser = VosSetUserData(m_User.get());
        Card(1, u"PLhero", u"hero");
        Card(2, u"Pmage", u"mage");
        Card(3, u"imp", u"imp");
        for (int32_t id = 1; id <= 3; ++id) {
            DBVosEnemyRow& row = *m_Tables->m_Enemy.GetRecord(id);
            row.ID = id;
            // Adding the ID to u'0' gives a single digit, "enemy1" to "enemy3"; this form works
            // only up to ID 9.
            row.Name = u"enemy" + GxWString(1, u'0' + id);
        }
        DBVosHeroineEventRow& event = *m_Tables->m_HeroineEvent.GetRecord(1);
        event.ID = 1;
        event.Name = u"anna_1";
        event.CharName = u"anna";
        m_Tables->m_HeroineEvent.AddNameMap(u"anna_1", 1);
        m_User->m_Enemy.InitEnemyRecords();
        m_User->m_HeroineEvent.InitEvents(nullptr);
        m_User->InitCommonPartyParams();
        m_User->m_CardPool->InitCatalog();
    }
    ~RecordWorld() {
        VosSetUserData(m_PreviousUser == &VosGetUserData() ? nullptr : m_PreviousUser);
        VosSetGameTables(m_PreviousTables == &VosGetGameTables() ? nullptr : m_PreviousTables);
        // Frees the record while m_Tables still exists, since members are destroyed only after
        // this body.
        m_User.reset();
    }
    VosUserData& User() { return *m_User; }

private:
    // Fills the row and registers its name under the same ID, so that lookups by name and by ID
    // meet the same card.
    void Card(int32_t id, const GxWString& name, const GxWString& show) {
        DBVosCardRow& row = *m_Tables->m_Card.GetRecord(id);
        row.ID = id;
        row.Name = name;
        row.ShowName = show;
        row.CardType = 1;
        row.CardLimit = 3;
        m_Tables->m_Card.AddNameMap(name, id);
    }

    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    VosGameTables* m_PreviousTables = nullptr;
    VosUserData* m_PreviousUser = nullptr;
};

// Drops byte 0, which the callers use as a selector. The size must be at least 1, because size - 1
// would wrap round at zero; each caller returns early on empty input. The explicit length keeps
// zero bytes inside the data.
std::string Rest(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
}

}  // namespace

void GxFuzzPlayerRecord(const uint8_t* data, size_t size) {
    if (size == 0) return;
    // Never deleted, so its tables and record stay installed after the first call. The record is
    // shared by successive inputs, hence the Reset before each read.
    static RecordWorld* world = new RecordWorld();  // the tables are megabytes: built once
    VosUserData& user = world->User();
    user.Reset();
    GxTestContentSource source(kForms[data[0] % 2], Rest(data, size), false);
    user.Read(*source);
    // What was read is used as the scenes use it.
    user.ApplyCommonPartyParams();
    user.m_CardPool->RebuildLists();
    // The bytes are dropped; the point is to run the writer over whatever values the read left
    // behind.
    GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { user.Write(w); });
}

// Uses a world of its own, so the values set here do not land in the long-lived record of
// GxFuzzPlayerRecord.
std::vector<std::string> GxFuzzPlayerRecordSeeds() {
    RecordWorld world;
    VosUserData& user = world.User();
    user.StartTestDungeon();
    user.m_CardPool->AddCard(1, 12, false);
    user.m_CardPool->AddCard(3, 2, false);
    user.m_CardPool->CreateCard_PlayerDeck(3, 0, 1, false);
    // "hero" is the ShowName of card 1, whose Name is "PLhero".
    user.SetCommonPartyParam(u"hero", 12, 300);
    user.m_Money = 777;
    user.m_MainStandLayerNames = {u"anna", u"base", u"face"};
    user.m_UISetting.m_ShopSell_CardListTabPage = 4;
    std::vector<std::string> seeds;
    for (const GxTestContentForm& form : kWriteForms) {
        const std::string bytes =
            GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) { user.Write(w); });
        // The count constructor is needed for the mark: a "\0" literal would convert to an empty
        // string and lose the byte.
        seeds.push_back(std::string(1, form.reader == GxTestContentReader::Binary ? '\0' : '\1') + bytes);
    }
    return seeds;
}

void GxFuzzVosSettings(const uint8_t* data, size_t size) {
    if (size == 0) return;
    const std::string bytes = Rest(data, size);
    {
        GxTestContentSource source(kForms[data[0] % 2], bytes, false);
        VosUserConfig config;
        config.Read(*source);
    }
    // A second source starts again at the first byte, so both record kinds see the same input
    // whatever the config read consumed.
    GxTestContentSource source(kForms[data[0] % 2], bytes, false);
    VosUISetting setting;
    setting.Read(*source);
}

// Gives four seeds, a config and a list position record in each form. Each is well formed for one
// of the two readers and foreign data for the other.
std::vector<std::string> GxFuzzVosSettingsSeeds() {
    VosUserConfig config;
    config.m_TextureFilter = 2;
    VosUISetting setting;
    setting.m_Collection_CardListCardTabPage = 6;
    std::vector<std::string> seeds;
    for (const GxTestContentForm& form : kWriteForms) {
        const char mark = form.reader == GxTestContentReader::Binary ? '\0' : '\1';
        seeds.push_back(mark +
                        GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) { config.Write(w); }));
        seeds.push_back(mark +
                        GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) { setting.Write(w); }));
    }
    return seeds;
}

// The whole input is the file, with no selector byte taken off, so empty input is tried too.
void GxFuzzRoundData(const uint8_t* data, size_t size) {
    const GxWString path = GxFuzzScratchFile(data, size, ".gd");
    VosUserRoundData round;
    round.LoadFile(path);
}

std::vector<std::string> GxFuzzRoundDataSeeds() {
    RecordWorld world;
    world.User().m_Money = 321;
    world.User().m_CardPool->AddCard(1, 5, false);
    world.User().m_CardPool->AddCard(3, 9, false);
    GxTestTempFolder folder;
    std::vector<std::string> seeds;
    for (const bool binary : {true, false}) {
        // The round object is handed nothing here; the money and cards set above can reach it only
        // through the record that the world installed.
        VosUserRoundData round;
        round.SaveFile(binary, folder.Join(u"vos_rounddata.gd"));
        // Read back at once, because the second pass saves under the same name.
        seeds.push_back(folder.ReadFile("vos_rounddata.gd"));
    }
    return seeds;
}

void GxFuzzTextLogLines(const uint8_t* data, size_t size) {
    if (size == 0) return;
    GxUITestWorld world;
    auto* scene = new GxRecordingScene(world.root, u"SeqVosDungeon");
    auto* log = new VosTaskUITextLogFx(scene, nullptr, u"vos_textlog_dungeon", 0);
    // Bit 0 of the byte picks the form and the next three bits the limit, from 1 to 8. For
    // example, 13 gives String and 1 + 6 % 8 = 7 lines. The seeds' marks 0 and 1 both give a limit
    // of 1, though each seed holds two lines.
    log->SetMaxLines(1 + data[0] / 2 % 8);
    GxTestContentSource source(kForms[data[0] % 2], Rest(data, size), false);
    log->LoadLines(*source);
    // The lines are used as the dungeon uses them: counted down, faded, kept.
    for (int32_t step = 0; step < 24; ++step) log->Update(0, 16667);
    GxTestWriteContent(GxTestContentWriter::Memory, [&](GxContentWriterBase& w) { log->SaveLines(w); });
    // Comes last because the log is a task under this core and SaveLines still needs it.
    world.core.DeleteTaskManage();
}

std::vector<std::string> GxFuzzTextLogLinesSeeds() {
    // Lines as a dungeon adds them, without the font map's widths.
    VosTextLogElement line;
    line.m_Text = u"Opened the chest: 120 gold";
    line.m_PlayFrame = 100;
    line.m_TotalFrame = 120;
    line.m_Alpha = 1.0f;
    line.m_TotalTextWidth = 132.0f;
    std::vector<std::string> seeds;
    for (const GxTestContentForm& form : kWriteForms) {
        const std::string bytes = GxTestWriteContent(form.writer, [&](GxContentWriterBase& w) {
            GxContentSyncWriter sync(w);
            // SyncFields writes the fields, so the seeds follow the element's own layout without
            // repeating it here. The same line goes in twice to give the list more than one entry.
            sync.List("VosTextLogElement", "", std::vector<VosTextLogElement>{line, line},
                      [&](const VosTextLogElement& one) { VosTextLogElement::SyncFields(sync, one); });
        });
        seeds.push_back(std::string(1, form.reader == GxTestContentReader::Binary ? '\0' : '\1') + bytes);
    }
    return seeds;
}
