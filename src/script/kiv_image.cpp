#include "script/kiv_image.h"

#include <memory>
#include <utility>

#include "foundation/content_binary.h"
#include "foundation/content_compressed.h"
#include "foundation/content_text.h"
#include "foundation/file_load.h"
#include "foundation/log.h"
#include "script/kiv.h"
#include "script/kiv_stream_internal.h"
#include "script/program_definitions.h"
#include "script/script_lines.h"
#include "script/script_pos.h"
#include "script/variable_definition.h"
#include "script/worker.h"

namespace {

constexpr const char16_t* kEndMarker = u"END_MARKER";

bool WriteOk(const GxContentWriterBase& writer, bool ok) {
    return ok && writer.GetErrorCount() == 0;
}

}  // namespace

// ---- Positions and definitions

bool GxKivScriptPos::Save(GxContentWriterBase& writer) const {
    bool ok = GxKivRunPos::Save(writer);
    ok = writer.WriteString("m_ScriptName", m_ScriptName) && ok;
    return WriteOk(writer, ok);
}

bool GxKivScriptPos::Load(GxContentReaderBase& reader) {
    Reset();
    const int32_t errorsBefore = reader.GetErrorCount();
    GxKivRunPos::Load(reader);
    reader.ReadString("m_ScriptName", m_ScriptName);
    return reader.GetErrorCount() == errorsBefore;
}

bool GxKivLabelDefinition::Save(GxContentWriterBase& writer) const {
    bool ok = writer.WriteString("m_Name", m_Name);
    ok = m_Position.Save(writer) && ok;
    ok = writer.WriteS32("m_Scope", m_Scope) && ok;
    return WriteOk(writer, ok);
}

bool GxKivLabelDefinition::Load(GxContentReaderBase& reader) {
    const int32_t errorsBefore = reader.GetErrorCount();
    reader.ReadString("m_Name", m_Name);
    m_Position.Load(reader);
    reader.ReadS32("m_Scope", &m_Scope);
    return reader.GetErrorCount() == errorsBefore;
}

bool GxKivVariableDefinition::Save(GxContentWriterBase& writer) const {
    bool ok = writer.WriteString("m_Name", m_Name);
    ok = writer.WriteS32("m_ArraySize", m_ArraySize) && ok;
    ok = writer.WriteS32("m_Scope", m_Scope) && ok;
    ok = m_Value.Save(writer) && ok;
    ok = writer.WriteString("m_ScriptName", m_ScriptName) && ok;
    ok = writer.WriteS32("m_Line", m_Line) && ok;
    return WriteOk(writer, ok);
}

bool GxKivVariableDefinition::Load(GxContentReaderBase& reader) {
    const int32_t errorsBefore = reader.GetErrorCount();
    reader.ReadString("m_Name", m_Name);
    reader.ReadS32("m_ArraySize", &m_ArraySize);
    reader.ReadS32("m_Scope", &m_Scope);
    m_Value.Load(reader);
    reader.ReadString("m_ScriptName", m_ScriptName);
    reader.ReadS32("m_Line", &m_Line);
    return reader.GetErrorCount() == errorsBefore;
}

bool GxKivBuiltinDefinition::Save(GxContentWriterBase& writer) const {
    bool ok = writer.WriteString("m_Name", m_Name);
    ok = writer.WriteS32("m_BuiltinIndex", m_BuiltinIndex) && ok;
    ok = writer.WriteS32("m_RelatedIndex", m_RelatedIndex) && ok;
    ok = writer.WriteS32("m_BuiltinType", m_BuiltinType) && ok;
    return WriteOk(writer, ok);
}

bool GxKivBuiltinDefinition::Load(GxContentReaderBase& reader) {
    const int32_t errorsBefore = reader.GetErrorCount();
    reader.ReadString("m_Name", m_Name);
    reader.ReadS32("m_BuiltinIndex", &m_BuiltinIndex);
    reader.ReadS32("m_RelatedIndex", &m_RelatedIndex);
    reader.ReadS32("m_BuiltinType", &m_BuiltinType);
    return reader.GetErrorCount() == errorsBefore;
}

// ---- Scripts

bool GxKivScriptStep::Save(GxContentWriterBase& writer) const {
    return WriteOk(writer, GxKivWriteList(writer, "m_Tokens", m_Tokens,
                                          [&](const GxKivToken& token) { return token.Save(writer); }));
}

bool GxKivScriptStep::Load(GxContentReaderBase& reader) {
    const int32_t errorsBefore = reader.GetErrorCount();
    m_Tokens.clear();
    GxKivReadList(reader, "m_Tokens", [&] { m_Tokens.emplace_back().Load(reader); });
    return reader.GetErrorCount() == errorsBefore;
}

namespace {

template <typename Map>
bool WriteLabels(GxContentWriterBase& writer, const Map& labels) {
    // Maps iterate in name order, so the saved list is sorted whatever order
    // the compiler wrote.
    return GxKivWriteList(writer, "m_pLabelDefine", labels,
                          [&](const auto& entry) { return entry.second.Save(writer); });
}

void ReadLabels(GxContentReaderBase& reader, GxKivLabelMap& labels) {
    GxKivReadList(reader, "m_pLabelDefine", [&] {
        GxKivLabelDefinition label;
        label.Load(reader);
        GxKivInsertLabel(labels, label);
    });
}

template <typename Record>
bool WriteRecords(GxContentWriterBase& writer, const char* key, const std::vector<Record>& records) {
    return GxKivWriteList(writer, key, records, [&](const Record& record) { return record.Save(writer); });
}

template <typename Record>
void ReadRecords(GxContentReaderBase& reader, const char* key, std::vector<Record>& records) {
    GxKivReadList(reader, key, [&] { records.emplace_back().Load(reader); });
}

}  // namespace

bool GxKivScript::Save(GxContentWriterBase& writer) const {
    bool ok = writer.WriteString("m_ScriptName", m_ScriptName);
    ok = WriteLabels(writer, m_LabelDefine) && ok;
    ok = WriteRecords(writer, "m_VariableDefine", m_VariableDefine) && ok;
    ok = WriteRecords(writer, "m_Lines", m_Lines) && ok;
    return WriteOk(writer, ok);
}

bool GxKivScript::Load(GxContentReaderBase& reader) {
    *this = GxKivScript();
    const int32_t errorsBefore = reader.GetErrorCount();
    reader.ReadString("m_ScriptName", m_ScriptName);
    ReadLabels(reader, m_LabelDefine);
    ReadRecords(reader, "m_VariableDefine", m_VariableDefine);
    ReadRecords(reader, "m_Lines", m_Lines);
    return reader.GetErrorCount() == errorsBefore;
}

// ---- The program

bool GxKiv::Save(GxContentWriterBase& writer) const {
    bool ok = WriteLabels(writer, m_LabelDefine);
    ok = WriteRecords(writer, "m_VariableDefine", m_VariableDefine) && ok;
    ok = WriteRecords(writer, "m_BuiltinDefine", m_BuiltinDefine) && ok;
    ok = GxKivWriteList(writer, "m_pScriptDefine", m_ScriptDefine,
                        [&](const auto& entry) { return entry.second.Save(writer); }) &&
         ok;
    ok = writer.WriteString("END_MARKER", kEndMarker) && ok;
    return WriteOk(writer, ok);
}

bool GxKiv::Load(GxContentReaderBase& reader) {
    Clear();
    ReadLabels(reader, m_LabelDefine);
    ReadRecords(reader, "m_VariableDefine", m_VariableDefine);
    ReadRecords(reader, "m_BuiltinDefine", m_BuiltinDefine);
    GxKivReadList(reader, "m_pScriptDefine", [&] {
        GxKivScript script;
        script.Load(reader);
        AddScript(std::move(script));  // the first script of a name wins
    });
    const GxWString marker = reader.GetString("END_MARKER");
    return marker == kEndMarker && reader.GetErrorCount() == 0;
}

// ---- Loading the image file

namespace {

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
    if (image.GetSize() == 0) return false;
    const char* magic = nullptr;
    std::unique_ptr<GxContentReaderBase> reader = MakeImageReader(image, &magic);
    if (!reader) {
        GxPrintError(
            u"BINCODEが古いバージョンです。新しいバージョンのスクリプトコンパイラを使用してください\n");
        GxPrintError(u"それでもうまく動かないときはbincodeの中の modlist.dat を削除してみてください\n");
        return false;
    }
    uint32_t version = 0;
    if (!reader->ReadHeader(magic, &version)) {
        GxPrintError(
            u"BINCODEのヘッダが異なります。新しいバージョンのスクリプトコンパイラを使用してください\n");
        return false;
    }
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
    kiv.InitExternVariables();
    worker.InitVariables();
    return true;
}

bool GxKivLoadBinCode(GxKiv& kiv, GxKivWorker& worker) {
    GxBinBuffer image;
    if (!GxLoadFile(image, kGxKivImagePath, false, false)) return false;
    return GxKivLoadImage(kiv, worker, image);
}
