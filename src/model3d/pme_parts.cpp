// Parts, their kinds and their records; skeleton nodes and bone table entries.
#include "model3d/pme_parts.h"

#include <cinttypes>

#include "foundation/content_sync.h"
#include "foundation/log.h"
#include "foundation/text_convert.h"
#include "model3d/pme_record_sync.h"

namespace {

// The Sync templates here serve both directions: Write methods instantiate them with a
// GxContentSyncWriter and a const Self, Read methods with a GxContentSyncReader and a mutable
// Self. Keys and field order therefore cannot drift apart between the two, and a field added here
// is both written and read.
template <typename Sync, typename Self>
void SyncAffine(Sync& sync, Self& self) {
    sync.Value("m_Trans", self.m_Trans);
    sync.Value("m_Rot", self.m_Rot);
    sync.Value("m_RotQuat", self.m_RotQuat);
    sync.Value("m_Scale", self.m_Scale);
    sync.Value("m_Matrix", self.m_Matrix);
}

// Nesting the fields under their own key lets one record hold several placements, although each
// uses the same five field names.
template <typename Sync, typename Self>
void SyncAffineTree(Sync& sync, Self& affine, const char* key) {
    sync.Tree(key, "", [&] { SyncAffine(sync, affine); });
}

// The kind is not among these fields, so an object of the right class must exist before its Read
// is called. The node link, animation nodes, collision parameters and m_Param are left out too;
// the last three have their own read and write methods.
template <typename Sync, typename Self>
void SyncPartsBase(Sync& sync, Self& self) {
    sync.Value("m_Name", self.m_Name);
    sync.Value("m_UniqueID", self.m_UniqueID);
    sync.Value("m_Visible", self.m_Visible);
    sync.Value("m_IsStaticPose", self.m_IsStaticPose);
    sync.Value("m_Color", self.m_Color);
    sync.Value("m_RenderOrder", self.m_RenderOrder);
    SyncAffineTree(sync, self.m_PosePreRotation, "m_PosePreRotation");
    SyncAffineTree(sync, self.m_PoseGeometryOffset, "m_PoseGeometryOffset");
    SyncAffineTree(sync, self.m_PoseFirstFrame, "m_PoseFirstFrame");
    SyncAffineTree(sync, self.m_PoseLocalDefault, "m_PoseLocalDefault");
}

template <typename Sync, typename Self>
void SyncBone(Sync& sync, Self& self) {
    sync.Value("m_LimbLength", self.m_LimbLength);
    sync.Value("m_Size", self.m_Size);
}

template <typename Sync, typename Self>
void SyncLight(Sync& sync, Self& self) {
    sync.Value("m_LightType", self.m_LightType);
    sync.Value("m_TargetPos", self.m_TargetPos);
    sync.Value("m_CastShadows", self.m_CastShadows);
    sync.Value("m_ConeAngle", self.m_ConeAngle);
    sync.Value("m_Intensity", self.m_Intensity);
    sync.Value("m_NearAttenuationStart", self.m_NearAttenuationStart);
    sync.Value("m_NearAttenuationEnd", self.m_NearAttenuationEnd);
    sync.Value("m_FarAttenuationStart", self.m_FarAttenuationStart);
    sync.Value("m_FarAttenuationEnd", self.m_FarAttenuationEnd);
}

template <typename Sync, typename Self>
void SyncCamera(Sync& sync, Self& self) {
    sync.Value("m_Pos", self.m_Pos);
    sync.Value("m_UpVector", self.m_UpVector);
    sync.Value("m_TargetPos", self.m_TargetPos);
    sync.Value("m_Yaw", self.m_Yaw);
    sync.Value("m_Roll", self.m_Roll);
    sync.Value("m_FovY", self.m_FovY);
    sync.Value("m_FocusDist", self.m_FocusDist);
    sync.Value("m_Zoom", self.m_Zoom);
}

template <typename Sync, typename Self>
void SyncMarker(Sync& sync, Self& self) {
    sync.Value("m_MarkerType", self.m_MarkerType);
    sync.Value("m_Size", self.m_Size);
    sync.Value("m_IKPivot", self.m_IKPivot);
}

// A kind's record: the common record, then the kind's own fields.
template <typename Part, typename SyncOwn>
bool WriteKind(const Part& part, GxContentWriterBase& writer, SyncOwn syncOwn) {
    // The qualified name bypasses virtual dispatch. A plain part.Write(writer) would reach the
    // kind's override, which calls WriteKind again and would recurse without end.
    const bool base = part.GxPmePartsBase::Write(writer);
    GxContentSyncWriter sync(writer);
    syncOwn(sync, part);
    // The common record was written through its own sync object, so its result has to be combined
    // here. The kind's fields are attempted even when that part failed.
    return sync.Ok() && base;
}

template <typename Part, typename SyncOwn>
bool ReadKind(Part& part, GxContentReaderBase& reader, SyncOwn syncOwn) {
    // Qualified for the same reason as in WriteKind, and called first because the common record
    // comes before the kind's fields.
    const bool base = part.GxPmePartsBase::Read(reader);
    GxContentSyncReader sync(reader);
    syncOwn(sync, part);
    // A false result does not undo anything: fields that were already read keep their new values.
    return sync.Ok() && base && reader.GetErrorCount() == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Affine parameters, skeleton nodes, bone table entries

bool GxPmeAffineParam::Write(GxContentWriterBase& writer, const char* key) const {
    GxContentSyncWriter sync(writer);
    SyncAffineTree(sync, *this, key);
    return sync.Ok();
}

bool GxPmeAffineParam::Read(GxContentReaderBase& reader, const char* key) {
    GxContentSyncReader sync(reader);
    SyncAffineTree(sync, *this, key);
    return sync.Ok() && reader.GetErrorCount() == 0;
}

void GxPmeSkeletonNode::Dump(int32_t depth) const {
    // The depth must not be negative, since the cast would turn it into an enormous length. Depth
    // 2 gives 2 * 4 = 8 spaces.
    GxPrintDebug(u"%s[%s](index=%d) UID=%I64u\n", GxWString(static_cast<size_t>(depth) * 4, u' '), m_Name,
                 m_Index, m_UniqueID);
}

namespace {
// Covers a single node without its parent, child or sibling links, so the tree's shape has to be
// stored by the caller. The part pointer is left out as well; m_UniqueID is what LinkSkeleton
// matches on.
template <typename Sync, typename Self>
void SyncNode(Sync& sync, Self& self) {
    sync.Value("m_Name", self.m_Name);
    sync.Value("m_Index", self.m_Index);
    sync.Value("m_UniqueID", self.m_UniqueID);
}

template <typename Sync, typename Self>
void SyncBoneTable(Sync& sync, Self& self) {
    sync.Value("m_PartsIndex", self.m_PartsIndex);
    SyncAffineTree(sync, self.m_PoseTransformLink, "m_PoseTransformLink");
    SyncAffineTree(sync, self.m_PoseInvTransformLink, "m_PoseInvTransformLink");
}
}  // namespace

bool GxPmeSkeletonNode::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    SyncNode(sync, *this);
    return sync.Ok();
}

bool GxPmeSkeletonNode::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    SyncNode(sync, *this);
    // The pointer is not in the record, and one kept from before the read could point to a part
    // that does not match the new ID.
    m_Parts = nullptr;
    return sync.Ok() && reader.GetErrorCount() == 0;
}

bool GxPmeLocalBoneTable::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    SyncBoneTable(sync, *this);
    return sync.Ok();
}

bool GxPmeLocalBoneTable::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    SyncBoneTable(sync, *this);
    // The bind matrix is not stored, so without this reset a reused entry would keep the one from
    // its earlier content.
    m_BindMatrix.SetIdentity();
    return sync.Ok() && reader.GetErrorCount() == 0;
}

// ---------------------------------------------------------------------------
// Parts

void GxPmePartsBase::RemoveAnimeNode(int32_t index) {
    // With three nodes, indices 0 to 2 erase and -1 or 3 does nothing. Nodes after the erased one
    // move down by one index.
    if (index >= 0 && static_cast<size_t>(index) < m_AnimeNodes.size()) {
        m_AnimeNodes.erase(m_AnimeNodes.begin() + index);
    }
}

bool GxPmePartsBase::Write(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    SyncPartsBase(sync, *this);
    return sync.Ok();
}

bool GxPmePartsBase::Read(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    SyncPartsBase(sync, *this);
    return sync.Ok() && reader.GetErrorCount() == 0;
}

bool GxPmePartsBase::WriteAnimeNodes(GxContentWriterBase& writer) const {
    return GxPmeWriteAnimeNodes(writer, m_AnimeNodes);
}

bool GxPmePartsBase::ReadAnimeNodes(GxContentReaderBase& reader, bool editable) {
    return GxPmeReadAnimeNodes(reader, m_AnimeNodes, editable);
}

void GxPmePartsBase::AddAnimeNodes(int32_t count, bool editable) {
    GxPmeAddAnimeNodes(m_AnimeNodes, count, editable);
}

bool GxPmePartsBase::WriteCollParams(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    // The shape and nodes go straight to the writer rather than through sync, so Note passes their
    // results on to it. Entries are dereferenced unchecked and must not be null.
    sync.List("m_CollParamList", "", m_CollParams, [&](const std::unique_ptr<GxPmeCollParam>& param) {
        sync.Note(param->WriteShape(writer));
        sync.Note(param->WriteAnimeNodes(writer));
    });
    return sync.Ok();
}

bool GxPmePartsBase::ReadCollParams(GxContentReaderBase& reader) {
    // Cleared before reading, so a failed read loses the old parameters and may leave a partial
    // list.
    m_CollParams.clear();
    GxContentSyncReader sync(reader);
    sync.Note(GxPmeReadList(reader, "m_CollParamList", [&] {
        // The entry joins the list before its content is read, so one that fails to read stays in
        // it. Shape then nodes is the order WriteCollParams uses.
        auto& param = m_CollParams.emplace_back(std::make_unique<GxPmeCollParam>());
        sync.Note(param->ReadShape(reader));
        // Collision nodes are always read in the plain form.
        sync.Note(param->ReadAnimeNodes(reader, false));
    }));
    return sync.Ok() && reader.GetErrorCount() == 0;
}

bool GxPmePartsBone::Write(GxContentWriterBase& writer) const {
    // SyncBone is a template and cannot be passed as a value without fixing its types; the generic
    // lambda lets WriteKind supply them, with self const here and mutable in Read.
    return WriteKind(*this, writer, [](auto& sync, auto& self) { SyncBone(sync, self); });
}
bool GxPmePartsBone::Read(GxContentReaderBase& reader) {
    return ReadKind(*this, reader, [](auto& sync, auto& self) { SyncBone(sync, self); });
}
bool GxPmePartsLight::Write(GxContentWriterBase& writer) const {
    return WriteKind(*this, writer, [](auto& sync, auto& self) { SyncLight(sync, self); });
}
bool GxPmePartsLight::Read(GxContentReaderBase& reader) {
    return ReadKind(*this, reader, [](auto& sync, auto& self) { SyncLight(sync, self); });
}
bool GxPmePartsCamera::Write(GxContentWriterBase& writer) const {
    return WriteKind(*this, writer, [](auto& sync, auto& self) { SyncCamera(sync, self); });
}
bool GxPmePartsCamera::Read(GxContentReaderBase& reader) {
    return ReadKind(*this, reader, [](auto& sync, auto& self) { SyncCamera(sync, self); });
}
// As an override, this gives a caller holding a GxPmePartsBase pointer the marker's whole record,
// common fields included.
bool GxPmePartsMarker::Write(GxContentWriterBase& writer) const {
    return WriteKind(*this, writer, [](auto& sync, auto& self) { SyncMarker(sync, self); });
}
bool GxPmePartsMarker::Read(GxContentReaderBase& reader) {
    return ReadKind(*this, reader, [](auto& sync, auto& self) { SyncMarker(sync, self); });
}
