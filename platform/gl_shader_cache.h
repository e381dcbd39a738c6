#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/graphics_types.h"

// The small GLSL programs the state translator draws with, one per
// combination of the states that change a program's shape (the key), made on
// first use and kept until the drawing thread ends. Everything else (matrices,
// lights, material, fog, alpha reference ...) reaches a program as uniforms.
namespace platform
{

// What a program does. Only bytes, so keys compare with memcmp; fields that
// cannot matter for a combination are kept 0 so equal behaviour gives equal
// keys.
struct ProgramKey
{
    struct Stage
    {
        uint8_t colorOp = 0; // TextureOp
        uint8_t colorArg1 = 0;
        uint8_t colorArg2 = 0;
        uint8_t alphaOp = 0; // TextureOp
        uint8_t alphaArg1 = 0;
        uint8_t alphaArg2 = 0;
        uint8_t resultToTemp = 0;
        uint8_t texCoordSet = 0; // 0, 1, or 2 for a set no vertex has (when the stage samples)
        uint8_t transformed = 0; // the coordinates go through the stage's texture matrix
        uint8_t samples = 0;     // the stage reads its texture
    };

    uint8_t pretransformed = 0; // positions are back-buffer pixels (x, y, z, 1/w)
    uint8_t blendWeights = 0;   // 0 .. 3 weights: 1 .. 4 world matrices
    uint8_t lighting = 0;
    uint8_t fog = 0;
    uint8_t alphaTest = 0;
    uint8_t specular = 0;   // the specular colour is added after the stages
    uint8_t clipPlanes = 0; // some clip plane is on: the program writes clip distances
    uint8_t stageCount = 0; // stages before the first whose colour operation is Disable
    // A second layer (RenderState::LayerVertexOffset): its chain starts at
    // kLayerStage and runs for layerStageCount stages.
    uint8_t layered = 0;
    uint8_t layerStageCount = 0;
    Stage stages[kStageCount];

    bool operator<(const ProgramKey& other) const { return std::memcmp(this, &other, sizeof *this) < 0; }
    bool operator==(const ProgramKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

// Attribute locations of the vertex inputs.
namespace attribute
{
constexpr uint32_t kPosition = 0;
constexpr uint32_t kRhw = 1;
constexpr uint32_t kWeights = 2;
constexpr uint32_t kNormal = 3;
constexpr uint32_t kDiffuse = 4;
constexpr uint32_t kSpecular = 5;
constexpr uint32_t kTexCoord0 = 6;
constexpr uint32_t kTexCoord1 = 7;
// A second layer's own vertex: colours and coordinates.
constexpr uint32_t kLayerDiffuse = 8;
constexpr uint32_t kLayerSpecular = 9;
constexpr uint32_t kLayerTexCoord0 = 10;
constexpr uint32_t kLayerTexCoord1 = 11;
constexpr uint32_t kCount = 12;
} // namespace attribute

// The groups of uniforms, uploaded again only when their states changed.
enum UniformGroup : uint32_t
{
    kTransformGroup = 0, // matrices and clip planes
    kLightingGroup,      // lights (which depend on the view) and material
    kMiscGroup,          // viewport, fog, alpha test, clip planes on, specular switch, vertex colours present
    kUniformGroupCount
};

struct GlProgram
{
    uint32_t name = 0;
    int32_t world = -1;
    int32_t view = -1;
    int32_t projection = -1;
    int32_t normalMatrix = -1;
    int32_t textureMatrix[kStageCount];
    int32_t clipPlanes = -1;
    int32_t clipMask = -1;
    int32_t pixelOffset = -1;
    int32_t viewportRect = -1;
    int32_t lightCount = -1;
    int32_t lightType = -1;
    int32_t lightDiffuse = -1;
    int32_t lightSpecular = -1;
    int32_t lightAmbient = -1;
    int32_t lightPosition = -1;
    int32_t lightDirection = -1;
    int32_t lightCone = -1;
    int32_t lightAttenuation = -1;
    int32_t materialDiffuse = -1;
    int32_t materialAmbient = -1;
    int32_t materialSpecular = -1;
    int32_t materialEmissive = -1;
    int32_t materialPower = -1;
    int32_t materialSource = -1;
    int32_t vertexColours = -1;
    int32_t specularEnable = -1;
    int32_t fogColor = -1;
    int32_t fogMode = -1;
    int32_t fogParams = -1;
    int32_t alphaFunc = -1;
    int32_t alphaRef = -1;
    // The serial of each uniform group last uploaded to this program.
    uint64_t uploaded[kUniformGroupCount] = {};
};

class GlShaderCache
{
public:
    GlShaderCache() = default;
    ~GlShaderCache() = default;
    GlShaderCache(const GlShaderCache&) = delete;
    GlShaderCache& operator=(const GlShaderCache&) = delete;

    // Drawing thread: the program of a key, compiled on first use. Null when
    // it cannot be built (the reason goes to standard error once).
    GlProgram* Get(const ProgramKey& key);
    // Drawing thread: deletes every program.
    void Clear();
    // Forgets the programs without deleting them (their context is gone).
    void Abandon();
    size_t GetProgramCount() const { return m_programs.size(); }

    static std::string MakeVertexSource(const ProgramKey& key);
    static std::string MakeFragmentSource(const ProgramKey& key);

private:
    std::map<ProgramKey, std::unique_ptr<GlProgram>> m_programs;
};

} // namespace platform
