// The player record saved and loaded whole in the binary form, against the
// bare content stream over the same values. The record: 2,000 owned cards,
// 320 enemy records, 64 heroine chains, 40 party members, the list
// positions, the battle parameters and the dungeon record.
//   SaveBinary - VosUserData::Write into memory, against writing the same
//                values bare (a tape of the stream's values replayed)
//   LoadBinary - VosUserData::Read from memory, against reading every value
//                bare (GxBenchReadBare)
// Targets: each way under 16 ms, within 1.5x of the bare stream.
// The dungeon record is the dungeon's own, with 8 built stages of 40 objects
// and 10 actors each (their master stages made in code).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/auto_extend_bin_buffer.h"
#include "foundation/bin_buffer.h"
#include "foundation/content_binary.h"
#include "game/battle/vos_user_data.h"
#include "game/core/vos_tables.h"
#include "game/dungeon/master/vos_stage_array.h"
#include "game/dungeon/runtime/vos_user_dungeon.h"
#include "support/bare_content_read.h"
#include "support/foundation/content_fixture.h"
#include "support/game/dungeon/stage_fixture.h"
#include "support/paired_timing.h"

namespace {

// One value of the stream, as the bare writer puts it back.
struct TapeValue {
    int32_t type = 0;
    int64_t number = 0;
    GxWString text;
};

// Holds one filled player record together with its saved bytes and the tape made from them. The
// constructor does all the building, so the timed calls only write or read.
class RecordWorld {
public:
    // Makes this object's tables and user data the current ones before filling them. The former
    // ones are not put back, so the object has to outlive everything that uses the globals;
    // World() sees to that by never deleting it.
    RecordWorld() {
        VosSetGameTables(m_Tables.get());
        VosSetUserData(m_User.get());
        for (int32_t id = 1; id < 300; ++id) {
            DBVosCardRow& row = *m_Tables->m_Card.GetRecord(id);
            // The two letters are id % 26 and id / 26, which keeps each name unique in the table:
            // id 27 gives B and b, so "PBb", and id 41 gives P and b, so "cardPb". Only ids 1 to
            // 40 carry the leading P, and ShowName drops it again.
            row.ID = id;
            row.Name = (id <= 40 ? u"P" : u"card") + GxWString(1, static_cast<GxWChar>(u'A' + id % 26)) +
                       GxWString(1, static_cast<GxWChar>(u'a' + id / 26));
            row.ShowName = row.Name.substr(id <= 40 ? 1 : 0);
            row.CardType = 1 + id % 3;
            row.CardLimit = 3;
            m_Tables->m_Card.AddNameMap(row.Name, id);
        }
        for (int32_t id = 0; id < DBVosEnemy::kCapacity; ++id) {
            DBVosEnemyRow& row = *m_Tables->m_Enemy.GetRecord(id);
            row.ID = id;
            row.Name = u"enemy_" + GxWString(1, static_cast<GxWChar>(u'A' + id % 26)) +
                       GxWString(1, static_cast<GxWChar>(u'a' + id / 26));
            row.ButtonName = u"btn_" + row.Name;
        }
        for (int32_t id = 1; id <= 64; ++id) {
            DBVosHeroineEventRow& row = *m_Tables->m_HeroineEvent.GetRecord(id);
            row.ID = id;
            row.Name = u"event_" + GxWString(1, static_cast<GxWChar>(u'A' + id % 26)) +
                       GxWString(1, static_cast<GxWChar>(u'a' + id / 26));
            row.CharName = row.Name;
            row.IconImage = u"btn_" + row.Name;
            m_Tables->m_HeroineEvent.AddNameMap(row.Name, id);
        }
        VosUserData& user = *m_User;
        user.m_Enemy.InitEnemyRecords();
        user.m_HeroineEvent.InitEvents(nullptr);
        user.InitCommonPartyParams();
        user.m_CardPool->InitCatalog();
        // Ids run from 41 to 290, clear of the P-named rows and inside the 299 filled above, so
        // each card is added 8 times. As 250 and 99 share no factor, no pair of id and second
        // argument repeats within the 2,000 calls.
        for (int32_t n = 0; n < 2000; ++n) user.m_CardPool->AddCard(41 + n % 250, 1 + n % 99, false);
        user.m_Money = 123456;
        user.m_CharaMessage = u"welcome back to the hub";
        user.m_MainStandLayerNames = {u"anna", u"anna_base", u"anna_smile"};
        // Names the enemy row with id 1: 1 % 26 gives B and 1 / 26 gives a.
        user.m_BattleParam.m_EnemyName = u"enemy_Ba";
        // The dungeon keeps working from m_Stages, so the masters must stay alive as long as it
        // does.
        auto dungeon = std::make_unique<VosUserDungeon>(&m_Stages);
        for (int32_t id = 1; id <= 8; ++id) {
            DBVosDungeonRow& row = *m_Tables->m_Dungeon.GetRecord(id);
            row.ID = id;
            // A single digit is appended, so this naming holds for ids up to 9; the loop uses 1 to
            // 8.
            row.Name = u"floor_" + GxWString(1, static_cast<GxWChar>(u'0' + id));
            m_Tables->m_Dungeon.AddNameMap(row.Name, id);
            GxTestStageShape shape;
            shape.m_Objects = 40;
            shape.m_Actors = 10;
            shape.m_Enemies = 4;
            VosStage& stage = *m_Stages.GetStage(id);
            GxTestFillStage(stage, shape);
            // The master stage takes the name of its table row, so "floor_1", set as the playing
            // stage below, is the stage with id 1.
            stage.m_BasicInfo.m_StageName = row.Name;
            // Twins are filed by name: every master gets its own.
            for (auto& [key, object] : stage.m_Objects) object->m_Name = key;
            for (auto& [key, actor] : stage.m_Actors) actor->m_Name = key;
            dungeon->GetUserStage(id)->Build(stage);
        }
        dungeon->GetPlayer().SetPlayingStage(GxPoint2(3, 3), 0, u"floor_1");
        // Ownership passes to the user data here and the local pointer is empty afterwards, so
        // every change made through it has to come before this line.
        user.SetDungeon(std::move(dungeon));
        // One save made outside the timing supplies the reference bytes: the size each timed save
        // must match, the input of both load forms and the source of the tape. MakeTape parses
        // m_Bytes, so it has to come last.
        GxAutoExtendBinBuffer buffer;
        GxContentAutoExtendBinaryWriter writer(&buffer);
        user.Write(writer);
        m_Bytes.assign(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetUsedSize());
        MakeTape();
    }

    void Save(GxContentWriterBase& writer) const { m_User->Write(writer); }
    // Reads over the same user data that Save writes, so a load has to leave the record equal to
    // what was saved. The count check fails a read that loses cards or adds them to those already
    // owned.
    bool Load(const GxBinBuffer& bytes) {
        GxContentBinaryReader reader(bytes, false);
        return m_User->Read(reader) && m_User->m_CardPool->GetOwnedList().GetCount() == 2000;
    }
    // Replays the tape in stream order with one writer call per entry, without touching the
    // record's classes. The result is not byte for byte the saved record, since some values are
    // written as zeros.
    void WriteTape(GxContentWriterBase& w) const {
        for (const TapeValue& v : m_Tape) {
            switch (v.type) {
                case VALTYPE_GxS32:
                    w.WriteS32("", static_cast<GxS32>(v.number));
                    break;
                case VALTYPE_GxU32:
                    w.WriteU32("", static_cast<GxU32>(v.number));
                    break;
                case VALTYPE_GxU64:
                    w.WriteU64("", static_cast<GxU64>(v.number));
                    break;
                case VALTYPE_GxS64:
                    w.WriteS64("", v.number);
                    break;
                case VALTYPE_GxU8:
                    w.WriteU8("", static_cast<GxU8>(v.number));
                    break;
                case VALTYPE_GxBool:
                    w.WriteBool("", v.number != 0);
                    break;
                // MakeTape skips over the contents of this type and the next three, so default
                // values are written in their place.
                case VALTYPE_GxF32:
                    w.WriteF32("", 0.0f);
                    break;
                case VALTYPE_GxVector3:
                    w.WriteVector3("", GxVector3());
                    break;
                case VALTYPE_GxMatrix:
                    w.WriteMatrix("", GxMatrix());
                    break;
                case VALTYPE_GxPoint2:
                    w.WritePoint2("", GxPoint2());
                    break;
                case VALTYPE_GxStringUTF8:
                    w.WriteString("", v.text);
                    break;
                case VALTYPE_ListBegin:
                    w.ListBegin("", "", static_cast<uint32_t>(v.number));
                    break;
                case VALTYPE_ListEnd:
                    w.ListEnd();
                    break;
            }
        }
    }
    const std::string& Bytes() const { return m_Bytes; }
    size_t Skipped() const { return m_Skipped; }

private:
    // Walks the saved bytes once, peeking at each value's type to pick the matching read. List
    // begins and ends become entries of their own, so the tape stays flat and needs no recursion.
    void MakeTape() {
        GxBinBuffer buffer;
        GxTestFillBuffer(buffer, m_Bytes);
        GxContentBinaryReader reader(buffer, false);
        while (!reader.IsEnd()) {
            TapeValue v;
            v.type = reader.PeekType();
            switch (v.type) {
                case VALTYPE_GxS32:
                    v.number = reader.GetS32("");
                    break;
                case VALTYPE_GxU32: {
                    GxU32 u = 0;
                    reader.ReadU32("", &u);
                    v.number = u;
                    break;
                }
                case VALTYPE_GxU64: {
                    GxU64 u = 0;
                    reader.ReadU64("", &u);
                    // The cast keeps all 64 bits and WriteTape casts back, so a value above the
                    // signed range survives: the largest one is held as -1.
                    v.number = static_cast<int64_t>(u);
                    break;
                }
                case VALTYPE_GxS64:
                    reader.ReadS64("", &v.number);
                    break;
                case VALTYPE_GxU8: {
                    GxU8 u = 0;
                    reader.ReadU8("", &u);
                    v.number = u;
                    break;
                }
                case VALTYPE_GxBool: {
                    bool b = false;
                    reader.ReadBool("", &b);
                    v.number = b;
                    break;
                }
                case VALTYPE_GxStringUTF8:
                    v.text = reader.GetString("");
                    break;
                case VALTYPE_ListBegin: {
                    uint32_t count = 0;
                    reader.ListBegin("", &count);
                    v.number = count;
                    break;
                }
                case VALTYPE_ListEnd:
                    reader.ListEnd();
                    break;
                case VALTYPE_GxF32:
                case VALTYPE_GxVector3:
                case VALTYPE_GxMatrix:
                case VALTYPE_GxPoint2:
                    reader.SkipValue();
                    break;
                default:
                    reader.SkipValue();
                    ++m_Skipped;
                    // Goes straight to the next value, past the push_back below, so a type that
                    // WriteTape has no case for never enters the tape and is only counted.
                    continue;
            }
            m_Tape.push_back(std::move(v));
        }
    }

    std::unique_ptr<VosGameTables> m_Tables = std::make_unique<VosGameTables>();
    // Declared before m_User so that it would be destroyed after it, as the user's dungeon points
    // into these stages.
    VosStageArray m_Stages;
    std::unique_ptr<VosUserData> m_User = std::make_unique<VosUserData>();
    std::string m_Bytes;
    std::vector<TapeValue> m_Tape;
    size_t m_Skipped = 0;
};

RecordWorld& World() {
    // Built on the first call and shared by both benchmarks. It is deliberately left allocated, so
    // no destructor runs at exit while the global tables and user data still point into it.
    static RecordWorld* world = new RecordWorld();
    return *world;
}

// The first lambda is the bare side and the second the record, in the order of the two labels.
// Each starts with a new buffer, so both pay for its growth.
void SaveBinary(benchmark::State& state) {
    RecordWorld& world = World();
    GxBenchPaired(
        state,
        [&] {
            GxAutoExtendBinBuffer buffer;
            GxContentAutoExtendBinaryWriter writer(&buffer);
            world.WriteTape(writer);
            benchmark::DoNotOptimize(buffer.GetUsedSize());
        },
        [&] {
            GxAutoExtendBinBuffer buffer;
            GxContentAutoExtendBinaryWriter writer(&buffer);
            world.Save(writer);
            // Compares the size alone, which is cheap enough to sit inside the timed part;
            // differing contents of equal length would pass.
            if (buffer.GetUsedSize() != world.Bytes().size()) state.SkipWithError("save size");
        },
        "bare_ms", "save_ms");
    state.counters["KB"] = static_cast<double>(world.Bytes().size()) / 1024.0;
    // Should read 0: each value left off the tape is work the bare side does not do, which makes
    // the record look slower against it.
    state.counters["untaped"] = static_cast<double>(world.Skipped());
}

void LoadBinary(benchmark::State& state) {
    RecordWorld& world = World();
    // Filled once, before the timing. Each lambda puts its own reader over these bytes and so
    // starts from the beginning every time.
    GxBinBuffer bytes;
    GxTestFillBuffer(bytes, world.Bytes());
    GxBenchPaired(
        state,
        [&] {
            GxContentBinaryReader reader(bytes, false);
            GxBenchReadBare(reader);
        },
        [&] {
            if (!world.Load(bytes)) state.SkipWithError("load");
        },
        "bare_ms", "load_ms");
    state.counters["KB"] = static_cast<double>(world.Bytes().size()) / 1024.0;
}

BENCHMARK(SaveBinary)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBinary)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
