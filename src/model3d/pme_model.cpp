// Models: lookups, the six model files, loading a model set, and the
// asynchronous model's requests and job.
#include "model3d/pme_model.h"

#include <functional>
#include <string>

#include "foundation/bin_buffer.h"
#include "foundation/content_file.h"
#include "foundation/file_handle.h"
#include "foundation/file_load.h"
#include "foundation/log.h"
#include "foundation/missing_file_report.h"
#include "foundation/string_util.h"

namespace {

// Goes into the header of each file written here. The reading side does not compare it, so raising
// it alone will not turn older files away.
constexpr uint32_t kModelFileVersion = 100;

// The three forms of a kind's magic: "T", "B" or "Z" in front of its tail.
std::string Magic(char form, const char* tail) {
    // For example 'B' with "GEO" gives "BGEO".
    return std::string(1, form) + tail;
}

// Loads the whole file, picks the reader by the first byte and checks the
// magic of that form; the version is not checked. The reader's error lines
// name the file; a file that is there but does not read whole (cut short,
// overwritten) is noted damaged, for the one who asked to tell the player.
bool ReadModelFile(const GxWString& path, const char* tail,
                   const std::function<bool(GxContentReaderBase&)>& read) {
    GxBinBuffer buffer;
    // A file that cannot be loaded or is empty fails here without a damage note.
    if (!GxLoadFile(buffer, path, false, false) || buffer.GetSize() == 0) return false;
    GxContentForm form{};
    if (!GxContentFormOfFirstByte(buffer.GetFirstByte(), form)) {
        GxPrintError(u"GxPmeModel/%s is no model file\n", path);
        GxNoteDamagedFile(path);
        return false;
    }
    // The buffer is declared before the reader and so is destroyed after it; keep that order,
    // since the reader works on the buffer.
    std::unique_ptr<GxContentReaderBase> reader = GxContentMakeReader(buffer, form, true);
    // Set before the first read, so errors in the header name the file as well.
    reader->SetSourceName(path);
    uint32_t version = 0;
    // The expected magic is built from the file's own first byte, so this really compares the
    // tail: a material file "BMTL" offered as geometry is checked against "BGEO" and refused. The
    // body is read only when the header passes.
    const bool ok =
        reader->ReadHeader(Magic(static_cast<char>(buffer.GetFirstByte()), tail).c_str(), &version) &&
        read(*reader);
    // Damage is judged by the reader's error count, not by the result. A callback that returns
    // false without a reader error fails the read but leaves no damage note.
    if (reader->GetErrorCount() > 0) GxNoteDamagedFile(path);
    return ok;
}

// A kind other than 0, 1 and 2 is refused before anything is opened, so an
// existing file stays as it was; the file is written beside the target and
// put in place only when every value was written.
bool WriteModelFile(const GxWString& path, int32_t kind, const char* tail,
                    const std::function<bool(GxContentWriterBase&)>& write) {
    // This must come before the cast and the "TBZ" lookup below, both of which rely on a kind from
    // 0 to 2.
    if (kind < 0 || kind > 2) return false;
    GxContentFileWriter file;
    // Kind 0 gives 'T', 1 gives 'B' and 2 gives 'Z'. The values of GxContentForm have to keep the
    // same order, or the magic would announce one form and the body use another.
    if (!file.Open(path, static_cast<GxContentForm>(kind), Magic("TBZ"[kind], tail).c_str(),
                   kModelFileVersion)) {
        return false;
    }
    // Discard drops the half-written file, so the one already at the target is kept.
    if (!write(file.Writer())) {
        file.Discard();
        return false;
    }
    // Putting the file in place can fail too, so its result is the result of the whole write.
    return file.Commit();
}

// Returns the first matching index from start on, or -1. A negative start counts as 0, and a start
// at or past the count finds nothing. The callers' matchers dereference the item, so every index
// below the count must yield an object.
template <typename Item, typename Match>
int32_t FindIndex(int32_t count, int32_t start, Item item, Match match) {
    for (int32_t i = start < 0 ? 0 : start; i < count; ++i) {
        if (match(item(i))) return i;
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// GxPmeModelBase

bool GxPmeModelBase::UsesSkin() const {
    // The parts set has the first word: when there is one, its flag is the answer even if it is
    // false and the materials say otherwise.
    if (GxPmePartsSet* parts = GetPartsSet()) return parts->m_UseSkin;
    if (GxPmeMaterialSet* materials = GetMaterialSet()) return materials->m_UseSkin;
    return false;
}

int32_t GxPmeModelBase::GetPartsCount() const {
    // Zero without a set keeps the searches below from asking for any part.
    return GetPartsSet() ? GetPartsSet()->GetPartsCount() : 0;
}

GxPmePartsBase* GxPmeModelBase::GetParts(int32_t index) const {
    // The index is not checked here. The finders pass on the -1 of a failed search and the
    // animation count asks for part 0 of a set that may be empty, so the set itself must answer
    // those with null.
    return GetPartsSet() ? GetPartsSet()->GetParts(index) : nullptr;
}

int32_t GxPmeModelBase::FindPartsIndexByUniqueID(uint64_t uid) const {
    // Zero stands for no ID, so it finds nothing even if parts carry it.
    if (uid == 0) return -1;
    return FindIndex(
        GetPartsCount(), 0, [&](int32_t i) { return GetParts(i); },
        [&](const GxPmePartsBase* p) { return p->m_UniqueID == uid; });
}

GxPmePartsBase* GxPmeModelBase::FindPartsByUniqueID(uint64_t uid) const {
    return GetParts(FindPartsIndexByUniqueID(uid));
}

// Matches the whole name and includes start itself. To step through parts of the same name, go on
// from the last hit plus one: after a hit at 2, pass 3.
int32_t GxPmeModelBase::FindPartsIndexByName(const GxWString& name, int32_t start) const {
    return FindIndex(
        GetPartsCount(), start, [&](int32_t i) { return GetParts(i); },
        [&](const GxPmePartsBase* p) { return p->m_Name == name; });
}

GxPmePartsBase* GxPmeModelBase::FindPartsByName(const GxWString& name, int32_t start) const {
    return GetParts(FindPartsIndexByName(name, start));
}

int32_t GxPmeModelBase::GetMaterialCount() const {
    return GetMaterialSet() ? GetMaterialSet()->GetMaterialCount() : 0;
}

GxPmeMaterial* GxPmeModelBase::GetMaterial(int32_t index) const {
    return GetMaterialSet() ? GetMaterialSet()->GetMaterial(index) : nullptr;
}

// Zero is searched for like any other ID here, while the index version below returns -1 for it.
GxPmeMaterial* GxPmeModelBase::FindMaterialByUniqueID(uint64_t uid) const {
    return GetMaterial(FindIndex(
        GetMaterialCount(), 0, [&](int32_t i) { return GetMaterial(i); },
        [&](const GxPmeMaterial* m) { return m->m_UniqueID == uid; }));
}

int32_t GxPmeModelBase::FindMaterialIndexByUniqueID(uint64_t uid) const {
    if (uid == 0) return -1;
    return FindIndex(
        GetMaterialCount(), 0, [&](int32_t i) { return GetMaterial(i); },
        [&](const GxPmeMaterial* m) { return m->m_UniqueID == uid; });
}

int32_t GxPmeModelBase::FindMaterialIndexByName(const GxWString& name, int32_t start) const {
    return FindIndex(
        GetMaterialCount(), start, [&](int32_t i) { return GetMaterial(i); },
        [&](const GxPmeMaterial* m) { return m->m_Name == name; });
}

GxPmeMaterial* GxPmeModelBase::FindMaterialByName(const GxWString& name, int32_t start) const {
    return GetMaterial(FindMaterialIndexByName(name, start));
}

// Read from part 0 alone, so it speaks for the whole model only as long as all parts have equally
// many animation nodes. A model without parts gives 0.
int32_t GxPmeModelBase::GetPartsAnimeCount() const {
    const GxPmePartsBase* first = GetParts(0);
    return first ? static_cast<int32_t>(first->m_AnimeNodes.size()) : 0;
}

int32_t GxPmeModelBase::GetMaterialAnimeCount() const {
    const GxPmeMaterial* first = GetMaterial(0);
    return first ? static_cast<int32_t>(first->m_AnimeNodes.size()) : 0;
}

// ---------------------------------------------------------------------------
// GxPmeModel

GxPmeModel::~GxPmeModel() {
    ReleaseAll();
    // Needed besides ReleaseAll because ReadGeo and ReadMtl can create sets without taking a
    // reference.
    DropSets();
}

// Both sets are emptied before either is destroyed. The null checks make a second call harmless,
// which the destructors and loaders rely on.
void GxPmeModel::DropSets() {
    if (m_PartsSet) m_PartsSet->Clear();
    if (m_MaterialSet) m_MaterialSet->Clear();
    m_PartsSet.reset();
    m_MaterialSet.reset();
}

// Gives back one reference, and only the last one drops the sets and clears type and name. The
// object itself lives on and can be filled again.
void GxPmeModel::Release() {
    // The size and count getters below take the same mutex, so they cannot walk a parts set while
    // the last release is dropping it.
    GxMutexScopedLock lock(GetMutex());
    GxD3DResourceBase::Release();
    if (GetRefCount() > 0) return;
    DropSets();
    SetObjectType(OBJTYPE_NONE);
    SetName(GxWString());
}

uint64_t GxPmeModel::GetMemorySize() {
    GxMutexScopedLock lock(GetMutex());
    // Counts the GPU bytes of the parts set alone; the material set is not asked.
    return m_PartsSet ? m_PartsSet->GetTotalGpuBytes() : 0;
}

uint32_t GxPmeModel::GetTotalPolygonCount() {
    GxMutexScopedLock lock(GetMutex());
    return m_PartsSet ? m_PartsSet->GetTotalPolygonCount() : 0;
}

uint32_t GxPmeModel::GetTotalVertexIndexCount() {
    GxMutexScopedLock lock(GetMutex());
    return m_PartsSet ? m_PartsSet->GetTotalVertexIndexCount() : 0;
}

uint32_t GxPmeModel::GetTotalVertexCount() {
    GxMutexScopedLock lock(GetMutex());
    return m_PartsSet ? m_PartsSet->GetTotalVertexCount() : 0;
}

// Throws away any former content and leaves two empty sets with one reference taken, ready to be
// filled.
bool GxPmeModel::Create(const GxWString& name) {
    ReleaseAll();
    DropSets();
    m_PartsSet = std::make_unique<GxPmePartsSet>();
    m_MaterialSet = std::make_unique<GxPmeMaterialSet>();
    SetObjectType(OBJTYPE_MODEL);
    SetName(name);
    AddRef();
    return true;
}

// Without a parts set this returns false before any file is opened. The other writers work the
// same way, the material files going through the material set.
bool GxPmeModel::WriteGeo(const GxWString& path, int32_t kind) const {
    return m_PartsSet && WriteModelFile(path, kind, "GEO", [&](auto& w) { return m_PartsSet->WriteGeo(w); });
}

bool GxPmeModel::WriteMtl(const GxWString& path, int32_t kind) const {
    return m_MaterialSet &&
           WriteModelFile(path, kind, "MTL", [&](auto& w) { return m_MaterialSet->WriteMtl(w); });
}

bool GxPmeModel::WriteGeoAnime(const GxWString& path, int32_t kind) const {
    return m_PartsSet &&
           WriteModelFile(path, kind, "GEOANM", [&](auto& w) { return m_PartsSet->WriteGeoAnime(w); });
}

bool GxPmeModel::WriteMtlAnime(const GxWString& path, int32_t kind) const {
    return m_MaterialSet &&
           WriteModelFile(path, kind, "MTLANM", [&](auto& w) { return m_MaterialSet->WriteMtlAnime(w); });
}

bool GxPmeModel::WriteCls(const GxWString& path, int32_t kind) const {
    return m_PartsSet && WriteModelFile(path, kind, "CLS", [&](auto& w) { return m_PartsSet->WriteCls(w); });
}

bool GxPmeModel::WritePpr(const GxWString& path, int32_t kind) const {
    return m_PartsSet && WriteModelFile(path, kind, "PPR", [&](auto& w) { return m_PartsSet->WritePpr(w); });
}

// Makes a set when there is none; otherwise it reads into the one already there. It takes no
// reference and sets no name, which LoadModelSet does after its reads.
bool GxPmeModel::ReadGeo(const GxWString& path, bool renderable) {
    if (!m_PartsSet) m_PartsSet = std::make_unique<GxPmePartsSet>();
    const bool ok = ReadModelFile(path, "GEO", [&](auto& r) { return m_PartsSet->ReadGeo(r, renderable); });
    // Runs after a failed read as well, so whatever parts did arrive are linked.
    m_PartsSet->LinkSkeleton();
    return ok;
}

bool GxPmeModel::ReadMtl(const GxWString& path, bool renderable) {
    if (!m_MaterialSet) m_MaterialSet = std::make_unique<GxPmeMaterialSet>();
    return ReadModelFile(path, "MTL", [&](auto& r) { return m_MaterialSet->ReadMtl(r, renderable); });
}

// Creates no set, unlike ReadGeo: the animation belongs to parts that must be read first. The
// set's own number is returned instead of a bool; 0 is failure, and LoadModelSet accepts just 1 as
// full success.
int32_t GxPmeModel::ReadGeoAnime(const GxWString& path, bool editable) {
    if (!m_PartsSet) return 0;
    int32_t result = 0;
    // The callback stores the number on its way out. If the file or its header is refused it never
    // runs and the result stays 0, so the bool returned here adds nothing.
    ReadModelFile(path, "GEOANM",
                  [&](auto& r) { return (result = m_PartsSet->ReadGeoAnime(r, editable)) != 0; });
    return result;
}

int32_t GxPmeModel::ReadMtlAnime(const GxWString& path, bool editable) {
    if (!m_MaterialSet) return 0;
    int32_t result = 0;
    ReadModelFile(path, "MTLANM",
                  [&](auto& r) { return (result = m_MaterialSet->ReadMtlAnime(r, editable)) != 0; });
    return result;
}

bool GxPmeModel::ReadCls(const GxWString& path) {
    return m_PartsSet && ReadModelFile(path, "CLS", [&](auto& r) { return m_PartsSet->ReadCls(r); });
}

bool GxPmeModel::ReadPpr(const GxWString& path) {
    return m_PartsSet && ReadModelFile(path, "PPR", [&](auto& r) { return m_PartsSet->ReadPpr(r); });
}

bool GxPmeModel::LoadTextures(const GxWString& folder, int32_t mipLevel, GxGpuFormat option) {
    // Without a material set this is a failure, not an empty success, so materials have to be
    // loaded before textures.
    return m_MaterialSet && m_MaterialSet->LoadTextures(folder, mipLevel, option);
}

bool GxPmeModel::LoadShaders(const GxWString& folder) {
    return m_MaterialSet && m_MaterialSet->LoadShaders(folder);
}

void GxPmeModel::ReleaseTextures() {
    if (m_MaterialSet) m_MaterialSet->ReleaseTextures();
}

void GxPmeModel::ReleaseShaders() {
    if (m_MaterialSet) m_MaterialSet->ReleaseShaders();
}

bool GxPmeModel::Load(const GxWString& name, const GxWString* textureFolder, const GxWString* shaderFolder,
                      bool renderable, bool editable, int32_t mipLevel, GxGpuFormat option) {
    return LoadModelSet(name, textureFolder, shaderFolder, renderable, editable, mipLevel, option);
}

bool GxPmeModel::LoadModelSet(const GxWString& name, const GxWString* textureFolder,
                              const GxWString* shaderFolder, bool renderable, bool editable, int32_t mipLevel,
                              GxGpuFormat option) {
    // ReleaseAll can lead to Release, which empties the model's name. If the caller passed that
    // very string, the file paths below would lose their base.
    const GxWString base = name;  // the caller's string may belong to this model
    ReleaseAll();
    DropSets();
    m_PartsSet = std::make_unique<GxPmePartsSet>();
    m_MaterialSet = std::make_unique<GxPmeMaterialSet>();
    // Both files are read before either result is looked at, so damage in both gets noted in one
    // attempt.
    const bool geo = ReadGeo(base + u".geo", renderable);
    const bool mtl = ReadMtl(base + u".mtl", renderable);
    // Geometry and materials are both required. Without them the model stays empty, with no
    // reference, type or name set.
    if (!geo || !mtl) {
        DropSets();
        return false;
    }
    // From here on a failure only lowers the result; the model is kept.
    bool result = true;
    auto exists = [&](const char16_t* ext) { return GxFileExists(base + ext) != 0; };
    // An animation file that does not exist is no failure, but one that exists must read fully.
    // The read stands left of the && so it still runs after an earlier step has failed.
    if (exists(u".ganm")) result = ReadGeoAnime(base + u".ganm", editable) == 1 && result;
    if (exists(u".manm")) result = ReadMtlAnime(base + u".manm", editable) == 1 && result;
    if (exists(u".cls")) result = ReadCls(base + u".cls") && result;
    if (exists(u".ppr")) result = ReadPpr(base + u".ppr") && result;
    // Shaders before textures.
    if (shaderFolder) result = LoadShaders(*shaderFolder) && result;
    // A null folder means the textures are not wanted, and that does not count against the result.
    if (textureFolder) result = LoadTextures(*textureFolder, mipLevel, option) && result;
    SetObjectType(OBJTYPE_MODEL);
    SetName(base);
    // The reference is taken even when the result is false because of an optional file, shader or
    // texture. A caller who gets false may therefore still hold a loaded model that needs
    // releasing.
    AddRef();
    return result;
}

// ---------------------------------------------------------------------------
// GxPmeModelAsync

GxPmeModelAsync::~GxPmeModelAsync() {
    ReleaseAll();
    // The base destructor repeats both calls, finds the pointers already null and passes over
    // them.
    DropSets();
}

bool GxPmeModelAsync::Load(const GxWString& name, const GxWString* textureFolder,
                           const GxWString* shaderFolder, bool renderable, bool editable, int32_t mipLevel,
                           GxGpuFormat option) {
    // Clears the state of an earlier request first, so its failure cannot be taken for the outcome
    // of this load.
    StartRequest();
    const bool ok = LoadModelSet(name, textureFolder, shaderFolder, renderable, editable, mipLevel, option);
    // Set before OnFinished, so whatever runs there already sees the outcome. A failed load, which
    // includes a model kept with a missing texture, does not call OnFinished at all.
    SetLoadFailed(!ok);
    if (ok) OnFinished(nullptr);
    return ok;
}

void GxPmeModelAsync::StartRequest() {
    Reset();
    SetLoadFailed(false);
}

// Only notes what is wanted; the loading happens in Execute. The folder is copied, so the caller's
// string need not last until then.
void GxPmeModelAsync::RequestTextures(const GxWString& folder, int32_t mipLevel, GxGpuFormat option) {
    StartRequest();
    // Assigned, not added, so flags of an earlier request are gone. The object holds one request
    // at a time, and a new one replaces it.
    m_RequestFlags = GXMODEL_REQUEST_TEXTURES;
    m_TextureFolder = folder;
    m_MipLevel = mipLevel;
    m_TextureOption = option;
}

void GxPmeModelAsync::RequestShaders(const GxWString& folder) {
    StartRequest();
    m_RequestFlags = GXMODEL_REQUEST_SHADERS;
    m_ShaderFolder = folder;
}

void GxPmeModelAsync::RequestLoad(const GxWString& name, const GxWString* textureFolder,
                                  const GxWString* shaderFolder, bool renderable, bool editable,
                                  int32_t mipLevel, GxGpuFormat option) {
    StartRequest();
    m_RequestFlags = GXMODEL_REQUEST_LOAD;
    m_ModelName = name;
    // The flag, not the string, records that a folder was given: m_TextureFolder may still hold
    // the folder of an earlier request, and Execute would otherwise load from it.
    if (textureFolder) {
        m_TextureFolder = *textureFolder;
        m_RequestFlags |= GXMODEL_REQUEST_TEXTURE_FOLDER;
    }
    if (shaderFolder) {
        m_ShaderFolder = *shaderFolder;
        m_RequestFlags |= GXMODEL_REQUEST_SHADER_FOLDER;
    }
    m_Renderable = renderable;
    m_Editable = editable;
    m_MipLevel = mipLevel;
    m_TextureOption = option;
}

// Carries out the stored request. The first two tests are for equality, so a load with folder
// flags added does not match them; anything else is run as a full load.
void GxPmeModelAsync::Execute(GxThread*, GxAsyncJobManage*) {
    bool ok = false;
    if (m_RequestFlags == GXMODEL_REQUEST_TEXTURES) {
        // Works on the materials the model already has; with no material set the request ends as
        // failed.
        ok = LoadTextures(m_TextureFolder, m_MipLevel, m_TextureOption);
    } else if (m_RequestFlags == GXMODEL_REQUEST_SHADERS) {
        ok = LoadShaders(m_ShaderFolder);
    } else {
        const GxWString* textures =
            (m_RequestFlags & GXMODEL_REQUEST_TEXTURE_FOLDER) ? &m_TextureFolder : nullptr;
        const GxWString* shaders =
            (m_RequestFlags & GXMODEL_REQUEST_SHADER_FOLDER) ? &m_ShaderFolder : nullptr;
        // The pointers lead to this object's own copies, or are null where no folder was asked
        // for, which LoadModelSet takes as leaving that step out.
        ok = LoadModelSet(m_ModelName, textures, shaders, m_Renderable, m_Editable, m_MipLevel,
                          m_TextureOption);
    }
    // Execute returns nothing, so this flag is how the outcome reaches whoever made the request.
    SetLoadFailed(!ok);
}
