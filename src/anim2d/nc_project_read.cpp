// The ".gnc" reader. Lists are read element by element while the data lasts (no
// stored count sizes anything) and stop at the first value that fails; the
// layer tree is read to a bounded depth, so a damaged file cannot exhaust the stack.
#include <memory>

#include "anim2d/nc_project.h"
#include "anim2d/nc_read_internal.h"
#include "foundation/bin_buffer.h"
#include "foundation/content_binary.h"
#include "foundation/content_text.h"
#include "foundation/content_value.h"
#include "foundation/file_load.h"
#include "foundation/log.h"

namespace {

// Deeper layer trees are refused; editors nest a handful of levels.
constexpr int32_t kMaxTreeDepth = 256;

// The common tail of the interpolated keys. m_Time is not read here although it sits in the same
// base, because the key's own values lie between the two in the stream. Here and in the other
// readers the order of the calls is the order of the stored values and must not change.
void ReadInterpolation(GxContentReaderBase& r, GxNcKeyBase& key) {
    r.ReadU32("m_InterMode", &key.m_InterMode);
    r.ReadF32("m_InterParam0", &key.m_InterParam0);
    r.ReadF32("m_InterParam1", &key.m_InterParam1);
    r.ReadU32("m_Selected", &key.m_Selected);
}

// The two resolved pointers are not part of the file; they stay null until ResolveReferences runs.
void ReadImageKey(GxContentReaderBase& r, GxNcImageKey& key) {
    r.ReadS32("m_Time", &key.m_Time);
    r.ReadString("m_ImageSetName", key.m_ImageSetName);
    r.ReadString("m_ImageFileName", key.m_ImageFileName);
    r.ReadString("m_MotionGroupName", key.m_MotionGroupName);
    r.ReadString("m_MotionName", key.m_MotionName);
    r.ReadS32("m_PatternIndex", &key.m_PatternIndex);
    r.ReadS32("m_Width", &key.m_Width);
    r.ReadS32("m_Height", &key.m_Height);
    r.ReadS32("m_OffsetFrame", &key.m_OffsetFrame);
    r.ReadU32("m_LoopMode", &key.m_LoopMode);
    ReadInterpolation(r, key);
}

// One overload per value type lets a single ReadValueKey serve four key types: for GxNcFloatKey,
// m_Value is a float, so the ReadF32 form is chosen.
void ReadValue(GxContentReaderBase& r, GxVector4& v) {
    r.ReadVector4("m_Value", &v);
}
void ReadValue(GxContentReaderBase& r, GxVector2& v) {
    r.ReadVector2("m_Value", &v);
}
void ReadValue(GxContentReaderBase& r, float& v) {
    r.ReadF32("m_Value", &v);
}
void ReadValue(GxContentReaderBase& r, uint32_t& v) {
    r.ReadU32("m_Value", &v);
}

// A Vector4, Vector2, float or u32 key.
template <typename Key>
void ReadValueKey(GxContentReaderBase& r, Key& key) {
    r.ReadS32("m_Time", &key.m_Time);
    ReadValue(r, key.m_Value);
    ReadInterpolation(r, key);
}

void ReadVertexKey(GxContentReaderBase& r, GxNcVertexKey& key) {
    r.ReadS32("m_Time", &key.m_Time);
    // All five values carry the same name, so only their order tells the corners from the centre,
    // which comes last.
    for (GxVector4& value : key.m_Value) r.ReadVector4("m_Value", &value);
    ReadInterpolation(r, key);
    r.ReadU32("m_SelectedLocalFlags", &key.m_SelectedLocalFlags);
}

// A sound key stores no ease parameters, so ReadInterpolation would take two values too many.
void ReadSoundKey(GxContentReaderBase& r, GxNcSoundKey& key) {
    r.ReadS32("m_Time", &key.m_Time);
    r.ReadString("m_SoundName", key.m_SoundName);
    r.ReadU32("m_InterMode", &key.m_InterMode);
    r.ReadU32("m_Selected", &key.m_Selected);
}

// The last four values match ReadInterpolation, but this key does not derive from GxNcKeyBase and
// so reads them itself.
void ReadEventKey(GxContentReaderBase& r, GxNcEventKey& key) {
    r.ReadS32("m_Time", &key.m_Time);
    r.ReadS32("m_EventID", &key.m_EventID);
    r.ReadU32("m_AfterCallFlag", &key.m_AfterCallFlag);
    r.ReadString("m_Param", key.m_Param);
    r.ReadU32("m_InterMode", &key.m_InterMode);
    r.ReadF32("m_InterParam0", &key.m_InterParam0);
    r.ReadF32("m_InterParam1", &key.m_InterParam1);
    r.ReadU32("m_Selected", &key.m_Selected);
}

void ReadLayer(GxContentReaderBase& r, std::unique_ptr<GxNcLayer>& out) {
    out = std::make_unique<GxNcLayer>();
    GxNcLayer& l = *out;
    r.ReadString("m_LayerName", l.m_LayerName);
    r.ReadString("m_EnumName", l.m_EnumName);
    r.ReadU32("m_LayerID", &l.m_LayerID);
    r.ReadS32("m_LastTime", &l.m_LastTime);
    r.ReadU32("m_LoopMode", &l.m_LoopMode);
    r.ReadU32("m_LayerType", &l.m_LayerType);
    r.ReadS32("m_AttachIndex", &l.m_AttachIndex);
    r.ReadU32("m_VertexCount", &l.m_VertexCount);
    r.ReadU32("m_EditLock", &l.m_EditLock);
    r.ReadU32("m_EditVisible", &l.m_EditVisible);
    r.ReadU32("m_LightEnable", &l.m_LightEnable);
    r.ReadU32("m_AlphaTestEnable", &l.m_AlphaTestEnable);
    r.ReadU32("m_ZWriteEnable", &l.m_ZWriteEnable);
    r.ReadU32("m_ZTestEnable", &l.m_ZTestEnable);
    r.ReadU32("m_StencilMode", &l.m_StencilMode);
    r.ReadU32("m_StencilTestEnable", &l.m_StencilTestEnable);
    r.ReadU32("m_ViewMode", &l.m_ViewMode);
    r.ReadU32("m_BlendMode", &l.m_BlendMode);
    r.ReadU32("m_FilterMode", &l.m_FilterMode);
    r.ReadU32("m_Selected", &l.m_Selected);
    r.ReadU32("m_Expanded", &l.m_Expanded);
    // The chain is there for its short circuit: once a list fails, those after it are not read
    // from a stream that is out of step. If AlphaKeys fails, the four lists behind it stay empty.
    GxNcReadList(r, "", l.ImageKeys, ReadImageKey) &&
        GxNcReadList(r, "", l.PositionKeys, ReadValueKey<GxNcVector4Key>) &&
        GxNcReadList(r, "", l.ScaleKeys, ReadValueKey<GxNcVector4Key>) &&
        GxNcReadList(r, "", l.RotationKeys, ReadValueKey<GxNcVector4Key>) &&
        GxNcReadList(r, "", l.PivotKeys, ReadValueKey<GxNcVector4Key>) &&
        GxNcReadList(r, "", l.StepScaleKeys, ReadValueKey<GxNcVector2Key>) &&
        GxNcReadList(r, "", l.AlphaKeys, ReadValueKey<GxNcFloatKey>) &&
        GxNcReadList(r, "", l.VisibleKeys, ReadValueKey<GxNcUIntKey>) &&
        GxNcReadList(r, "", l.VertexOffsetKeys, ReadVertexKey) &&
        GxNcReadList(r, "", l.VertexColorKeys, ReadVertexKey) &&
        GxNcReadList(r, "", l.UVOffsetKeys, ReadValueKey<GxNcVector2Key>);
}

// One stratum sequence: siblings in file order under parent (null: the top level).
bool ReadStrata(GxContentReaderBase& r, GxSimpleTree& tree, GxNcLayerNode* parent, int32_t depth) {
    // The top level counts as depth 1, so 256 nested levels pass and the 257th is refused.
    // Siblings are read in the loop and cost no depth.
    if (depth > kMaxTreeDepth) {
        GxPrintError(u"GxNcProjectEx::Load/レイヤーツリーが深すぎます (%d)\n", depth);
        return false;
    }
    // Compared with the count on entry, so only errors raised from here on end the sequence.
    int32_t errors = r.GetErrorCount();
    GxNcLayerNode* previous = nullptr;
    // The begin marker drives the loop. Any other type ends the sequence and is left for the
    // caller, which expects the end of the parent stratum or of the tree.
    while (r.PeekType() == VALTYPE_TreeStratumBegin) {
        r.TreeStratumBegin();
        auto* node = new GxNcLayerNode();
        // The node is linked before its values are read, so an early return leaves no node outside
        // the tree. For a top node A with children B and C, A becomes the root, B the child of A,
        // and C the next of B.
        if (previous) {
            tree.AddNext(previous, node);
        } else if (parent) {
            tree.AddChild(parent, node);
        } else {
            tree.SetRoot(node);
        }
        previous = node;
        r.ReadString("m_LayerName", node->m_LayerName);
        // The value has to be taken from the stream even though it is dropped, or the next read
        // would meet it.
        r.GetS32("m_LayerIndex");  // resolved by name instead
        if (r.GetErrorCount() != errors) return false;
        // A leaf has its end marker here and skips the recursion.
        if (r.PeekType() == VALTYPE_TreeStratumBegin && !ReadStrata(r, tree, node, depth + 1)) return false;
        if (!r.TreeStratumEnd()) return false;
    }
    return true;
}

// False when the layer tree could not be read: the stream is then out of step.
bool ReadMotion(GxContentReaderBase& r, std::unique_ptr<GxNcMotion>& out) {
    out = std::make_unique<GxNcMotion>();
    GxNcMotion& m = *out;
    r.ReadString("m_MotionName", m.m_MotionName);
    r.ReadString("m_EnumName", m.m_EnumName);
    r.ReadU32("m_MotionID", &m.m_MotionID);
    r.ReadS32("m_TotalDuration", &m.m_TotalDuration);
    r.ReadS32("m_StartTime", &m.m_StartTime);
    r.ReadS32("m_PlayTime", &m.m_PlayTime);
    r.ReadS32("m_EndTime", &m.m_EndTime);
    if (!GxNcReadList(r, "m_LayerList", m.m_Layers, ReadLayer)) return false;
    if (!GxNcReadList(r, "", m.m_SoundKeys, ReadSoundKey)) return false;
    // The array fixes the number of tracks, so four lists are read one after the other, whether or
    // not they hold events.
    for (std::vector<GxNcEventKey>& track : m.m_EventKeys) {
        if (!GxNcReadList(r, "", track, ReadEventKey)) return false;
    }
    if (!r.TreeBegin("m_LayerTree") || !ReadStrata(r, m.m_LayerTree, nullptr, 1) || !r.TreeEnd())
        return false;
    // Needs the complete layer list as well as the tree, since names are turned into indices into
    // m_Layers.
    m.ResolveLayerTree();
    return true;
}

bool ReadMotionGroup(GxContentReaderBase& r, std::unique_ptr<GxNcMotionGroup>& out) {
    out = std::make_unique<GxNcMotionGroup>();
    r.ReadString("m_MotionGroupName", out->m_MotionGroupName);
    r.ReadString("m_EnumName", out->m_EnumName);
    r.ReadU32("m_MotionGroupID", &out->m_MotionGroupID);
    // A motion that returns false ends this list, and the false travels on to ReadProject, which
    // then reads nothing more.
    return GxNcReadList(r, "m_MotionList", out->m_Motions, ReadMotion);
}

void ReadImageSetName(GxContentReaderBase& r, GxWString& name) {
    r.ReadString("m_FileName", name);
}

void ReadProject(GxContentReaderBase& r, GxNcProjectEx& p, size_t fileSize) {
    r.ReadString("m_ProjectName", p.m_ProjectName);
    r.ReadU32("m_IssuableMotionID", &p.m_IssuableMotionID);
    r.ReadU32("m_IssuableLayerID", &p.m_IssuableLayerID);
    r.ReadU32("m_IssuableMotionGroupID", &p.m_IssuableMotionGroupID);
    r.ReadU32("m_IssuableActorID", &p.m_IssuableActorID);
    r.ReadU32("m_IssuableStageID", &p.m_IssuableStageID);
    r.ReadU32("m_IssuableReserveID0", &p.m_IssuableReserveID0);
    r.ReadU32("m_IssuableReserveID1", &p.m_IssuableReserveID1);
    r.ReadU32("m_IssuableReserveID2", &p.m_IssuableReserveID2);
    r.ReadU32("m_IssuableReserveID3", &p.m_IssuableReserveID3);
    // The header has been accepted by now, so a nonzero count means that one of the values above
    // failed; the lists are then not tried.
    if (r.GetErrorCount() != 0) return;
    if (!GxNcReadList(r, "m_MotionGroupList", p.m_MotionGroups, ReadMotionGroup)) return;

    // Stages carry no values, so nothing in the data bounds their count but the
    // file's size.
    uint32_t stages = 0;
    if (!r.ListBegin("m_StageList", &stages)) return;
    // The limit is inclusive: a file of 1000 bytes may claim 1000 stages, but a claim of 1001 is
    // refused before resize can allocate for it.
    if (stages > fileSize) {
        GxPrintError(u"GxNcProjectEx::Load/ステージ数が不正です (%u)\n", stages);
        return;
    }
    p.m_Stages.resize(stages);
    if (!r.ListEnd()) return;
    // The names come last in the file, so a failure in the groups or stages leaves the list empty
    // and Load acquires no image sets.
    GxNcReadList(r, "m_ImageSetFileNameList", p.m_ImageSetNames, ReadImageSetName);
}

}  // namespace

bool GxNcReadProjectFile(const GxWString& fileName, GxNcProjectEx& project) {
    GxBinBuffer buffer;
    // An empty file has to be turned away here, because the next step looks at the first byte.
    if (!GxLoadFile(buffer, fileName, false, false) || buffer.GetSize() == 0) return false;
    std::unique_ptr<GxContentReaderBase> reader;
    const char* magic = "BNCPROJ";
    // One byte only picks the reader; ReadHeader then checks the whole magic. A file starting with
    // neither 'T' nor 'B' goes to the binary reader and is refused there.
    if (buffer.GetFirstByte() == 'T') {
        reader = std::make_unique<GxContentTextReader>(buffer, true);
        magic = "TNCPROJ";
    } else {
        reader = std::make_unique<GxContentBinaryReader>(buffer, true);
    }
    uint32_t version = 0;
    if (!reader->ReadHeader(magic, &version)) return false;
    ReadProject(*reader, project, buffer.GetSize());
    // Errors inside ReadProject do not change the result: the project keeps what was read before
    // the failure, and Load goes on to acquire its sets and resolve its references.
    return true;
}
