// Saving and restoring a worker's running state: its exec stack with every
// frame's position, LOCAL variables and half-run opcode list, its value stack
// and its return value. A game saved in the middle of a statement resumes
// exactly there.
#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "script/exec_stack.h"
#include "script/kiv_stream_internal.h"
#include "script/worker.h"

namespace {

constexpr int32_t kAllVariables = static_cast<int32_t>(GxKivSaveKind::All);

bool WriteValues(GxContentWriterBase& writer, const char* key, const std::vector<GxKivVariable>& values) {
    return GxKivWriteList(writer, key, values,
                          [&](const GxKivVariable& value) { return value.Save(writer); });
}

bool ReadValues(GxContentReaderBase& reader, const char* key, std::vector<GxKivVariable>& values) {
    return GxKivReadList(reader, key, [&] { values.emplace_back().Load(reader); });
}

}  // namespace

bool GxKivExecStackElement::Save(GxContentWriterBase& writer) const {
    bool ok = writer.WriteS32("m_BlockType", m_BlockType);
    ok = m_Position.Save(writer) && ok;
    ok = m_LocalTable.Save(writer, kAllVariables) && ok;
    ok = WriteValues(writer, "m_OpcodeList", m_OpcodeList) && ok;
    ok = writer.WriteS32("m_OpcodePos", m_OpcodePos) && ok;
    return ok && writer.GetErrorCount() == 0;
}

bool GxKivExecStackElement::Load(GxContentReaderBase& reader, GxKivWorker& worker) {
    const int32_t errorsBefore = reader.GetErrorCount();
    reader.ReadS32("m_BlockType", &m_BlockType);
    m_Position.Load(reader);
    m_Position.m_Entity = worker.FindScriptEntity(m_Position.m_ScriptName);
    bool ok = m_LocalTable.Load(reader, kAllVariables);
    ResetOpcodes();
    ok = ReadValues(reader, "m_OpcodeList", m_OpcodeList) && ok;
    reader.ReadS32("m_OpcodePos", &m_OpcodePos);
    return ok && reader.GetErrorCount() == errorsBefore;
}

bool GxKivWorker::SaveState(GxContentWriterBase& writer) const {
    bool ok = writer.WriteString("m_Name", m_Name);
    ok = GxKivWriteList(writer, "m_ExecStack", m_ExecStack,
                        [&](const GxKivExecStackElement& element) { return element.Save(writer); }) &&
         ok;
    ok = WriteValues(writer, "m_ValueStack", m_ValueStack) && ok;
    ok = m_ReturnValue.Save(writer) && ok;
    return ok && writer.GetErrorCount() == 0;
}

bool GxKivWorker::LoadState(GxContentReaderBase& reader) {
    const int32_t errorsBefore = reader.GetErrorCount();
    reader.ReadString("m_Name", m_Name);
    m_ExecStack.clear();
    bool framesOk = true;
    const bool listOk = GxKivReadList(reader, "m_ExecStack", [&] {
        framesOk = m_ExecStack.emplace_back().Load(reader, *this) && framesOk;
    });
    bool ok = listOk && framesOk;
    m_ValueStack = {};
    m_ValueStack.reserve(kStackRoom);
    ok = ReadValues(reader, "m_ValueStack", m_ValueStack) && ok;
    ok = m_ReturnValue.Load(reader) && ok;
    return ok && reader.GetErrorCount() == errorsBefore;
}
