/*
 * Checks loading and saving of script images in text, binary and compressed form. Most tests build
 * a program or write a stream by hand, turn it into bytes, load it into an ImageRuntime and then
 * look at the interpreter, the worker and the captured error log. Three outcomes are kept apart: a
 * good image is ready to run, a refused one leaves the earlier program and the running worker in
 * place, and one that fails after its header loses the old program and stops the worker.
 */
#include "script/kiv_image.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "script/value_test_util.h"
#include "script/worker.h"
#include "support/foundation/content_fixture.h"
#include "support/foundation/log_capture.h"
#include "support/platform/temp_folder.h"
#include "support/platform/working_folder.h"
#include "support/script/kiv_image_fixture.h"
#include "support/script/kiv_program_builder.h"

namespace {

using namespace gx_kiv_test;

// The messages are spelled out in full, with their line ends, because some tests compare them for
// equality.
constexpr GxWStringView kOldVersion =
    u"BINCODEが古いバージョンです。新しいバージョンのスクリプトコンパイラを使用してください\n";
constexpr GxWStringView kDeleteModlist =
    u"それでもうまく動かないときはbincodeの中の modlist.dat を削除してみてください\n";
constexpr GxWStringView kBadHeader =
    u"BINCODEのヘッダが異なります。新しいバージョンのスクリプトコンパイラを使用してください\n";
constexpr GxWStringView kUnreadable = u"スクリプトが正しく読み込めませんでした\n";

constexpr GxTestContentWriter kImageForms[] = {GxTestContentWriter::Text, GxTestContentWriter::Binary,
                                               GxTestContentWriter::Compressed};

// An interpreter with its worker, loading images as the host does.
struct ImageRuntime {
    GxKiv kiv;
    // The worker is built from the interpreter, so kiv must stay declared before it.
    GxKivWorker worker{kiv, u"MAIN_WORKER"};

    // The buffer ends with this call, yet the tests go on using the program, so nothing loaded may
    // still point into the image bytes.
    bool Load(const std::string& bytes) {
        GxBinBuffer buffer;
        GxTestFillBuffer(buffer, bytes);
        return GxKivLoadImage(kiv, worker, buffer);
    }
};

// Each form must reproduce its own bytes after a round trip. Saving the loaded program as text as
// well, against one common reference, shows that all the forms carry the same content.
TEST(GxKivImageTest, LoadsAndSavesIdenticallyInEveryForm) {
    GxKiv original;
    GxTestBuildSampleProgram(original);
    const std::string reference = GxTestSaveKivImage(original, GxTestContentWriter::Text);
    for (GxTestContentWriter form : kImageForms) {
        SCOPED_TRACE(GxTestContentWriterName(form));
        const std::string image = GxTestSaveKivImage(original, form);
        ImageRuntime runtime;
        GxTestLogCapture log;
        ASSERT_TRUE(runtime.Load(image));
        EXPECT_TRUE(log.Errors().empty());
        EXPECT_EQ(GxTestSaveKivImage(runtime.kiv, form), image);
        EXPECT_EQ(GxTestSaveKivImage(runtime.kiv, GxTestContentWriter::Text), reference);
    }
}

TEST(GxKivImageTest, ALoadedImageIsReadyToRun) {
    GxKiv original;
    GxTestBuildSampleProgram(original);
    ImageRuntime runtime;
    ASSERT_TRUE(runtime.Load(GxTestSaveKivImage(original, GxTestContentWriter::Binary)));

    const GxKivScript* main = runtime.kiv.FindScript(u"main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetLineCount(), 8);
    EXPECT_EQ(main->GetToken(4, 0).GetJumpPos(1), GxKivRunPos(6, 1));
    EXPECT_EQ(main->GetToken(7, 0).GetStr(), u"「テキスト」\tand \"quotes\"");
    // A float token keeps the bits of its double in the integer field: 0.25 is stored as
    // 0x3FD0000000000000, not as a rounded number.
    EXPECT_EQ(main->GetToken(5, 0).m_Int, std::bit_cast<int64_t>(0.25));
    EXPECT_EQ(runtime.kiv.FindBuiltinDefinition(u"print")->m_RelatedIndex, 7);
    EXPECT_EQ(runtime.kiv.FindBuiltinDefinition(u"msg")->m_BuiltinType, 3);

    // The variables were initialised from the new program.
    EXPECT_EQ(runtime.kiv.GetExternTable().Find(u"player")->m_Value.ToStr(), u"名前");
    EXPECT_EQ(runtime.kiv.GetExternTable().Find(u"cleared")->m_Value.GetArraySize(), 2);
    EXPECT_EQ(runtime.worker.GetGlobalTable().Find(u"flags")->m_Value.GetArraySize(), 8);
    EXPECT_EQ(runtime.worker.FindScriptEntity(u"main")->GetStaticTable().Find(u"counter")->m_Value.ToInt64(),
              3);
    EXPECT_EQ(runtime.worker.GetScriptEntities().size(), 2u);

    ASSERT_TRUE(runtime.worker.Start(u"sub_entry"));
    EXPECT_TRUE(runtime.worker.Jump(u"@again"));
    EXPECT_EQ(runtime.worker.GetExecStack().back().m_Position.m_ScriptName, u"sub");
    EXPECT_EQ(runtime.worker.GetLine(), 0);
}

TEST(GxKivImageTest, AnyVersionIsAccepted) {
    GxKiv original;
    GxTestBuildSampleProgram(original);
    // Takes both ends of the 32-bit range and an ordinary number between them.
    for (uint32_t version : {0u, 1u, 0xFFFFFFFFu}) {
        for (GxTestContentWriter form : kImageForms) {
            ImageRuntime runtime;
            EXPECT_TRUE(runtime.Load(GxTestSaveKivImage(original, form, version))) << version;
        }
    }
}

// A runtime that already holds the sample program, to show what a refused
// image leaves in place.
struct LoadedRuntime : ImageRuntime {
    // Starts the worker too, so a test can tell a refused image, which leaves it running, from a
    // failed load, which stops it. A constructor cannot use ASSERT_TRUE, which returns from the
    // function, hence EXPECT_TRUE.
    LoadedRuntime() {
        GxKiv original;
        GxTestBuildSampleProgram(original);
        EXPECT_TRUE(Load(GxTestSaveKivImage(original, GxTestContentWriter::Binary)));
        EXPECT_TRUE(worker.Start(u"start"));
    }
};

TEST(GxKivImageTest, RefusedFilesChangeNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<GxWStringView> messages;
    };
    GxKiv other;
    // Has a script name the sample lacks, so finding "other" afterwards would show that content of
    // a refused image got in.
    GxTestKivScriptBuilder(other, u"other").Label(u"x");
    std::string wrongMagic = GxTestSaveKivImage(other, GxTestContentWriter::Binary);
    // The first letter stays as it was in all three altered magics, so a reader is still chosen
    // and the header check is what refuses them.
    wrongMagic[3] = 'X';  // "BKIX"
    std::string textMagic = GxTestSaveKivImage(other, GxTestContentWriter::Text);
    textMagic.replace(0, 4, "TVIK");
    std::string compressedMagic = GxTestSaveKivImage(other, GxTestContentWriter::Compressed);
    compressedMagic[1] = 'X';  // "ZXIV"
    const Case cases[] = {
        {"an empty file", "", {}},
        {"lower-case form letter", "bKIV" + std::string(40, '\0'), {kOldVersion, kDeleteModlist}},
        {"unknown form letter", "XKIV\t1\n", {kOldVersion, kDeleteModlist}},
        {"binary magic", wrongMagic, {kBadHeader}},
        {"text magic", textMagic, {kBadHeader}},
        {"compressed magic", compressedMagic, {kBadHeader}},
        {"a header cut short", "BKI", {kBadHeader}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadedRuntime runtime;
        GxTestLogCapture log;
        EXPECT_FALSE(runtime.Load(c.bytes));
        // The stream reader may name its own failure first; the load's
        // messages close the report.
        const std::vector<GxWString>& errors = log.Errors();
        // Also protects the index below: with fewer errors than expected messages, the unsigned
        // subtraction would wrap round.
        ASSERT_GE(errors.size(), c.messages.size());
        // With no expected messages the loop below compares nothing, so silence needs its own
        // check.
        if (c.messages.empty()) {
            EXPECT_TRUE(errors.empty());
        }
        for (size_t i = 0; i < c.messages.size(); ++i) {
            // Compares the tail of the log: with 3 errors and 2 expected messages, i = 0 looks at
            // errors[1] and i = 1 at errors[2].
            EXPECT_EQ(errors[errors.size() - c.messages.size() + i], c.messages[i]);
        }
        EXPECT_NE(runtime.kiv.FindScript(u"main"), nullptr);
        EXPECT_EQ(runtime.kiv.FindScript(u"other"), nullptr);
        EXPECT_TRUE(runtime.worker.IsRunning());
        EXPECT_EQ(runtime.worker.GetScriptEntities().size(), 2u);
    }
}

// The end marker must be exactly "END_MARKER".
TEST(GxKivImageTest, AWrongEndMarkerKeepsTheProgramButFailsTheLoad) {
    GxKiv original;
    // The EXTERN variable is there to show later whether initialisation ran: its definition is
    // read, but it must not reach the extern table.
    GxTestKivScriptBuilder(original, u"s").Label(u"go").Variable(u"e", GxKivScope::ExternInGame, Int(1));
    const std::string good = GxTestSaveKivImage(original, GxTestContentWriter::Text);
    // The number 10 is the length of the marker text. The altered lines below give 11, 9 and 10
    // for their own texts, so the stream stays well formed and only the comparison of the marker
    // can fail.
    const std::string endLine = "1a\tEND_MARKER\t10\t\"END_MARKER\"\n";
    ASSERT_TRUE(good.ends_with(endLine));
    const std::string body = good.substr(0, good.size() - endLine.size());
    for (const char* marker : {"11\t\"END_MARKERS\"", "9\t\"END_MARKE\"", "10\t\"end_marker\""}) {
        SCOPED_TRACE(marker);
        LoadedRuntime runtime;
        GxTestLogCapture log;
        EXPECT_FALSE(runtime.Load(body + "1a\tEND_MARKER\t" + marker + "\n"));
        EXPECT_TRUE(log.HasError(kUnreadable));
        // What was read stays; the variables were not initialised from it.
        EXPECT_NE(runtime.kiv.FindLabel(u"go"), nullptr);
        EXPECT_EQ(runtime.kiv.FindScript(u"main"), nullptr);
        EXPECT_EQ(runtime.kiv.GetExternTable().Find(u"e"), nullptr);
        // Nothing may point into the scripts that the load dropped: the
        // worker has stopped and lost its entities.
        EXPECT_FALSE(runtime.worker.IsRunning());
        EXPECT_TRUE(runtime.worker.GetScriptEntities().empty());
        // The label was read and stays, so Start finds it, but no entity exists for its script
        // because initialisation was skipped.
        EXPECT_TRUE(runtime.worker.Start(u"go"));
        EXPECT_EQ(runtime.worker.GetCurrentEntity(), nullptr);
    }
    // The same body with the proper end line loads, which leaves the marker as the only cause of
    // the failures above.
    ImageRuntime runtime;
    EXPECT_TRUE(runtime.Load(body + endLine));
}

TEST(GxKivImageTest, TheHandWrittenImageLoadsAndSavesByteForByte) {
    const std::string image = GxTestReadSmallKivImage();
    // Stops here if the fixture could not be read, before an empty image causes misleading
    // failures.
    ASSERT_FALSE(image.empty());
    ImageRuntime runtime;
    GxTestLogCapture log;
    ASSERT_TRUE(runtime.Load(image));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(GxTestSaveKivImage(runtime.kiv, GxTestContentWriter::Text), image);

    const GxKiv& kiv = runtime.kiv;
    ASSERT_EQ(kiv.GetLabels().size(), 2u);
    EXPECT_EQ(kiv.FindLabel(u"routine")->m_Position.m_ScriptName, u"routine");
    const GxKivScript* main = kiv.FindScript(u"main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(kiv.FindLabelInScript(u"@end", main)->m_Position.m_Line, 5);
    EXPECT_EQ(main->GetLineCount(), 6);
    // A line without tokens is still stored; dropping it would shift the numbers that labels and
    // jumps refer to.
    EXPECT_EQ(main->GetTokenCount(2), 0);
    EXPECT_EQ(main->GetToken(4, 0).m_Int, 2);
    EXPECT_EQ(main->GetToken(4, 2).GetStr(), u"こんにちは");
    EXPECT_TRUE(main->GetToken(4, 4).IsKind(GxKivTokenKind::Semicolon));
    const GxKivScript* routine = kiv.FindScript(u"routine");
    ASSERT_NE(routine, nullptr);
    EXPECT_EQ(routine->GetToken(1, 0).GetJumpPos(1), GxKivRunPos(1, 1));
    // A negative number has to survive the text form with its sign.
    EXPECT_EQ(routine->GetToken(1, 2).m_Int, -7);
    EXPECT_EQ(kiv.FindBuiltinDefinition(u"print")->m_BuiltinIndex, 2);

    EXPECT_EQ(kiv.GetExternTable().Find(u"cleared")->m_Value.ToInt64(), 0);
    EXPECT_EQ(runtime.worker.GetGlobalTable().Find(u"hero")->m_Value.ToStr(), u"主人公");
    const GxKivVariableSet* count = runtime.worker.FindScriptEntity(u"main")->GetStaticTable().Find(u"count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->m_Value.GetArraySize(), 3);
}

TEST(GxKivImageTest, TheHostLoadsTheImageFromTheGameFolder) {
    GxTestTempFolder game;
    // The image path is relative, so the temporary folder has to be the working folder.
    GxTestWorkingFolder inGame(game.Native());
    {
        ImageRuntime runtime;
        GxTestLogCapture log;
        EXPECT_FALSE(GxKivLoadBinCode(runtime.kiv, runtime.worker));
        EXPECT_FALSE(log.Errors().empty());  // the file layer names the missing file
    }
    std::filesystem::create_directories(game.Native() / "bincode");
    // An empty or cut image: the report names the file, not only what was wrong in it.
    const std::string image = GxTestReadSmallKivImage();
    // Covers no bytes, the first 40 bytes and half the image. For the empty file GxKivLoadImage
    // itself prints nothing, so the message naming the file has to come from GxKivLoadBinCode.
    for (const std::string& cut : {std::string(), image.substr(0, 40), image.substr(0, image.size() / 2)}) {
        SCOPED_TRACE(cut.size());
        game.WriteFile("bincode/kivcode.qvb", cut);
        ImageRuntime runtime;
        GxTestLogCapture log;
        EXPECT_FALSE(GxKivLoadBinCode(runtime.kiv, runtime.worker));
        EXPECT_TRUE(log.HasError(u"(File:bincode/kivcode.qvb)"));
    }
    // Replaces the last cut file at the same path with the whole image, so only the content
    // differs from the failures above.
    game.WriteFile("bincode/kivcode.qvb", image);
    ImageRuntime runtime;
    ASSERT_TRUE(GxKivLoadBinCode(runtime.kiv, runtime.worker));
    EXPECT_TRUE(runtime.worker.Start(u"start"));
}

// The compiler may write labels in any order and a name twice: the first of a
// name stays, and saving writes them sorted.
TEST(GxKivImageTest, LabelsLoadInAnyOrderAndSaveSorted) {
    auto label = [](const char16_t* name, int32_t line) {
        GxKivLabelDefinition l;
        l.m_Name = name;
        l.m_Position.m_Line = line;
        l.m_Position.m_Pos = 0;
        l.m_Position.m_ScriptName = u"s";
        return l;
    };
    for (GxTestContentWriter form : kImageForms) {
        SCOPED_TRACE(GxTestContentWriterName(form));
        const std::string image = GxTestWriteKivImage(form, [&](GxContentWriterBase& w) {
            // The count covers all four entries written, the repeated "zeta" included; three
            // labels remain after loading.
            w.ListBegin("m_pLabelDefine", "", 4);
            for (const GxKivLabelDefinition& l :
                 {label(u"zeta", 1), label(u"alpha", 2), label(u"zeta", 3), label(u"Beta", 4)}) {
                l.Save(w);
            }
            w.ListEnd();
            // The other lists must be present even when empty, in the order GxKiv::SyncFields
            // reads them, or the load would fail before the labels could be checked.
            for (const char* key : {"m_VariableDefine", "m_BuiltinDefine", "m_pScriptDefine"}) {
                w.ListBegin(key, "", 0);
                w.ListEnd();
            }
            w.WriteString("END_MARKER", GxWString(u"END_MARKER"));
        });
        ImageRuntime runtime;
        ASSERT_TRUE(runtime.Load(image));
        EXPECT_EQ(runtime.kiv.FindLabel(u"zeta")->m_Position.m_Line, 1);
        std::u16string order;
        for (const auto& [name, l] : runtime.kiv.GetLabels()) order += name + u" ";
        EXPECT_EQ(order, u"Beta alpha zeta ");  // code-unit order: capitals first
        const std::string saved = GxTestSaveKivImage(runtime.kiv, GxTestContentWriter::Text);
        // The quotes in the search text keep it from matching a name inside a longer word.
        EXPECT_LT(saved.find("\"Beta\""), saved.find("\"alpha\""));
        EXPECT_LT(saved.find("\"alpha\""), saved.find("\"zeta\""));
    }
}

// Damaged images of every form: each load fails (or, for a change that keeps
// the stream well formed, succeeds) without crashing, and stays quick however
// large the counts it reads.
TEST(GxKivImageTest, DamagedImagesFailSafely) {
    GxKiv original;
    GxTestBuildSampleProgram(original);
    for (GxTestContentWriter form : kImageForms) {
        SCOPED_TRACE(GxTestContentWriterName(form));
        const std::string image = GxTestSaveKivImage(original, form);
        GxTestLogCapture log;
        // The step grows with the image, which keeps the number of loads below a hundred: for 1000
        // bytes it is 11, giving 91 cuts.
        for (size_t size = 1; size < image.size(); size += 1 + image.size() / 97) {
            ImageRuntime runtime;
            // No cut can load, because the end marker is the last thing in the image.
            EXPECT_FALSE(runtime.Load(image.substr(0, size))) << "cut to " << size;
        }
        // Starts at byte 20, so the four letters of the magic stay intact and the damage lies
        // further in.
        for (size_t at = 20; at < image.size(); at += 1 + image.size() / 89) {
            std::string damaged = image;
            // The mask is not zero, so the byte always changes. The result of the load is left
            // unchecked because a changed letter inside a text can still give a valid image.
            damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
            ImageRuntime runtime;
            runtime.Load(damaged);
        }
    }
}

// Each stream announces a huge list and then ends. A loader that reserved space by the count would
// ask for room for 4294967295 labels in the first case; reading entry by entry stops at the end of
// the data instead.
TEST(GxKivImageTest, CountsBeyondTheDataAllocateNothing) {
    using Write = std::function<void(GxContentWriterBase&)>;
    auto emptyList = [](GxContentWriterBase& w, const char* key) {
        w.ListBegin(key, "", 0);
        w.ListEnd();
    };
    const std::pair<const char*, Write> cases[] = {
        {"labels", [](GxContentWriterBase& w) { w.ListBegin("m_pLabelDefine", "", 0xFFFFFFFFu); }},
        {"scripts",
         [&](GxContentWriterBase& w) {
             // These empty lists come before the scripts in the layout, so the reader has to get
             // through them to reach the large count.
             for (const char* key : {"m_pLabelDefine", "m_VariableDefine", "m_BuiltinDefine"})
                 emptyList(w, key);
             w.ListBegin("m_pScriptDefine", "", 0x7FFFFFFFu);
         }},
        {"lines and tokens",
         [&](GxContentWriterBase& w) {
             for (const char* key : {"m_pLabelDefine", "m_VariableDefine", "m_BuiltinDefine"})
                 emptyList(w, key);
             // One real script is opened so that reading gets down to its lines, and the first
             // line then announces a huge token list of its own.
             w.ListBegin("m_pScriptDefine", "", 1);
             w.WriteString("m_ScriptName", GxWString(u"s"));
             emptyList(w, "m_pLabelDefine");
             emptyList(w, "m_VariableDefine");
             w.ListBegin("m_Lines", "", 0xFFFFFFF0u);
             w.ListBegin("m_Tokens", "", 0xFFFFFFF0u);
         }},
    };
    for (GxTestContentWriter form : kImageForms) {
        for (const auto& [what, write] : cases) {
            SCOPED_TRACE(std::string(GxTestContentWriterName(form)) + ", " + what);
            const std::string image = GxTestWriteKivImage(form, write);
            ImageRuntime runtime;
            GxTestLogCapture log;
            EXPECT_FALSE(runtime.Load(image));
            // This message comes only after the header was accepted, so it shows that the load got
            // as far as the content.
            EXPECT_TRUE(log.HasError(kUnreadable));
        }
    }
}

}  // namespace
