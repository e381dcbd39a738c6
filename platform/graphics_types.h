#pragma once

#include <cstdint>
#include <cstring>

// The vocabulary in which the game talks to its graphics device: render,
// texture-stage and sampler states with their values, vertex formats,
// transforms, lights, materials, viewports and clears. The game's renderers
// think in these terms; the OpenGL device below translates them. Only what
// the game uses is here.
namespace platform
{

// Render states. The device caches keep them in this order, so a reset sends
// them again in it.
enum class RenderState : uint32_t
{
    ZEnable = 1,              // bool
    ZWriteEnable,             // bool
    AlphaTestEnable,          // bool
    SrcBlend,                 // BlendFactor
    DestBlend,                // BlendFactor
    CullMode,                 // CullMode
    ZFunc,                    // CompareFunc
    AlphaRef,                 // 0 .. 255
    AlphaFunc,                // CompareFunc
    DitherEnable,             // bool (no effect at 32 bits)
    AlphaBlendEnable,         // bool
    FogEnable,                // bool
    SpecularEnable,           // bool: the specular colour is added after the texture stages
    FogColor,                 // ARGB
    FogTableMode,             // FogMode
    FogStart,                 // float bits
    FogEnd,                   // float bits
    FogDensity,               // float bits
    StencilEnable,            // bool
    StencilPass,              // StencilOp
    StencilFunc,              // CompareFunc
    StencilRef,               // u32
    StencilMask,              // u32
    StencilWriteMask,         // u32
    Clipping,                 // bool (geometry is always clipped; accepted for the renderers)
    Lighting,                 // bool
    FogVertexMode,            // FogMode
    DiffuseMaterialSource,    // MaterialSource
    SpecularMaterialSource,   // MaterialSource
    AmbientMaterialSource,    // MaterialSource
    EmissiveMaterialSource,   // MaterialSource
    VertexBlend,              // VertexBlend
    ClipPlaneEnable,          // bit i enables clip plane i (0 .. 5)
    IndexedVertexBlendEnable, // bool (only false is drawn)
    BlendOp,                  // BlendOp
    // 0, or a second layer drawn in the same pass (devices whose DrawsLayers
    // says so): the vertices this many further on in the stream, which lie
    // where the drawn ones lie, coloured by the stage chain from kLayerStage
    // on with their own colours and coordinates, fogged, and laid over the
    // first layer by their alpha (source alpha, inverse source alpha) as a
    // second, blended draw of the same triangles would lay them. The first
    // layer's chain then ends before kLayerStage.
    LayerVertexOffset,
};
constexpr uint32_t kRenderStateCount = static_cast<uint32_t>(RenderState::LayerVertexOffset) + 1;

enum class BlendFactor : uint32_t
{
    Zero = 1,
    One,
    SrcAlpha,
    InvSrcAlpha,
};

enum class BlendOp : uint32_t
{
    Add = 1,
    Subtract, // source - destination
};

enum class CullMode : uint32_t
{
    None = 1,
    Clockwise,        // triangles whose screen corners run clockwise are dropped
    CounterClockwise, // the default: counter-clockwise ones are dropped
};

enum class CompareFunc : uint32_t
{
    Never = 1,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

enum class FogMode : uint32_t
{
    None = 0,
    Exp,
    Exp2,
    Linear,
};

enum class StencilOp : uint32_t
{
    Keep = 1,
    Zero,
    Replace,
};

enum class MaterialSource : uint32_t
{
    Material = 0,
    Color1, // the vertex's diffuse colour
    Color2, // the vertex's specular colour
};

// Number of blend weights per vertex; the vertex is blended over one more
// world matrix than it has weights.
enum class VertexBlend : uint32_t
{
    Disable = 0,
    OneWeight,
    TwoWeights,
    ThreeWeights,
};

// Texture-stage states, per stage 0 .. 7.
enum class TextureStageState : uint32_t
{
    ColorOp = 1,           // TextureOp
    ColorArg1,             // TextureArg
    ColorArg2,             // TextureArg
    AlphaOp,               // TextureOp
    AlphaArg1,             // TextureArg
    AlphaArg2,             // TextureArg
    TexCoordIndex,         // 0 or 1: the vertex's coordinate set
    TextureTransformFlags, // TextureTransform
    ResultArg,             // TextureArg::Current or TextureArg::Temp
};
constexpr uint32_t kTextureStageStateCount = static_cast<uint32_t>(TextureStageState::ResultArg) + 1;

enum class TextureOp : uint32_t
{
    Disable = 1, // ends the stage chain (colour) / keeps the current alpha (alpha)
    SelectArg1,
    Modulate,          // arg1 x arg2
    AddSmooth,         // arg1 + arg2 - arg1 x arg2
    BlendCurrentAlpha, // arg1 x a + arg2 x (1 - a), a the alpha of the current register
};

enum class TextureArg : uint32_t
{
    Diffuse = 0, // the iterated diffuse colour
    Current,     // the previous stage's result (the diffuse colour at stage 0)
    Texture,     // the stage's texture
    Constant,    // transparent black
    Specular,    // the iterated specular colour
    Temp,        // the temporary register, transparent black until a stage writes it
};

enum class TextureTransform : uint32_t
{
    Disable = 0,
    Count2, // (u, v, 1, 0) times the stage's texture matrix; x and y are used
};

// Sampler states, per sampler 0 .. 7.
enum class SamplerState : uint32_t
{
    AddressU = 1,  // TextureAddress
    AddressV,      // TextureAddress
    MagFilter,     // TextureFilter
    MinFilter,     // TextureFilter
    MipFilter,     // TextureFilter
    MipMapLodBias, // float bits
    MaxAnisotropy, // 1 .. 16
};
constexpr uint32_t kSamplerStateCount = static_cast<uint32_t>(SamplerState::MaxAnisotropy) + 1;

enum class TextureAddress : uint32_t
{
    Wrap = 1,
    Clamp,
};

enum class TextureFilter : uint32_t
{
    None = 0,
    Point,
    Linear,
    Anisotropic,
};

constexpr uint32_t kStageCount = 8;
// The first stage of a second layer's chain (RenderState::LayerVertexOffset).
constexpr uint32_t kLayerStage = 4;
constexpr uint32_t kLightCount = 8;
constexpr uint32_t kClipPlaneCount = 6;

// The bits of a float, as float-valued states are passed.
inline uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline float BitsToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Vertex format flags. The numbers are those written in the model files'
// "fvf" attributes, so they are fixed.
namespace vertex_format
{
constexpr uint32_t kPositionMask = 0x400E;
constexpr uint32_t kXyz = 0x002;
constexpr uint32_t kXyzRhw = 0x004; // pre-transformed: x, y in back-buffer pixels, z depth, 1/w
constexpr uint32_t kXyzB1 = 0x006;  // position and 1 .. 5 blend weights
constexpr uint32_t kXyzB2 = 0x008;
constexpr uint32_t kXyzB3 = 0x00A;
constexpr uint32_t kXyzB4 = 0x00C;
constexpr uint32_t kXyzB5 = 0x00E;
constexpr uint32_t kXyzw = 0x4002;
constexpr uint32_t kNormal = 0x010;
constexpr uint32_t kPointSize = 0x020;
constexpr uint32_t kDiffuse = 0x040;
constexpr uint32_t kSpecular = 0x080;
constexpr uint32_t kTexCountMask = 0xF00;
constexpr uint32_t kTexCountShift = 8;
constexpr uint32_t kTex1 = 0x100;
constexpr uint32_t kTex2 = 0x200;
constexpr uint32_t kLastBetaUByte4 = 0x1000;
} // namespace vertex_format

// Where each component of a vertex lies in a vertex buffer of a given format
// (byte offsets, -1 when absent).
struct VertexLayout
{
    bool valid = false;
    uint32_t size = 0;
    int32_t position = -1;
    int32_t rhw = -1;
    int32_t weights = -1;
    uint32_t weightCount = 0; // float weights (a last beta of four index bytes is not counted)
    int32_t normal = -1;
    int32_t pointSize = -1;
    int32_t diffuse = -1;
    int32_t specular = -1;
    int32_t texCoord[2] = {-1, -1};
    uint32_t texCoordSize[2] = {0, 0}; // floats per set
};

// The layout of a format; not valid for a format with no position.
VertexLayout ComputeVertexLayout(uint32_t format);
// The size in bytes of one vertex of a format (every texture set counted).
uint32_t GetVertexSize(uint32_t format);

enum class PrimitiveType : uint32_t
{
    PointList = 1,
    TriangleList,
};

// Transforms. The matrices are 4 x 4 floats row by row acting on row
// vectors (p' = p M), translation in the fourth row.
enum class TransformSlot : uint32_t
{
    View = 0,
    Projection,
    World,  // blend matrix 0
    World1, // blend matrices 1 .. 3
    World2,
    World3,
    Texture0, // texture matrices of stages 0 .. 7
};
constexpr uint32_t kTransformSlotCount = static_cast<uint32_t>(TransformSlot::Texture0) + kStageCount;
inline TransformSlot WorldMatrixSlot(uint32_t index)
{
    return static_cast<TransformSlot>(static_cast<uint32_t>(TransformSlot::World) + index);
}
inline TransformSlot TextureMatrixSlot(uint32_t stage)
{
    return static_cast<TransformSlot>(static_cast<uint32_t>(TransformSlot::Texture0) + stage);
}

struct Matrix
{
    float m[16];
    static Matrix Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
};

struct ColorValue
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct Vector3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum class LightType : uint32_t
{
    Point = 1,
    Spot = 2,
    Directional = 3,
};

// A light in world space. Point and spot lights reach `range`; beyond it they
// light nothing.
struct Light
{
    LightType type = LightType::Directional;
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    Vector3f position;
    Vector3f direction;
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f; // inner cone angle, radians
    float phi = 0.0f;   // outer cone angle, radians
};

struct Material
{
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0.0f;
};

// A rectangle of the back buffer in pixels (x, y from its top-left corner)
// with the depth range it maps to.
struct Viewport
{
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// What Clear clears.
namespace clear_flags
{
constexpr uint32_t kTarget = 1;
constexpr uint32_t kZBuffer = 2;
constexpr uint32_t kStencil = 4;
} // namespace clear_flags

// Buffer lock flags.
namespace lock_flags
{
constexpr uint32_t kDiscard = 1;     // the old contents may go
constexpr uint32_t kNoOverwrite = 2; // the caller writes only where no pending draw reads
constexpr uint32_t kReadOnly = 4;
} // namespace lock_flags

enum class BufferUsage : uint32_t
{
    Static = 0, // written once, drawn often
    Dynamic,    // rewritten every few frames
};

// 256 entries per channel, 0 .. 65535.
struct GammaRamp
{
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

// What the device reports between frames.
enum class DeviceStatus : uint32_t
{
    Ready = 0,
    Lost,     // nothing can be drawn yet
    NotReset, // usable again after Reset
};

} // namespace platform
