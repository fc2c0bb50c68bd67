// Shader effects:
//   GxShaderEffect       - an effect loaded by name: the file (".fxbin" or
//                          ".fx", with an optional ".tcl" technique list) is
//                          chosen in the game data and selects the gpu layer's
//                          built-in effect of that name; techniques with their
//                          annotations, parameters, the scene and material
//                          parameter tables, technique selection by option
//                          flags, and the light, fog and camera setters
//   GxShaderFactory      - effects shared by name (shader_factory.cpp)
//   GxShaderParamElement - one stored parameter value of a material
//   GxShaderInit, GxShaderTerm, the effect pool, the default shader name and
//   GxFindShaderSceneParam (shader_factory.cpp)
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/content_reader.h"
#include "foundation/content_writer.h"
#include "foundation/math_matrix.h"
#include "foundation/math_vector.h"
#include "graphics/d3d_resource.h"
#include "platform/gpu/gpu_effect.h"

constexpr int32_t kGxShaderSceneParamCount = 22;     // index 22: none
constexpr int32_t kGxShaderMaterialParamCount = 10;  // index 10: none

// "MatWorld"... by index; "" for 22 and above.
const char16_t* GxGetShaderSceneParamName(int32_t index);
const char16_t* GxGetShaderMaterialParamName(int32_t index);

struct GxShaderTechnique {
    uint32_t handle = 0;  // index in the gpu effect
    GxWString name;
    uint32_t passes = 0;
    uint32_t annotations = 0;
    int32_t maxPointLight = 0;
    int32_t maxSpotLight = 0;
    int32_t maxMultiRT = 0;
    int32_t optionFlags = 0;
};

struct GxShaderParameter {
    GxGpuEffectHandle handle = 0;
    GxWString name;
    GxWString semantic;
    uint32_t paramClass = 0, type = 0, rows = 0, columns = 0, elements = 0, annotations = 0,
             structMembers = 0, flags = 0, bytes = 0;
};

class GxShaderEffect : public GxD3DResourceBase {
public:
    GxShaderEffect() = default;
    ~GxShaderEffect() override;

    // Loads and registers (also when the load fails; the factory deletes such an effect).
    bool Load(const GxWString& name);
    bool Reload();
    bool CreateFromFile(const GxWString& name, bool preferCompiled);
    // Names (8-bit) in list order; null or empty: every technique of the effect.
    void CreateTechniqueList(const std::vector<std::string>* names);
    void CreateParameterList();
    bool IsLoaded() const { return m_Loaded; }
    GxGpuEffect* GetEffect() { return m_Effect.get(); }

    uint32_t Begin();
    bool BeginPass(uint32_t pass);
    bool EndPass();
    bool End();

    GxGpuEffectHandle FindParameter(const GxWString& name) const;
    int32_t FindTechnique(const GxWString& name) const;
    // The best technique for the wanted option flags; -1 without one.
    int32_t SelectTechnique(int32_t wanted) const;
    // Null outside the list.
    const GxShaderTechnique* GetTechnique(int32_t index) const;
    uint32_t GetTechniquePassCount(int32_t index) const;
    bool SetTechnique(int32_t index);
    GxGpuEffectHandle GetSceneParameter(int32_t index) const;
    GxGpuEffectHandle GetMaterialParameter(int32_t index) const;
    size_t GetTechniqueCount() const { return m_Techniques.size(); }
    const std::vector<GxShaderParameter>& GetParameters() const { return m_Parameters; }

    bool SetCamera(const GxVector3& position, const GxVector3& direction);
    bool SetDirectionalLight();
    bool SetHemisphereLight();
    bool SetFog();
    int32_t SetPointLights(int32_t technique, bool lightsOff);
    int32_t SetSpotLights(int32_t technique, bool lightsOff);

    bool SetBool(GxGpuEffectHandle handle, bool value);
    bool SetInt(GxGpuEffectHandle handle, int32_t value);
    bool SetFloat(GxGpuEffectHandle handle, float value);
    bool SetTexture(GxGpuEffectHandle handle, GxGpuTexture* texture);
    bool SetIntArray(GxGpuEffectHandle handle, const int32_t* values, uint32_t count);
    bool SetFloatArray(GxGpuEffectHandle handle, const float* values, uint32_t count);
    bool SetVector(GxGpuEffectHandle handle, const GxVector4& value);
    bool SetVectorArray(GxGpuEffectHandle handle, const GxVector4* values, uint32_t count);
    bool SetMatrix(GxGpuEffectHandle handle, const GxMatrix& value);
    bool SetMatrixArray(GxGpuEffectHandle handle, const GxMatrix* values, uint32_t count);
    bool SetMatrixTranspose(GxGpuEffectHandle handle, const GxMatrix& value);

    void Execute(GxThread*, GxAsyncJobManage*) override {}
    void Release() override;
    uint64_t GetMemorySize() override { return 0; }
    // For the factory's bookkeeping.
    bool HasName() { return !GetName().empty(); }
    bool HasTexture() { return m_Loaded; }

private:
    void Clear();
    bool SetRaw(GxGpuEffectHandle handle, const void* data, size_t bytes);

    std::unique_ptr<GxGpuEffect> m_Effect;
    GxGpuEffectHandle m_Scene[kGxShaderSceneParamCount + 1] = {};
    GxGpuEffectHandle m_Material[kGxShaderMaterialParamCount + 1] = {};
    bool m_Loaded = false;
    std::vector<GxShaderTechnique> m_Techniques;
    std::vector<GxShaderParameter> m_Parameters;
};

class GxShaderParamElement {
public:
    virtual ~GxShaderParamElement() = default;
    virtual bool Write(GxContentWriterBase& writer) const;
    // Resets the handle.
    virtual bool Read(GxContentReaderBase& reader);

    bool GetBool() const { return (m_Words[0] & 0xFF) != 0; }
    int32_t GetInt() const { return static_cast<int32_t>(m_Words[0]); }
    float GetFloat() const;
    void GetVector(uint32_t out[4]) const;
    // Types 1 to 5 hold floats.
    bool IsFloat() const { return m_ParamType >= 1 && m_ParamType <= 5; }

    GxWString m_ParamName;
    int32_t m_ParamType = 0;
    uint32_t m_Flags = 0;
    GxGpuEffectHandle m_Handle = 0;
    uint32_t m_Words[4] = {0, 0, 0, 0};

private:
    template <typename Sync, typename Self>
    static bool SyncFields(Sync& sync, Self& self);
};
