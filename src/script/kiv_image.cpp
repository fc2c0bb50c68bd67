/*
 * Describes the layout of the compiled script image once per record and uses that description both
 * to write and to read it. Save and Load wrap a content writer or reader in a sync object and hand
 * it to the record's SyncFields, which goes on to the nested records, from the whole program down
 * to tokens. To load a file, GxKivLoadBinCode fetches the bytes, GxKivLoadImage picks a reader and
 * checks the header, and then GxKiv::Load replaces the program. Variables are initialised last,
 * after a complete load.
 */
#include "script/kiv_image.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "foundation/content_binary.h"
#include "foundation/content_compressed.h"
#include "foundation/content_sync.h"
#include "foundation/content_text.h"
#include "foundation/file_load.h"
#include "foundation/log.h"
#include "script/kiv.h"
#include "script/program_definitions.h"
#include "script/script_lines.h"
#include "script/script_pos.h"
#include "script/variable_definition.h"
#include "script/worker.h"

namespace {

// Closes the image, so a stream that was cut earlier cannot pass the check in GxKiv::SyncFields.
constexpr const char16_t* kEndMarker = u"END_MARKER";

// Save and Load of a record whose members SyncFields lists.
template <typename Record>
bool SaveBySync(const Record& record, GxContentWriterBase& writer) {
    GxContentSyncWriter sync(writer);
    // The record is const here, so SyncFields is instantiated with a const Self; LoadBySync
    // instantiates the same body with a mutable one.
    return Record::SyncFields(sync, record);
}

template <typename Record>
bool LoadBySync(Record& record, GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    return Record::SyncFields(sync, record);
}

// Labels are kept by name: they are written in name order whatever order the
// compiler wrote, and the first label of a name wins when read.
template <typename Sync, typename Labels>
void SyncLabels(Sync& sync, Labels& labels) {
    // The branch is chosen at compile time because the insert of the reading side cannot work on
    // the const map of a save.
    if constexpr (Sync::kWriting) {
        sync.List("m_pLabelDefine", "", GxContentMapValues(labels),
                  [&](const GxKivLabelDefinition& label) { GxKivLabelDefinition::SyncFields(sync, label); });
    } else {
        // Reads each label into a fresh local, so no field of the previous label carries over, and
        // then offers it to the map, which ignores a name it already has.
        sync.ListEach("m_pLabelDefine", [&] {
            GxKivLabelDefinition label;
            GxKivLabelDefinition::SyncFields(sync, label);
            GxKivInsertLabel(labels, label);
        });
    }
}

template <typename Sync, typename Records>
void SyncRecords(Sync& sync, const char* key, Records& records) {
    using Record = typename std::remove_const_t<Records>::value_type;
    sync.List(key, "", records, [&](auto& record) { Record::SyncFields(sync, record); });
}

}  // namespace

// ---- Positions and definitions

template <typename Sync, typename Self>
bool GxKivScriptPos::SyncFields(Sync& sync, Self& self) {
    // Passes only the GxKivRunPos part, const when writing, so the sync object handles it as a
    // plain run position; the script name follows as a field of its own.
    sync.Record(static_cast<std::conditional_t<Sync::kWriting, const GxKivRunPos&, GxKivRunPos&>>(self));
    sync.Value("m_ScriptName", self.m_ScriptName);
    return sync.Ok();
}

bool GxKivScriptPos::Save(GxContentWriterBase& writer) const {
    return SaveBySync(*this, writer);
}

bool GxKivScriptPos::Load(GxContentReaderBase& reader) {
    Reset();
    return LoadBySync(*this, reader);
}

// The order of these calls is the layout of the record, for reading and writing alike. The
// position is nested through its SyncFields, so it shares this sync object and its error state.
template <typename Sync, typename Self>
bool GxKivLabelDefinition::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Name", self.m_Name);
    GxKivScriptPos::SyncFields(sync, self.m_Position);
    sync.Value("m_Scope", self.m_Scope);
    return sync.Ok();
}

bool GxKivLabelDefinition::Save(GxContentWriterBase& writer) const {
    return SaveBySync(*this, writer);
}
bool GxKivLabelDefinition::Load(GxContentReaderBase& reader) {
    return LoadBySync(*this, reader);
}

template <typename Sync, typename Self>
bool GxKivVariableDefinition::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Name", self.m_Name);
    sync.Value("m_ArraySize", self.m_ArraySize);
    sync.Value("m_Scope", self.m_Scope);
    sync.Record(self.m_Value);
    sync.Value("m_ScriptName", self.m_ScriptName);
    sync.Value("m_Line", self.m_Line);
    return sync.Ok();
}

bool GxKivVariableDefinition::Save(GxContentWriterBase& writer) const {
    return SaveBySync(*this, writer);
}
bool GxKivVariableDefinition::Load(GxContentReaderBase& reader) {
    return LoadBySync(*this, reader);
}

template <typename Sync, typename Self>
bool GxKivBuiltinDefinition::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_Name", self.m_Name);
    sync.Value("m_BuiltinIndex", self.m_BuiltinIndex);
    sync.Value("m_RelatedIndex", self.m_RelatedIndex);
    sync.Value("m_BuiltinType", self.m_BuiltinType);
    return sync.Ok();
}

bool GxKivBuiltinDefinition::Save(GxContentWriterBase& writer) const {
    return SaveBySync(*this, writer);
}
bool GxKivBuiltinDefinition::Load(GxContentReaderBase& reader) {
    return LoadBySync(*this, reader);
}

// ---- Scripts

template <typename Sync, typename Self>
bool GxKivScriptStep::SyncFields(Sync& sync, Self& self) {
    sync.List("m_Tokens", "", self.m_Tokens, [&](auto& token) { sync.Record(token); });
    return sync.Ok();
}

bool GxKivScriptStep::Save(GxContentWriterBase& writer) const {
    return SaveBySync(*this, writer);
}
bool GxKivScriptStep::Load(GxContentReaderBase& reader) {
    return LoadBySync(*this, reader);
}

// A script carries its own labels and variable definitions ahead of its lines, and
// GxKivScriptStep::SyncFields then reads or writes the tokens of each line.
template <typename Sync, typename Self>
bool GxKivScript::SyncFields(Sync& sync, Self& self) {
    sync.Value("m_ScriptName", self.m_ScriptName);
    SyncLabels(sync, self.m_LabelDefine);
    SyncRecords(sync, "m_VariableDefine", self.m_VariableDefine);
    SyncRecords(sync, "m_Lines", self.m_Lines.Vector());
    return sync.Ok();
}

bool GxKivScript::Save(GxContentWriterBase& writer) const {
    return SaveBySync(*this, writer);
}

// Starts from an empty script because SyncLabels only adds: a label left from earlier content
// would win over a new one of the same name.
bool GxKivScript::Load(GxContentReaderBase& reader) {
    *this = GxKivScript();
    return LoadBySync(*this, reader);
}

// ---- The program

template <typename Sync, typename Self>
bool GxKiv::SyncFields(Sync& sync, Self& self) {
    SyncLabels(sync, self.m_LabelDefine);
    SyncRecords(sync, "m_VariableDefine", self.m_VariableDefine);
    SyncRecords(sync, "m_BuiltinDefine", self.m_BuiltinDefine);
    // Scripts are kept in a map like the labels, so saving walks its values, while loading builds
    // each script in full before AddScript takes it over.
    if constexpr (Sync::kWriting) {
        sync.List("m_pScriptDefine", "", GxContentMapValues(self.m_ScriptDefine),
                  [&](const GxKivScript& script) { GxKivScript::SyncFields(sync, script); });
    } else {
        sync.ListEach("m_pScriptDefine", [&] {
            GxKivScript script;
            GxKivScript::SyncFields(sync, script);
            self.AddScript(std::move(script));  // the first script of a name wins
        });
    }
    // When writing, this value goes out and the check below holds trivially. When reading, the
    // variable is overwritten by the stream, and any other text makes Ok() false, so the load
    // fails even though all the lists were read.
    GxWString marker = kEndMarker;
    sync.Value("END_MARKER", marker);
    sync.Note(marker == kEndMarker);
    return sync.Ok();
}

bool GxKiv::Save(GxContentWriterBase& writer) const {
    return SaveBySync(*this, writer);
}

bool GxKiv::Load(GxContentReaderBase& reader) {
    // Drops the old program before the first read, so a load that fails later cannot bring it
    // back.
    Clear();
    return LoadBySync(*this, reader);
}

// ---- Loading the image file

namespace {

// The first byte only selects the reader; the whole magic is compared later by ReadHeader. "BKIX"
// therefore gets the binary reader and fails on its header, while "XKIV" gets no reader at all.
// The magic is set only together with a reader.
std::unique_ptr<GxContentReaderBase> MakeImageReader(const GxBinBuffer& image, const char** magic) {
    switch (image.GetFirstByte()) {
        case 'T':
            *magic = kGxKivTextMagic;
            return std::make_unique<GxContentTextReader>(image, true);
        case 'B':
            *magic = kGxKivBinaryMagic;
            return std::make_unique<GxContentBinaryReader>(image, true);
        case 'Z':
            *magic = kGxKivCompressedMagic;
            return std::make_unique<GxContentCompressedBinaryReader>(image, true);
        default:
            return nullptr;
    }
}

}  // namespace

bool GxKivLoadImage(GxKiv& kiv, GxKivWorker& worker, const GxBinBuffer& image) {
    // Must come before the first byte is looked at. Nothing is printed here; GxKivLoadBinCode adds
    // a message with the file name.
    if (image.GetSize() == 0) return false;
    const char* magic = nullptr;
    std::unique_ptr<GxContentReaderBase> reader = MakeImageReader(image, &magic);
    if (!reader) {
        GxPrintError(
            u"BINCODEが古いバージョンです。新しいバージョンのスクリプトコンパイラを使用してください\n");
        GxPrintError(u"それでもうまく動かないときはbincodeの中の modlist.dat を削除してみてください\n");
        return false;
    }
    // Filled in by ReadHeader and not compared with anything, so the version does not decide
    // whether an image loads.
    uint32_t version = 0;
    if (!reader->ReadHeader(magic, &version)) {
        GxPrintError(
            u"BINCODEのヘッダが異なります。新しいバージョンのスクリプトコンパイラを使用してください\n");
        return false;
    }
    // Up to this call every failure leaves the interpreter and the worker as they were; from here
    // on the old program is lost.
    const bool loaded = kiv.Load(*reader);
    reader.reset();
    if (!loaded) {
        // The old program is gone: entities and frames must not keep pointing
        // at its scripts.
        worker.ClearStacks();
        worker.DropScriptEntities();
        GxPrintError(u"スクリプトが正しく読み込めませんでした\n");
        return false;
    }
    // Reached only with a complete program, since both calls build variables from the definitions
    // just loaded.
    kiv.InitExternVariables();
    worker.InitVariables();
    return true;
}

bool GxKivLoadBinCode(GxKiv& kiv, GxKivWorker& worker) {
    GxBinBuffer image;
    if (!GxLoadFile(image, kGxKivImagePath, false, false)) return false;
    if (GxKivLoadImage(kiv, worker, image)) return true;
    // The messages above say what was wrong, not with which file.
    GxPrintError(u"GxKivLoadBinCode/読み込めませんでした。ファイルが壊れている可能性があります (File:%s)\n",
                 kGxKivImagePath);
    return false;
}
