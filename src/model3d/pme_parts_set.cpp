// The parts set: its ".geo", ".ganm", ".cls" and ".ppr" contents, the
// skeleton tree, unique IDs and adding parts.
#include <algorithm>
#include <vector>

#include "foundation/content_sync.h"
#include "model3d/pme_mesh.h"
#include "model3d/pme_mesh_renderable.h"
#include "model3d/pme_parts.h"
#include "model3d/pme_record_sync.h"

// Maps a stored type number to a new, empty part for ReadGeo to fill. The file never decides
// between a GPU mesh and a memory mesh; renderable does, and it affects kinds 1 to 3 only. An
// unknown number gives a plain part.
std::unique_ptr<GxPmePartsBase> GxPmeCreateParts(int32_t kind, bool renderable) {
    switch (kind) {
        case 1:
        case 2:
        case 3:
            if (renderable) return std::make_unique<GxPmeMeshRenderable>();
            return std::make_unique<GxPmeMeshMemory>();
        case GXPARTS_MESH_MEMORY_UNIFIED:
            return std::make_unique<GxPmeMeshMemoryUnified>();
        case GXPARTS_BONE:
            return std::make_unique<GxPmePartsBone>();
        case GXPARTS_LIGHT:
            return std::make_unique<GxPmePartsLight>();
        case GXPARTS_CAMERA:
            return std::make_unique<GxPmePartsCamera>();
        case GXPARTS_MARKER:
            return std::make_unique<GxPmePartsMarker>();
        default:
            return std::make_unique<GxPmePartsBase>();
    }
}

GxPmePartsSet::~GxPmePartsSet() {
    m_Parts.clear();
    m_Skeleton.DeleteAll();
}

void GxPmePartsSet::Clear() {
    m_Parts.clear();
    m_Skeleton.DeleteAll();
    // AddMeshPart creates a root only while GetRootNode() is null, so a cleared set must report
    // none.
    m_Skeleton.SetRoot(nullptr);
    m_AnimeInfos.Clear();
    m_UseSkin = false;
    m_TotalPolygonCount = m_TotalVertexIndexCount = m_TotalVertexCount = m_TotalGpuBytes = 0;
}

// Nodes and infos are emptied together because ReadGeoAnime pads each part by comparing the two
// counts.
void GxPmePartsSet::ClearAnimations() {
    for (auto& part : m_Parts) part->ClearAnimeNodes();
    m_AnimeInfos.Clear();
}

// An animation is the same index in each part's nodes and in the infos, so both lose that slot:
// removing 1 of 0, 1, 2 makes the old 2 the new 1. The range check below covers the infos alone;
// the parts get the index as passed.
void GxPmePartsSet::RemoveAnimation(int32_t index) {
    for (auto& part : m_Parts) part->RemoveAnimeNode(index);
    auto& infos = m_AnimeInfos.m_Infos;
    if (index >= 0 && static_cast<size_t>(index) < infos.size()) infos.erase(infos.begin() + index);
}

// ---------------------------------------------------------------------------
// ".geo"

bool GxPmePartsSet::WriteGeo(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    sync.Value("m_UseSkin", m_UseSkin);
    sync.List("m_PartsList", "", m_Parts, [&](const std::unique_ptr<GxPmePartsBase>& part) {
        // A GPU mesh is stored as the memory mesh it is filled from.
        const int32_t kind =
            part->GetKind() == GXPARTS_MESH_RENDERABLE ? GXPARTS_MESH_MEMORY : part->GetKind();
        // The type precedes the part's own data because ReadGeo must create the object before it
        // can call Read on it.
        sync.Value("m_PartsType", kind);
        sync.Note(part->Write(writer));
    });
    sync.Note(WriteSkeleton(writer));
    return sync.Ok();
}

// Replaces the whole set, animations included, so ".ganm", ".cls" and ".ppr" contents must be read
// after it. A failed read does not roll back: the parts and nodes read so far stay until the next
// Clear. Parts and nodes are not paired here; that is LinkSkeleton's work.
bool GxPmePartsSet::ReadGeo(GxContentReaderBase& reader, bool renderable) {
    Clear();
    GxContentSyncReader sync(reader);
    sync.Value("m_UseSkin", m_UseSkin);
    sync.Note(GxPmeReadList(reader, "m_PartsList", [&] {
        int32_t kind = GXPARTS_PLAIN;
        sync.Value("m_PartsType", kind);
        m_Parts.push_back(GxPmeCreateParts(kind, renderable));
        sync.Note(m_Parts.back()->Read(reader));
    }));
    sync.Note(ReadSkeleton(reader));
    // Bind matrices of the bone tables: the mesh's first-frame pose times the
    // bone's inverse link.
    for (auto& part : m_Parts) {
        // This test is what makes the static_cast below valid, so a part may answer true only if
        // it derives from GxPmeMeshBase.
        if (!part->IsMesh()) continue;
        auto& mesh = static_cast<GxPmeMeshBase&>(*part);
        for (GxPmeLocalBoneTable& entry : mesh.m_LocalBoneTable) {
            mesh.m_PoseFirstFrame.m_Matrix.Multiply(entry.m_BindMatrix,
                                                    entry.m_PoseInvTransformLink.m_Matrix);
        }
    }
    ComputeTotals();
    return sync.Ok() && reader.GetErrorCount() == 0;
}

// Starts from zero, so it can be repeated at will. The Add functions do not call it, and the
// totals keep their old values after them.
void GxPmePartsSet::ComputeTotals() {
    m_TotalPolygonCount = m_TotalVertexIndexCount = m_TotalVertexCount = m_TotalGpuBytes = 0;
    for (auto& part : m_Parts) {
        if (!part->IsMesh()) continue;
        const auto& mesh = static_cast<const GxPmeMeshBase&>(*part);
        m_TotalPolygonCount += static_cast<uint32_t>(mesh.GetPolygonCount());
        m_TotalVertexIndexCount += static_cast<uint32_t>(mesh.GetVertexIndexCount());
        m_TotalVertexCount += static_cast<uint32_t>(mesh.GetVertexCount());
        m_TotalGpuBytes += mesh.GetGpuMemorySize();
    }
}

// Writes the tree depth first without recursion. For a root with children A and B, and C under A,
// the strata open as root, A, C; C and A close, B opens and closes, and the root closes last.
bool GxPmePartsSet::WriteSkeleton(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    sync.Note(writer.TreeBegin("m_Skeleton", ""));
    // Each stratum: the node, its child count, its children's strata. The
    // stack holds the next child to write at each level.
    std::vector<const GxPmeSkeletonNode*> next_child;
    auto open = [&](const GxPmeSkeletonNode* node) {
        sync.Note(writer.TreeStratumBegin());
        sync.Note(node->Write(writer));
        sync.Value("m_ChildCount", node->GetChildCount());
        next_child.push_back(node->GetFirstChildNode());
    };
    if (const GxPmeSkeletonNode* root = GetRootNode()) open(root);
    while (!next_child.empty()) {
        const GxPmeSkeletonNode* child = next_child.back();
        if (child == nullptr) {
            next_child.pop_back();
            sync.Note(writer.TreeStratumEnd());
            continue;
        }
        // The sibling has to be stored before open(), which pushes the child's own level and so
        // changes what back() refers to.
        next_child.back() = child->GetNextSiblingNode();
        open(child);
    }
    sync.Note(writer.TreeEnd());
    return sync.Ok();
}

// Mirrors WriteSkeleton, but steers by the stored child counts: each level remembers how many
// children are still to come and closes its stratum when none are left.
bool GxPmePartsSet::ReadSkeleton(GxContentReaderBase& reader) {
    GxContentSyncReader sync(reader);
    reader.TreeBegin("m_Skeleton");
    struct Level {
        GxPmeSkeletonNode* node;
        int32_t childrenLeft;
    };
    std::vector<Level> levels;
    auto open = [&](GxPmeSkeletonNode* node) {
        reader.TreeStratumBegin();
        sync.Note(node->Read(reader));
        int32_t children = 0;
        sync.Value("m_ChildCount", children);
        levels.push_back({node, children});
    };
    // A set written without a root node has nothing inside the tree.
    constexpr int32_t kStratumBeginTag = 36;
    if (reader.PeekType() == kStratumBeginTag) {
        auto* root = new GxPmeSkeletonNode();
        root->m_Name = u"RootNode";
        // The root is handed over before anything is read, so the nodes of a tree that fails
        // halfway already hang under m_Skeleton and go with its DeleteAll.
        m_Skeleton.SetRoot(root);
        open(root);
    }
    while (!levels.empty()) {
        Level& top = levels.back();
        // A negative stored count closes the stratum just as zero does.
        if (top.childrenLeft <= 0) {
            reader.TreeStratumEnd();
            levels.pop_back();
            continue;
        }
        // Every child reads data: a damaged count ends with the data, and a
        // tree deeper than any model has is refused rather than followed.
        if (reader.IsEnd() || !sync.Ok() || levels.size() >= static_cast<size_t>(kGxPmeMaxSkeletonDepth)) {
            // The strata still open get no TreeStratumEnd; the read has already failed as a whole.
            sync.Note(false);
            break;
        }
        // The count must drop before open(), whose push_back may reallocate levels and leave top
        // dangling.
        --top.childrenLeft;
        open(new GxPmeSkeletonNode(top.node));
    }
    reader.TreeEnd();
    return sync.Ok() && reader.GetErrorCount() == 0;
}

// Pairs nodes with parts by unique ID and sets the pointers on both sides. m_Index is a position
// in m_Parts, so this has to run again whenever that order changes. The first part with a matching
// ID wins: with part IDs 1, 2, 2, a node with ID 2 gets index 1, and the third part keeps a null
// m_Node.
void GxPmePartsSet::LinkSkeleton() {
    for (auto& part : m_Parts) part->m_Node = nullptr;
    std::vector<GxPmeSkeletonNode*> stack;
    if (GxPmeSkeletonNode* root = GetRootNode()) stack.push_back(root);
    while (!stack.empty()) {
        GxPmeSkeletonNode* node = stack.back();
        stack.pop_back();
        node->m_Index = -1;
        node->m_Parts = nullptr;
        // ID 0 means no part; without this test such a node would take the first part that has no
        // ID yet.
        if (node->m_UniqueID != 0) {
            for (size_t i = 0; i < m_Parts.size(); ++i) {
                if (m_Parts[i]->m_UniqueID != node->m_UniqueID) continue;
                node->m_Index = static_cast<int32_t>(i);
                node->m_Parts = m_Parts[i].get();
                m_Parts[i]->m_Node = node;
                break;
            }
        }
        // Children pushed last first, so that they come off the stack in order.
        std::vector<GxPmeSkeletonNode*> children;
        for (GxPmeSkeletonNode* c = node->GetFirstChildNode(); c; c = c->GetNextSiblingNode())
            children.push_back(c);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

void GxPmePartsSet::DumpSkeleton() const {
    // The depth travels with each node because the stack also holds waiting siblings, so its size
    // does not tell the level.
    std::vector<std::pair<const GxPmeSkeletonNode*, int32_t>> stack;
    if (const GxPmeSkeletonNode* root = GetRootNode()) stack.push_back({root, 0});
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        node->Dump(depth);
        std::vector<const GxPmeSkeletonNode*> children;
        for (auto* c = node->GetFirstChildNode(); c; c = c->GetNextSiblingNode()) children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, depth + 1});
    }
}

// ---------------------------------------------------------------------------
// ".ganm", ".cls", ".ppr"

bool GxPmePartsSet::WriteGeoAnime(GxContentWriterBase& writer) const {
    GxContentSyncWriter sync(writer);
    // The infos come first: ReadGeoAnime needs their final number to pad the parts.
    sync.Note(m_AnimeInfos.Write(writer));
    sync.List("m_PartsAnimeList", "", m_Parts, [&](const std::unique_ptr<GxPmePartsBase>& part) {
        sync.Value("m_PartsName", part->m_Name);
        sync.Value("m_UniqueID", part->m_UniqueID);
        sync.Note(part->WriteAnimeNodes(writer));
    });
    return sync.Ok();
}

// Adds the file's animations behind those already held. Returns 0 on an error, 1 if at least one
// part took its nodes and 2 if the file was read but no part matched, so a nonzero result alone
// does not mean a match. Infos and nodes added before an error remain.
int32_t GxPmePartsSet::ReadGeoAnime(GxContentReaderBase& reader, bool editable) {
    GxContentSyncReader sync(reader);
    sync.Note(m_AnimeInfos.ReadAppend(reader));
    bool matched = false;
    sync.Note(GxPmeReadList(reader, "m_PartsAnimeList", [&] {
        GxWString name;
        uint64_t unique_id = 0;
        sync.Value("m_PartsName", name);
        sync.Value("m_UniqueID", unique_id);  // matching goes by name
        // The first part of that name takes the element. A later part sharing the name is not
        // reached and gets only the padding below.
        auto found =
            std::find_if(m_Parts.begin(), m_Parts.end(), [&](const auto& p) { return p->m_Name == name; });
        if (found != m_Parts.end()) {
            const bool ok = (*found)->ReadAnimeNodes(reader, editable);
            sync.Note(ok);
            matched = matched || ok;
        } else {
            // The nodes of an unknown part must still be read through, or the next element would
            // start in the middle of them; a temporary part takes them and is dropped.
            GxPmePartsBase discarded;
            sync.Note(discarded.ReadAnimeNodes(reader, false));
        }
    }));
    const int32_t infos = static_cast<int32_t>(m_AnimeInfos.m_Infos.size());
    // Brings each part up to one node per info, the pairing by index that RemoveAnimation relies
    // on. With 3 infos held and 2 read, a part missing from the file has 3 nodes and gets 2 more.
    for (auto& part : m_Parts) {
        const int32_t have = static_cast<int32_t>(part->m_AnimeNodes.size());
        if (have < infos) part->AddAnimeNodes(infos - have, editable);
    }
    if (!sync.Ok() || reader.GetErrorCount() != 0) return 0;
    return matched ? 1 : 2;
}

namespace {

// The ".cls" and ".ppr" lists: one element per part, matched by position.
template <typename WriteOne>
bool WriteByPosition(GxContentWriterBase& writer, const char* key,
                     const std::vector<std::unique_ptr<GxPmePartsBase>>& parts, WriteOne writeOne) {
    GxContentSyncWriter sync(writer);
    sync.List(key, "", parts, [&](const std::unique_ptr<GxPmePartsBase>& part) {
        // ReadByPosition reads name and ID but ignores them; they still have to be written, since
        // it expects both ahead of the data.
        sync.Value("m_PartsName", part->m_Name);
        sync.Value("m_UniqueID", part->m_UniqueID);
        sync.Note(writeOne(*part));
    });
    return sync.Ok();
}

// Elements beyond the parts are not read: the list's end then meets them and
// fails the read.
template <typename ReadOne>
bool ReadByPosition(GxContentReaderBase& reader, const char* key,
                    const std::vector<std::unique_ptr<GxPmePartsBase>>& parts, ReadOne readOne) {
    GxContentSyncReader sync(reader);
    uint32_t count = 0;
    reader.ListBegin(key, &count);
    // With 5 stored elements and 3 parts, 3 are read and the other 2 are left for ListEnd. With 2
    // elements and 3 parts, the third part keeps its values and the read can still succeed.
    const int64_t elements = std::min<int64_t>(count, static_cast<int64_t>(parts.size()));
    size_t i = 0;
    sync.Note(GxPmeReadRecords(reader, elements, [&] {
        GxWString name;
        uint64_t unique_id = 0;
        sync.Value("m_PartsName", name);
        sync.Value("m_UniqueID", unique_id);
        // The lambda runs once per element and elements never exceeds parts.size(), so i stays in
        // range. The name and ID just read are not compared, so the parts must stand in the order
        // they had when the file was written.
        sync.Note(readOne(*parts[i++]));
    }));
    reader.ListEnd();
    return sync.Ok() && reader.GetErrorCount() == 0;
}

}  // namespace

bool GxPmePartsSet::WriteCls(GxContentWriterBase& writer) const {
    return WriteByPosition(writer, "m_PartsCollisionList", m_Parts,
                           [&](const GxPmePartsBase& part) { return part.WriteCollParams(writer); });
}

// The parts must exist beforehand: on an empty set no element is read.
bool GxPmePartsSet::ReadCls(GxContentReaderBase& reader) {
    return ReadByPosition(reader, "m_PartsCollisionList", m_Parts,
                          [&](GxPmePartsBase& part) { return part.ReadCollParams(reader); });
}

bool GxPmePartsSet::WritePpr(GxContentWriterBase& writer) const {
    return WriteByPosition(writer, "m_PartsParamList", m_Parts,
                           [&](const GxPmePartsBase& part) { return part.WriteParam(writer); });
}

bool GxPmePartsSet::ReadPpr(GxContentReaderBase& reader) {
    return ReadByPosition(reader, "m_PartsParamList", m_Parts,
                          [&](GxPmePartsBase& part) { return part.ReadParam(reader); });
}

// ---------------------------------------------------------------------------
// Adding parts

uint64_t GxPmePartsSet::AssignUniqueID(int32_t index) {
    // One above the largest ID in use: 1, 4, 2 give 5, and the gap at 3 stays. Starting at 0 makes
    // the first ID 1, which keeps 0 free as LinkSkeleton's mark for no part. The part's old ID
    // counts too, so repeating the call on the part with the largest ID raises it again.
    uint64_t largest = 0;
    for (auto& part : m_Parts) largest = std::max(largest, part->m_UniqueID);
    const uint64_t id = largest + 1;
    if (GxPmePartsBase* part = GetParts(index)) {
        part->m_UniqueID = id;
        // The node must carry the same ID, or LinkSkeleton could not pair the two again.
        if (part->m_Node) part->m_Node->m_UniqueID = id;
    }
    return id;
}

// Common end of the Add functions: hangs a new node under parent, links it with the part both ways
// and gives m_Parts ownership. The returned pointer is borrowed and lasts only as long as the part
// stays in the set.
template <typename Part>
Part* GxPmePartsSet::Attach(std::unique_ptr<Part> part, GxPmeSkeletonNode* parent, const GxWString& name) {
    auto* node = new GxPmeSkeletonNode(parent);
    // Taken before the move below, which leaves part empty.
    Part* raw = part.get();
    raw->m_Node = node;
    node->m_Parts = raw;
    m_Parts.push_back(std::move(part));
    node->m_Index = GetPartsCount() - 1;
    node->m_Name = name;
    raw->m_Name = name;
    // Comes after the links are set, so that the ID reaches the node as well as the part.
    AssignUniqueID(node->m_Index);
    return raw;
}

// A null parent means the root, which is created with a plain part of its own if the set has none.
// On an empty set the root part thus gets index 0 and ID 1, and the mesh index 1 and ID 2.
GxPmeMeshBase* GxPmePartsSet::AddMeshPart(GxPmeSkeletonNode* parent, const GxWString& name, bool renderable) {
    if (parent == nullptr) {
        if (GetRootNode() == nullptr) {
            auto* root = new GxPmeSkeletonNode();
            m_Skeleton.SetRoot(root);
            auto root_part = std::make_unique<GxPmePartsBase>();
            root_part->m_Node = root;
            root->m_Parts = root_part.get();
            m_Parts.push_back(std::move(root_part));
            root->m_Index = GetPartsCount() - 1;
            root->m_Name = u"RootNode";
            // root_part was moved from above, so the part is reached through the list.
            m_Parts.back()->m_Name = u"RootNode";
            AssignUniqueID(root->m_Index);
        }
        parent = GetRootNode();
    }
    if (renderable) return Attach(std::make_unique<GxPmeMeshRenderable>(), parent, name);
    return Attach(std::make_unique<GxPmeMeshMemory>(), parent, name);
}

// Unlike AddMeshPart, this and the Add functions below never create a root: without a parent they
// change nothing and return null.
GxPmePartsBase* GxPmePartsSet::AddPart(GxPmeSkeletonNode* parent, const GxWString& name) {
    return parent ? Attach(std::make_unique<GxPmePartsBase>(), parent, name) : nullptr;
}

GxPmePartsBone* GxPmePartsSet::AddBone(GxPmeSkeletonNode* parent, const GxWString& name) {
    return parent ? Attach(std::make_unique<GxPmePartsBone>(), parent, name) : nullptr;
}

GxPmePartsLight* GxPmePartsSet::AddLight(GxPmeSkeletonNode* parent, const GxWString& name) {
    return parent ? Attach(std::make_unique<GxPmePartsLight>(), parent, name) : nullptr;
}

GxPmePartsCamera* GxPmePartsSet::AddCamera(GxPmeSkeletonNode* parent, const GxWString& name) {
    return parent ? Attach(std::make_unique<GxPmePartsCamera>(), parent, name) : nullptr;
}

// WriteGeo stores the part's kind and ReadGeo rebuilds the part through GxPmeCreateParts, so a
// further part type needs a case there as well as an Add function; without one it comes back as a
// plain part.
GxPmePartsMarker* GxPmePartsSet::AddMarker(GxPmeSkeletonNode* parent, const GxWString& name) {
    return parent ? Attach(std::make_unique<GxPmePartsMarker>(), parent, name) : nullptr;
}
