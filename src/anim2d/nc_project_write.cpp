/*
 * Writes a project model as a stream of fields, counted lists and one layer tree per motion.
 * WriteFile opens the target with a header, lets WriteProject walk from groups down to motions,
 * layers and keys, and commits the file only if the whole walk succeeded. The order of the calls
 * is the format: the reader takes values in the same order, so a field cannot be added, dropped or
 * moved here alone. References to images and motions go out as names, and the pointers resolved
 * from them are not stored.
 */
#include "anim2d/nc_project_write.h"

namespace {

// Every write is attempted, so a failure part-way still leaves a whole stream
// to look at; the result says whether all of them succeeded.
class Writes {
public:
    explicit Writes(GxContentWriterBase& w) : w(w) {}
    // The write is the argument, so it has already run when this is called, whatever m_Ok holds. A
    // failure sticks: results of true, false, true leave m_Ok false.
    Writes& operator&=(bool ok) {
        m_Ok = ok && m_Ok;
        return *this;
    }
    bool Ok() const { return m_Ok; }
    // Public so the helpers below can write and record through one object. It is only a reference,
    // so the writer has to outlive this.
    GxContentWriterBase& w;

private:
    bool m_Ok = true;
};

// Writes what follows a key's own value. The time is not among these fields because WriteKeys has
// already written it in front of the value.
void WriteInterpolation(Writes& out, const GxNcKeyBase& k) {
    out &= out.w.WriteU32("m_InterMode", k.m_InterMode);
    out &= out.w.WriteF32("m_InterParam0", k.m_InterParam0);
    out &= out.w.WriteF32("m_InterParam1", k.m_InterParam1);
    out &= out.w.WriteU32("m_Selected", k.m_Selected);
}

// Writes the count, then for each key its time followed by whatever writeValue adds. The callback
// has to record its results in the same `out`, or its failures are lost. An empty list still
// writes a count of 0 and its end, so the reader finds the list in its place.
template <typename Key, typename WriteValue>
void WriteKeys(Writes& out, const std::vector<Key>& keys, WriteValue writeValue) {
    out &= out.w.ListBegin("", "Key", static_cast<uint32_t>(keys.size()));
    for (const Key& k : keys) {
        out &= out.w.WriteS32("m_Time", k.m_Time);
        writeValue(k);
    }
    out &= out.w.ListEnd();
}

}  // namespace

bool GxNcProjectWriter::WriteFile(const GxWString& path, GxContentForm form, const GxNcProject& project,
                                  std::span<const GxWString> imageSetNames) {
    // Checked before Open, so a refused form does not touch the target.
    if (form == GxContentForm::Compressed) return false;
    const bool text = form == GxContentForm::Text;
    GxContentFileWriter file;
    if (!file.Open(path, form, text ? kTextMagic : kBinaryMagic, kVersion)) return false;
    // Borrows the writer that belongs to `file`, so it may be used only while `file` is open.
    GxNcProjectWriter writer(file.Writer());
    // The stream's own state is asked after the body, so a failure it noticed also stops the
    // commit, even if each write reported success.
    if (!writer.WriteProject(project, imageSetNames) || !file.IsIntact()) {
        file.Discard();
        return false;
    }
    // Committing can fail as well, so its result is the result of the whole call.
    return file.Commit();
}

bool GxNcProjectWriter::WriteProject(const GxNcProject& project, std::span<const GxWString> imageSetNames) {
    bool ok = WriteNameAndIds(project);
    // The call stands to the left of `&& ok` on purpose: the other way round, an earlier failure
    // would skip this part and leave a hole in the stream.
    ok = WriteMotionGroups(project) && ok;
    ok = WriteStageCount(static_cast<uint32_t>(project.m_Stages.size())) && ok;
    return WriteImageSetNames(imageSetNames) && ok;
}

bool GxNcProjectWriter::WriteNameAndIds(const GxNcProject& p) {
    // Nine IDs follow the name with no count in front, so the reader knows them by position only.
    Writes out(m_Writer);
    out &= m_Writer.WriteString("m_ProjectName", p.m_ProjectName);
    out &= m_Writer.WriteU32("m_IssuableMotionID", p.m_IssuableMotionID);
    out &= m_Writer.WriteU32("m_IssuableLayerID", p.m_IssuableLayerID);
    out &= m_Writer.WriteU32("m_IssuableMotionGroupID", p.m_IssuableMotionGroupID);
    out &= m_Writer.WriteU32("m_IssuableActorID", p.m_IssuableActorID);
    out &= m_Writer.WriteU32("m_IssuableStageID", p.m_IssuableStageID);
    out &= m_Writer.WriteU32("m_IssuableReserveID0", p.m_IssuableReserveID0);
    out &= m_Writer.WriteU32("m_IssuableReserveID1", p.m_IssuableReserveID1);
    out &= m_Writer.WriteU32("m_IssuableReserveID2", p.m_IssuableReserveID2);
    out &= m_Writer.WriteU32("m_IssuableReserveID3", p.m_IssuableReserveID3);
    return out.Ok();
}

bool GxNcProjectWriter::WriteMotionGroups(const GxNcProject& p) {
    Writes out(m_Writer);
    out &= m_Writer.ListBegin("m_MotionGroupList", "GxNcMotionGroup",
                              static_cast<uint32_t>(p.m_MotionGroups.size()));
    // The entries are dereferenced unchecked, here and for motions and layers, so the model must
    // not hold null pointers.
    for (const auto& group : p.m_MotionGroups) {
        out &= m_Writer.WriteString("m_MotionGroupName", group->m_MotionGroupName);
        out &= m_Writer.WriteString("m_EnumName", group->m_EnumName);
        out &= m_Writer.WriteU32("m_MotionGroupID", group->m_MotionGroupID);
        out &=
            m_Writer.ListBegin("m_MotionList", "GxNcMotion", static_cast<uint32_t>(group->m_Motions.size()));
        for (const auto& motion : group->m_Motions) out &= WriteMotion(*motion);
        out &= m_Writer.ListEnd();
    }
    out &= m_Writer.ListEnd();
    return out.Ok();
}

bool GxNcProjectWriter::WriteStageCount(uint32_t count) {
    // Stages carry no values: the list is its count alone.
    return m_Writer.ListBegin("m_StageList", "GxNcStage", count) && m_Writer.ListEnd();
}

// The names come from the caller, not from the project, and are written as given, folders
// included. An empty span gives a list with a count of 0.
bool GxNcProjectWriter::WriteImageSetNames(std::span<const GxWString> names) {
    Writes out(m_Writer);
    out &= m_Writer.ListBegin("m_ImageSetFileNameList", "FileName", static_cast<uint32_t>(names.size()));
    for (const GxWString& name : names) out &= m_Writer.WriteString("m_FileName", name);
    out &= m_Writer.ListEnd();
    return out.Ok();
}

bool GxNcProjectWriter::WriteMotion(const GxNcMotion& m) {
    Writes out(m_Writer);
    out &= m_Writer.WriteString("m_MotionName", m.m_MotionName);
    out &= m_Writer.WriteString("m_EnumName", m.m_EnumName);
    out &= m_Writer.WriteU32("m_MotionID", m.m_MotionID);
    out &= m_Writer.WriteS32("m_TotalDuration", m.m_TotalDuration);
    out &= m_Writer.WriteS32("m_StartTime", m.m_StartTime);
    out &= m_Writer.WriteS32("m_PlayTime", m.m_PlayTime);
    out &= m_Writer.WriteS32("m_EndTime", m.m_EndTime);
    out &= m_Writer.ListBegin("m_LayerList", "GxNcLayer", static_cast<uint32_t>(m.m_Layers.size()));
    for (const auto& layer : m.m_Layers) out &= WriteLayer(*layer);
    out &= m_Writer.ListEnd();
    // Sound keys store the mode and the selection but no interpolation parameters, so they do not
    // go through WriteInterpolation.
    WriteKeys(out, m.m_SoundKeys, [&](const GxNcSoundKey& k) {
        out &= m_Writer.WriteString("m_SoundName", k.m_SoundName);
        out &= m_Writer.WriteU32("m_InterMode", k.m_InterMode);
        out &= m_Writer.WriteU32("m_Selected", k.m_Selected);
    });
    // The number of tracks is not written. Each track gets a list even when empty, and its place
    // gives its index: an event on track 2 follows the lists of tracks 0 and 1.
    for (const auto& track : m.m_EventKeys) {
        WriteKeys(out, track, [&](const GxNcEventKey& k) {
            out &= m_Writer.WriteS32("m_EventID", k.m_EventID);
            out &= m_Writer.WriteU32("m_AfterCallFlag", k.m_AfterCallFlag);
            out &= m_Writer.WriteString("m_Param", k.m_Param);
            out &= m_Writer.WriteU32("m_InterMode", k.m_InterMode);
            out &= m_Writer.WriteF32("m_InterParam0", k.m_InterParam0);
            out &= m_Writer.WriteF32("m_InterParam1", k.m_InterParam1);
            out &= m_Writer.WriteU32("m_Selected", k.m_Selected);
        });
    }
    // A motion without a tree has a null root, and then the begin and end stand with nothing
    // between them.
    out &= m_Writer.TreeBegin("m_LayerTree", "GxNcLayerNode");
    out &= WriteStrata(m.GetTreeRoot());
    out &= m_Writer.TreeEnd();
    return out.Ok();
}

// Siblings are handled by the loop and children by recursion inside their parent's stratum. For
// "core" holding "ring" beside "glow" the order is: begin core, begin ring, end, end, begin glow,
// end. A null `first` writes nothing and succeeds, which ends the recursion at a leaf.
bool GxNcProjectWriter::WriteStrata(const GxNcLayerNode* first) {
    bool ok = true;
    for (const GxNcLayerNode* node = first; node != nullptr; node = node->NextSibling()) {
        ok = m_Writer.TreeStratumBegin() && ok;
        ok = m_Writer.WriteString("m_LayerName", node->m_LayerName) && ok;
        ok = m_Writer.WriteS32("m_LayerIndex", node->m_LayerIndex) && ok;  // the reader resolves by name
        ok = WriteStrata(node->FirstChild()) && ok;
        ok = m_Writer.TreeStratumEnd() && ok;
    }
    return ok;
}

bool GxNcProjectWriter::WriteLayer(const GxNcLayer& l) {
    Writes out(m_Writer);
    GxContentWriterBase& w = m_Writer;
    out &= w.WriteString("m_LayerName", l.m_LayerName);
    out &= w.WriteString("m_EnumName", l.m_EnumName);
    out &= w.WriteU32("m_LayerID", l.m_LayerID);
    out &= w.WriteS32("m_LastTime", l.m_LastTime);
    out &= w.WriteU32("m_LoopMode", l.m_LoopMode);
    out &= w.WriteU32("m_LayerType", l.m_LayerType);
    out &= w.WriteS32("m_AttachIndex", l.m_AttachIndex);
    out &= w.WriteU32("m_VertexCount", l.m_VertexCount);
    out &= w.WriteU32("m_EditLock", l.m_EditLock);
    out &= w.WriteU32("m_EditVisible", l.m_EditVisible);
    out &= w.WriteU32("m_LightEnable", l.m_LightEnable);
    out &= w.WriteU32("m_AlphaTestEnable", l.m_AlphaTestEnable);
    out &= w.WriteU32("m_ZWriteEnable", l.m_ZWriteEnable);
    out &= w.WriteU32("m_ZTestEnable", l.m_ZTestEnable);
    out &= w.WriteU32("m_StencilMode", l.m_StencilMode);
    out &= w.WriteU32("m_StencilTestEnable", l.m_StencilTestEnable);
    out &= w.WriteU32("m_ViewMode", l.m_ViewMode);
    out &= w.WriteU32("m_BlendMode", l.m_BlendMode);
    out &= w.WriteU32("m_FilterMode", l.m_FilterMode);
    out &= w.WriteU32("m_Selected", l.m_Selected);
    out &= w.WriteU32("m_Expanded", l.m_Expanded);
    // Both the picture names and the motion names are written for each key, whichever the key
    // uses. m_OriginImage and m_NestedMotion are left out, as loading sets them again from these
    // names.
    WriteKeys(out, l.ImageKeys, [&](const GxNcImageKey& k) {
        out &= w.WriteString("m_ImageSetName", k.m_ImageSetName);
        out &= w.WriteString("m_ImageFileName", k.m_ImageFileName);
        out &= w.WriteString("m_MotionGroupName", k.m_MotionGroupName);
        out &= w.WriteString("m_MotionName", k.m_MotionName);
        out &= w.WriteS32("m_PatternIndex", k.m_PatternIndex);
        out &= w.WriteS32("m_Width", k.m_Width);
        out &= w.WriteS32("m_Height", k.m_Height);
        out &= w.WriteS32("m_OffsetFrame", k.m_OffsetFrame);
        out &= w.WriteU32("m_LoopMode", k.m_LoopMode);
        WriteInterpolation(out, k);
    });
    const auto vec4 = [&](const GxNcVector4Key& k) {
        out &= w.WriteVector4("m_Value", k.m_Value);
        WriteInterpolation(out, k);
    };
    const auto vec2 = [&](const GxNcVector2Key& k) {
        out &= w.WriteVector2("m_Value", k.m_Value);
        WriteInterpolation(out, k);
    };
    const auto vertex = [&](const GxNcVertexKey& k) {
        // All vertices are written, whatever m_VertexCount says, and without a count of their own.
        for (const GxVector4& v : k.m_Value) out &= w.WriteVector4("m_Value", v);
        WriteInterpolation(out, k);
        out &= w.WriteU32("m_SelectedLocalFlags", k.m_SelectedLocalFlags);
    };
    // WriteKeys opens these lists all alike, so only their order tells positions from scales or
    // rotations. UVOffsetKeys therefore has to stay last, although it shares its value writer with
    // StepScaleKeys.
    WriteKeys(out, l.PositionKeys, vec4);
    WriteKeys(out, l.ScaleKeys, vec4);
    WriteKeys(out, l.RotationKeys, vec4);
    WriteKeys(out, l.PivotKeys, vec4);
    WriteKeys(out, l.StepScaleKeys, vec2);
    WriteKeys(out, l.AlphaKeys, [&](const GxNcFloatKey& k) {
        out &= w.WriteF32("m_Value", k.m_Value);
        WriteInterpolation(out, k);
    });
    WriteKeys(out, l.VisibleKeys, [&](const GxNcUIntKey& k) {
        out &= w.WriteU32("m_Value", k.m_Value);
        WriteInterpolation(out, k);
    });
    WriteKeys(out, l.VertexOffsetKeys, vertex);
    WriteKeys(out, l.VertexColorKeys, vertex);
    WriteKeys(out, l.UVOffsetKeys, vec2);
    return out.Ok();
}
