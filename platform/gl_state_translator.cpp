/*
 * Turns a block of render, texture stage and sampler states into OpenGL calls and leaves out those
 * that would change nothing. PrepareDraw is the path of a draw: fixed states, samplers, a
 * ProgramKey made from the states and the vertex layout, the program of that key, its uniforms,
 * then the textures it samples; BindAttributes points the vertex inputs apart from it. Two records
 * decide what is skipped: m_gl shadows what the context was last given, and m_serial numbers the
 * uniform groups so that a program can tell it is behind. CreateObjects has to come before the
 * first draw, and code that changes the context by other means must call the fitting Forget
 * method.
 */
#include "platform/gl_state_translator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl_api.h"
#include "platform/state_index.h"

namespace platform
{
namespace
{

// The back buffer's rows are stored top row first (clip control's upper-left
// origin). Clip control also turns the sense of facing around, so a triangle
// whose corners run clockwise on the screen is clockwise to OpenGL too.
constexpr GLenum kScreenClockwise = GL_CW;

// States are kept as plain 32-bit words, so enumerators are brought to that type before they are
// stored or compared.
uint32_t Value(auto e)
{
    return static_cast<uint32_t>(e);
}

// A value outside the enumerators ends as GL_ONE, so the switch yields a legal factor for whatever
// word it is given.
GLenum GlBlendFactor(uint32_t value)
{
    switch (static_cast<BlendFactor>(value))
    {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::One:
    default:
        return GL_ONE;
    }
}

// Also used for depth and stencil, not just one test. An unknown value falls to GL_ALWAYS, which
// lets fragments through rather than dropping them.
GLenum GlCompare(uint32_t value)
{
    switch (static_cast<CompareFunc>(value))
    {
    case CompareFunc::Never:
        return GL_NEVER;
    case CompareFunc::Less:
        return GL_LESS;
    case CompareFunc::Equal:
        return GL_EQUAL;
    case CompareFunc::LessEqual:
        return GL_LEQUAL;
    case CompareFunc::Greater:
        return GL_GREATER;
    case CompareFunc::NotEqual:
        return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual:
        return GL_GEQUAL;
    case CompareFunc::Always:
    default:
        return GL_ALWAYS;
    }
}

// Serves the pass operation alone; ApplyFixedState gives GL_KEEP for both failure cases itself.
GLenum GlStencilOp(uint32_t value)
{
    switch (static_cast<StencilOp>(value))
    {
    case StencilOp::Zero:
        return GL_ZERO;
    case StencilOp::Replace:
        return GL_REPLACE;
    case StencilOp::Keep:
    default:
        return GL_KEEP;
    }
}

void Enable(GLenum capability, bool on)
{
    if (on)
        Gl().Enable(capability);
    else
        Gl().Disable(capability);
}

// Row-vector products: a x b for 4 x 4 matrices stored row by row.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    // With row vectors v x (a x b) equals (v x a) x b, so the left matrix acts first: world goes
    // left and view right.
    Matrix r;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * row + k] * b.m[4 * k + column];
            r.m[4 * row + column] = sum;
        }
    }
    return r;
}

// The matrix that takes normals along with points transformed by m: the
// inverse transpose of its upper 3 x 3 block, row by row (all zeros when the
// block cannot be inverted).
void NormalMatrix(const Matrix& m, float out[9])
{
    // Only the upper 3 x 3 block is read, so the translation in m[12] to m[14] has no effect on
    // normals.
    const float a = m.m[0], b = m.m[1], c = m.m[2];
    const float d = m.m[4], e = m.m[5], f = m.m[6];
    const float g = m.m[8], h = m.m[9], i = m.m[10];
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    const float determinant = a * c00 + b * c01 + c * c02;
    // Dividing by a zero or non-finite determinant would send infinities or NaN to the program. A
    // world matrix that flattens an axis ends here and gives zero normals instead.
    if (determinant == 0.0f || !std::isfinite(determinant))
    {
        std::fill(out, out + 9, 0.0f);
        return;
    }
    // The inverse is the transposed cofactor matrix over the determinant; its
    // transpose is the cofactor matrix itself.
    const float k = 1.0f / determinant;
    // For a scale of (2, 1, 1) the diagonal cofactors are 1, 2, 2 and the determinant is 2, so the
    // result is 0.5, 1, 1: normals shrink along the axis on which points stretch.
    const float cofactors[9] = {c00, c01, c02, c10, c11, c12, c20, c21, c22};
    for (int n = 0; n < 9; ++n)
        out[n] = cofactors[n] * k;
}

// Takes p as the row vector (x, y, z, 1), so the translation sits in m[12] to m[14], and divides
// by the resulting w. A w of exactly 0 is replaced by 1 to keep the division defined.
void TransformPoint(const Matrix& m, const Vector3f& p, float out[3])
{
    float w = p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + m.m[15];
    if (w == 0.0f)
        w = 1.0f;
    for (int j = 0; j < 3; ++j)
        out[j] = (p.x * m.m[j] + p.y * m.m[4 + j] + p.z * m.m[8 + j] + m.m[12 + j]) / w;
}

// Leaves out the translation row, since a direction has no place, and brings the result to length
// 1 even if the matrix scales. A zero vector stays zero instead of being divided by its length.
void TransformDirection(const Matrix& m, const Vector3f& d, float out[3])
{
    for (int j = 0; j < 3; ++j)
        out[j] = d.x * m.m[j] + d.y * m.m[4 + j] + d.z * m.m[8 + j];
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length > 0.0f)
    {
        for (int j = 0; j < 3; ++j)
            out[j] /= length;
    }
}

// Takes the bytes from the top as alpha, red, green, blue but writes red first: 0x80FF0000 becomes
// 1, 0, 0 and an alpha of 128 / 255, about 0.502.
void ColourArgb(uint32_t argb, float out[4])
{
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// A location of -1 means the program has no such uniform, and the call is skipped. Reading four
// floats from &c.r relies on the colour's components lying side by side in the order r, g, b, a.
void Uniform4(GLint location, const ColorValue& c)
{
    if (location >= 0)
        Gl().Uniform4fv(location, 1, &c.r);
}

} // namespace

// Writes the state block alone and makes no GL call. The serials belong to the translator, so
// after a reset of states in use they must be raised there for the programs to receive the new
// values.
void DeviceStates::SetDefaults(uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    // Clearing first means that states not named below start at 0, which leaves fog, blending,
    // alpha test, stencil test, clip planes and the second layer off.
    std::fill(std::begin(render), std::end(render), 0u);
    render[Index(RenderState::ZEnable)] = 1;
    render[Index(RenderState::ZWriteEnable)] = 1;
    render[Index(RenderState::SrcBlend)] = Value(BlendFactor::One);
    render[Index(RenderState::DestBlend)] = Value(BlendFactor::Zero);
    render[Index(RenderState::CullMode)] = Value(CullMode::CounterClockwise);
    render[Index(RenderState::ZFunc)] = Value(CompareFunc::LessEqual);
    render[Index(RenderState::AlphaFunc)] = Value(CompareFunc::Always);
    // Float states share the 32-bit words with the others, so they are stored as bit patterns;
    // UploadUniforms turns them back with BitsToFloat. A plain 1 here would be read as a tiny
    // fraction.
    render[Index(RenderState::FogEnd)] = FloatBits(1.0f);
    render[Index(RenderState::FogDensity)] = FloatBits(1.0f);
    render[Index(RenderState::StencilPass)] = Value(StencilOp::Keep);
    render[Index(RenderState::StencilFunc)] = Value(CompareFunc::Always);
    render[Index(RenderState::StencilMask)] = 0xFFFFFFFFu;
    render[Index(RenderState::StencilWriteMask)] = 0xFFFFFFFFu;
    render[Index(RenderState::Clipping)] = 1;
    render[Index(RenderState::Lighting)] = 1;
    render[Index(RenderState::DiffuseMaterialSource)] = Value(MaterialSource::Color1);
    render[Index(RenderState::SpecularMaterialSource)] = Value(MaterialSource::Color2);
    render[Index(RenderState::AmbientMaterialSource)] = Value(MaterialSource::Material);
    render[Index(RenderState::EmissiveMaterialSource)] = Value(MaterialSource::Material);
    render[Index(RenderState::BlendOp)] = Value(BlendOp::Add);

    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        uint32_t* st = stage[s];
        std::fill(st, st + kTextureStageStateCount, 0u);
        // Only stage 0 starts enabled, so MakeProgramKey finds a chain of one stage: the texture
        // multiplied by the current colour.
        st[Index(TextureStageState::ColorOp)] = Value(s == 0 ? TextureOp::Modulate : TextureOp::Disable);
        st[Index(TextureStageState::ColorArg1)] = Value(TextureArg::Texture);
        st[Index(TextureStageState::ColorArg2)] = Value(TextureArg::Current);
        st[Index(TextureStageState::AlphaOp)] = Value(s == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
        st[Index(TextureStageState::AlphaArg1)] = Value(TextureArg::Texture);
        st[Index(TextureStageState::AlphaArg2)] = Value(TextureArg::Current);
        // Stage s starts on coordinate set s, though ReadProgramStage folds the sets from 2 up
        // into one value, as no vertex has them.
        st[Index(TextureStageState::TexCoordIndex)] = s;
        st[Index(TextureStageState::TextureTransformFlags)] = Value(TextureTransform::Disable);
        st[Index(TextureStageState::ResultArg)] = Value(TextureArg::Current);

        uint32_t* sa = sampler[s];
        std::fill(sa, sa + kSamplerStateCount, 0u);
        sa[Index(SamplerState::AddressU)] = Value(TextureAddress::Wrap);
        sa[Index(SamplerState::AddressV)] = Value(TextureAddress::Wrap);
        sa[Index(SamplerState::MagFilter)] = Value(TextureFilter::Point);
        sa[Index(SamplerState::MinFilter)] = Value(TextureFilter::Point);
        sa[Index(SamplerState::MipFilter)] = Value(TextureFilter::None);
        sa[Index(SamplerState::MipMapLodBias)] = FloatBits(0.0f);
        sa[Index(SamplerState::MaxAnisotropy)] = 1;
        // A stage that samples with no texture set gets the white texture in PrepareDraw, so null
        // is an ordinary value here.
        textures[s] = nullptr;
    }
    for (Matrix& m : transforms)
        m = Matrix::Identity();
    for (uint32_t i = 0; i < kLightCount; ++i)
    {
        lights[i] = Light();
        lights[i].diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        lights[i].direction = {0.0f, 0.0f, 1.0f};
        // Large enough to act as no limit; UploadUniforms uses the same number for directional
        // lights.
        lights[i].range = 1e30f;
        lightEnabled[i] = false;
    }
    material = Material();
    for (auto& plane : clipPlanes)
        std::fill(plane, plane + 4, 0.0f);
    viewport = Viewport();
    viewport.width = backBufferWidth;
    viewport.height = backBufferHeight;
    vertexFormat = 0;
    stream = nullptr;
    streamOffset = 0;
    streamStride = 0;
    indices = nullptr;
}

// Judges a value without storing it. The range tests on enumerations take their enumerators to be
// consecutive, so a new one must keep the order or get its own test.
bool IsValidRenderState(RenderState state, uint32_t value)
{
    auto within = [value](uint32_t first, uint32_t last) { return value >= first && value <= last; };
    switch (state)
    {
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        return within(Value(BlendFactor::Zero), Value(BlendFactor::InvSrcAlpha));
    case RenderState::CullMode:
        return within(Value(CullMode::None), Value(CullMode::CounterClockwise));
    case RenderState::ZFunc:
    case RenderState::AlphaFunc:
    case RenderState::StencilFunc:
        return within(Value(CompareFunc::Never), Value(CompareFunc::Always));
    case RenderState::AlphaRef:
        // The reference is compared as a whole number on the 0 to 255 scale and goes to the
        // program unscaled.
        return value <= 255;
    case RenderState::FogTableMode:
    case RenderState::FogVertexMode:
        return value <= Value(FogMode::Linear);
    case RenderState::StencilPass:
        return within(Value(StencilOp::Keep), Value(StencilOp::Replace));
    case RenderState::DiffuseMaterialSource:
    case RenderState::SpecularMaterialSource:
    case RenderState::AmbientMaterialSource:
    case RenderState::EmissiveMaterialSource:
        return value <= Value(MaterialSource::Color2);
    case RenderState::VertexBlend:
        return value <= Value(VertexBlend::ThreeWeights);
    case RenderState::ClipPlaneEnable:
        // One bit per plane, so n planes allow values up to 2^n - 1. A higher bit would name a
        // plane that the loop in ApplyFixedState never reaches.
        return value < (1u << kClipPlaneCount);
    case RenderState::BlendOp:
        return within(Value(BlendOp::Add), Value(BlendOp::Subtract));
    case RenderState::LayerVertexOffset:
        return value <= 0xFFFF;
    // Switches, colours, float bit patterns and stencil words: any 32 bits will do. The switches
    // are read as "not 0", so 2 turns a state on just as 1 does.
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::AlphaTestEnable:
    case RenderState::DitherEnable:
    case RenderState::AlphaBlendEnable:
    case RenderState::FogEnable:
    case RenderState::SpecularEnable:
    case RenderState::FogColor:
    case RenderState::FogStart:
    case RenderState::FogEnd:
    case RenderState::FogDensity:
    case RenderState::StencilEnable:
    case RenderState::StencilRef:
    case RenderState::StencilMask:
    case RenderState::StencilWriteMask:
    case RenderState::Clipping:
    case RenderState::Lighting:
    case RenderState::IndexedVertexBlendEnable:
        return true;
    }
    // The switch has no default so that a compiler can warn of an enumerator without a case. This
    // line catches numbers cast to RenderState that match none.
    return false;
}

bool IsValidTextureStageState(TextureStageState state, uint32_t value)
{
    switch (state)
    {
    case TextureStageState::ColorOp:
    case TextureStageState::AlphaOp:
        return value >= Value(TextureOp::Disable) && value <= Value(TextureOp::BlendCurrentAlpha);
    case TextureStageState::ColorArg1:
    case TextureStageState::ColorArg2:
    case TextureStageState::AlphaArg1:
    case TextureStageState::AlphaArg2:
        return value <= Value(TextureArg::Temp);
    case TextureStageState::ResultArg:
        // A result can be written to the current or the temporary register and nowhere else, which
        // is why this is narrower than the test for arguments.
        return value == Value(TextureArg::Current) || value == Value(TextureArg::Temp);
    case TextureStageState::TexCoordIndex:
        return value < kStageCount;
    case TextureStageState::TextureTransformFlags:
        return value <= Value(TextureTransform::Count2);
    }
    return false;
}

bool IsValidSamplerState(SamplerState state, uint32_t value)
{
    switch (state)
    {
    case SamplerState::AddressU:
    case SamplerState::AddressV:
        return value >= Value(TextureAddress::Wrap) && value <= Value(TextureAddress::Clamp);
    case SamplerState::MagFilter:
    case SamplerState::MinFilter:
    case SamplerState::MipFilter:
        // None is accepted for the magnification and minification filters too; ApplySamplers
        // treats it there like Point.
        return value <= Value(TextureFilter::Anisotropic);
    case SamplerState::MaxAnisotropy:
        return value >= 1 && value <= 16;
    case SamplerState::MipMapLodBias:
        return true;
    }
    return false;
}

// Starts from a key of zeros and fills in what can change the program, leaving the rest 0. Keys
// are compared byte by byte, so a value stored where it has no effect would split one program into
// several equal ones.
ProgramKey MakeProgramKey(const DeviceStates& states, const VertexLayout& layout)
{
    ProgramKey key;
    const uint32_t* rs = states.render;
    // A vertex that carries rhw is already in pixels. Matrices, blending, lighting and the second
    // layer do not apply to it, and their fields stay 0 whatever the states say.
    key.pretransformed = layout.rhw >= 0 ? 1 : 0;
    if (key.pretransformed == 0)
    {
        // The layout limits what the state asks for: three weights requested with a vertex that
        // carries one gives 1, which means two world matrices. The minimum is taken before the
        // narrowing to a byte.
        key.blendWeights =
            static_cast<uint8_t>(std::min(rs[Index(RenderState::VertexBlend)], layout.weightCount));
        key.lighting = rs[Index(RenderState::Lighting)] != 0 ? 1 : 0;
    }
    key.fog = rs[Index(RenderState::FogEnable)] != 0 ? 1 : 0;
    key.specular = rs[Index(RenderState::SpecularEnable)] != 0 ? 1 : 0;
    key.clipPlanes = rs[Index(RenderState::ClipPlaneEnable)] != 0 ? 1 : 0;
    // A test that always passes is the same as none, so both share the program without a test.
    key.alphaTest = rs[Index(RenderState::AlphaTestEnable)] != 0 &&
                            rs[Index(RenderState::AlphaFunc)] != Value(CompareFunc::Always)
                        ? 1
                        : 0;
    key.layered = key.pretransformed == 0 && rs[Index(RenderState::LayerVertexOffset)] != 0 ? 1 : 0;
    // A chain of stages from `first` up to `end` or its first disabled
    // stage; the number of stages it runs.
    const auto readChain = [&](uint32_t first, uint32_t end) -> uint8_t
    {
        // Stages are written straight into the key while counting. The loop stops at the first
        // disabled stage, so enabled ones after it neither run nor leave anything in the key.
        uint8_t count = 0;
        for (uint32_t s = first; s < end; ++s)
        {
            if (!ReadProgramStage(states.stage[s], key.stages[s]))
                break;
            ++count;
        }
        return count;
    };
    // With a second layer the first chain must end before kLayerStage, or it would run on into the
    // stages of the other. Without one it may use them all.
    key.stageCount = readChain(0, key.layered != 0 ? kLayerStage : kStageCount);
    if (key.layered != 0)
        key.layerStageCount = readChain(kLayerStage, kStageCount);
    return key;
}

// Expects k to be all zeros and returns false, with k untouched, for a disabled stage. Operands
// that the operation does not use are left at 0 to keep equal behaviour on equal keys.
bool ReadProgramStage(const uint32_t* st, ProgramKey::Stage& k)
{
    const uint32_t colorOp = st[Index(TextureStageState::ColorOp)];
    if (colorOp == Value(TextureOp::Disable))
        return false;
    k.colorOp = static_cast<uint8_t>(colorOp);
    k.colorArg1 = static_cast<uint8_t>(st[Index(TextureStageState::ColorArg1)]);
    if (colorOp != Value(TextureOp::SelectArg1))
        k.colorArg2 = static_cast<uint8_t>(st[Index(TextureStageState::ColorArg2)]);
    const uint32_t alphaOp = st[Index(TextureStageState::AlphaOp)];
    k.alphaOp = static_cast<uint8_t>(alphaOp);
    // A disabled alpha operation does not end the chain as a disabled colour operation does; the
    // stage goes on with its colour part, and just its alpha arguments are left out.
    if (alphaOp != Value(TextureOp::Disable))
    {
        k.alphaArg1 = static_cast<uint8_t>(st[Index(TextureStageState::AlphaArg1)]);
        if (alphaOp != Value(TextureOp::SelectArg1))
            k.alphaArg2 = static_cast<uint8_t>(st[Index(TextureStageState::AlphaArg2)]);
    }
    k.resultToTemp = st[Index(TextureStageState::ResultArg)] == Value(TextureArg::Temp) ? 1 : 0;
    const uint8_t texture = static_cast<uint8_t>(TextureArg::Texture);
    // Looks at the arguments as stored in k, so it has to come after they are filled in.
    // PrepareDraw binds a texture for a stage only if this is set.
    k.samples =
        (k.colorArg1 == texture || k.colorArg2 == texture || k.alphaArg1 == texture || k.alphaArg2 == texture)
            ? 1
            : 0;
    if (k.samples != 0)
    {
        const uint32_t set = st[Index(TextureStageState::TexCoordIndex)];
        // Sets 0 and 1 keep their number and higher ones become 2: stages asking for sets 3 and 5
        // give the same key.
        k.texCoordSet = static_cast<uint8_t>(set < 2 ? set : 2);
        // Count2 alone turns the texture matrix on; other accepted values leave the coordinates as
        // they are.
        k.transformed =
            st[Index(TextureStageState::TextureTransformFlags)] == Value(TextureTransform::Count2) ? 1 : 0;
    }
    return true;
}

// Touches nothing but memory, so no context is needed yet; the GL objects come with CreateObjects.
// The serials start above 0, the value in a new GlProgram's uploaded array, so a fresh program
// counts as behind in all groups.
GlStateTranslator::GlStateTranslator()
{
    m_states.SetDefaults(1, 1);
    for (uint64_t& serial : m_serial)
        serial = 1;
    ForgetGlState();
}

// Programs are compared with the serial for inequality, so one step here makes all of them stale
// at once without visiting them.
void GlStateTranslator::TouchAll()
{
    for (uint64_t& serial : m_serial)
        ++serial;
}

// Gives each shadow a value no state can have, so that the next comparison fails and the call is
// made. The wide signed type matters: a stencil mask of 0xFFFFFFFF is held as 4294967295 and stays
// distinct from -1.
void GlStateTranslator::ForgetGlState()
{
    GlShadow& g = m_gl;
    g.depthTest = g.depthMask = g.depthFunc = -1;
    g.blend = g.blendSrc = g.blendDst = g.blendEquation = -1;
    g.cull = g.cullFace = -1;
    g.stencilTest = g.stencilFunc = g.stencilRef = g.stencilMask = g.stencilWriteMask = g.stencilPass = -1;
    g.clipMask = -1;
    g.viewportX = g.viewportY = g.viewportWidth = g.viewportHeight = -1;
    g.depthNear = g.depthFar = -1.0f;
    g.program = -1;
    for (int64_t& t : g.texture)
        t = -1;
    for (bool& known : g.samplerKnown)
        known = false;
    g.attributeLayoutKnown = false;
    g.attributeStride = g.attributeEnabledMask = -1;
    g.attributeOffset = ~0ull;
    g.attributeLayerOffset = ~0ull;
    g.attributeBuffer = ~0u;
    // Every program must receive its uniforms again.
    TouchAll();
}

// For use after the depth or stencil write mask was set directly. ApplyFixedState sends each one
// again the next time its test is on, not necessarily at the next draw.
void GlStateTranslator::ForgetWriteMasks()
{
    m_gl.depthMask = -1;
    m_gl.stencilWriteMask = -1;
}

// Marks the bindings of all units as unknown; the samplers, which are bound separately, and the
// uniforms are still taken as valid.
void GlStateTranslator::ForgetTextureBindings()
{
    for (int64_t& t : m_gl.texture)
        t = -1;
}

// Makes the next BindAttributes set its pointers again. attributeEnabledMask is kept, so which
// arrays are enabled, and the constants of the disabled ones, must still be as BindAttributes left
// them.
void GlStateTranslator::ForgetAttributes()
{
    m_gl.attributeLayoutKnown = false;
    m_gl.attributeBuffer = ~0u;
}

// Needs a current context. Returns false if GL reports an error, which may be one left over from
// earlier calls, as GL keeps an error until it is asked for. What was created remains then, and
// DeleteObjects removes it.
bool GlStateTranslator::CreateObjects(float maxAnisotropy)
{
    const GlApi& gl = Gl();
    m_maxAnisotropy = maxAnisotropy;
    gl.GenSamplers(kStageCount, m_samplers);
    // Sampler s stays on unit s for good. ApplySamplers relies on that: it changes parameters and
    // never binds.
    for (uint32_t s = 0; s < kStageCount; ++s)
        gl.BindSampler(s, m_samplers[s]);
    // Stages that read a texture where none is bound see opaque white.
    gl.GenTextures(1, &m_whiteTexture);
    // Binding acts on the active unit, so this replaces whatever unit 0 had. ForgetGlState below
    // keeps the shadow from claiming otherwise.
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindTexture(GL_TEXTURE_2D, m_whiteTexture);
    const uint32_t white = 0xFFFFFFFFu;
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    ForgetGlState();
    return gl.GetError() == GL_NO_ERROR;
}

// The context must be current. AbandonObjects at the end zeroes the names, so a second call does
// not delete them again.
void GlStateTranslator::DeleteObjects()
{
    const GlApi& gl = Gl();
    // The samplers are generated together, so the first name tells for the whole array.
    if (m_samplers[0] != 0)
        gl.DeleteSamplers(kStageCount, m_samplers);
    if (m_whiteTexture != 0)
        gl.DeleteTextures(1, &m_whiteTexture);
    m_shaders.Clear();
    AbandonObjects();
}

// Drops the names without a delete call, for a context that no longer exists: there the names mean
// nothing, and in a new context they could belong to other objects.
void GlStateTranslator::AbandonObjects()
{
    std::fill(std::begin(m_samplers), std::end(m_samplers), 0u);
    m_whiteTexture = 0;
    m_shaders.Abandon();
    ForgetGlState();
}

void GlStateTranslator::ApplyViewport()
{
    const Viewport& v = m_states.viewport;
    const GlApi& gl = Gl();
    // The shadow holds the rectangle as the state gives it, not the row that TargetRow makes of
    // it. SetBottomUpHeight has to reset it for that reason.
    if (m_gl.viewportX != v.x || m_gl.viewportY != v.y || m_gl.viewportWidth != v.width ||
        m_gl.viewportHeight != v.height)
    {
        // In a target stored top row first the viewport's first row is its
        // top one.
        gl.Viewport(static_cast<GLint>(v.x), static_cast<GLint>(TargetRow(v.y, v.height)),
                    static_cast<GLsizei>(v.width), static_cast<GLsizei>(v.height));
        m_gl.viewportX = v.x;
        m_gl.viewportY = v.y;
        m_gl.viewportWidth = v.width;
        m_gl.viewportHeight = v.height;
    }
    // Kept apart from the rectangle, so a change of depth range alone does not send the viewport
    // again.
    if (m_gl.depthNear != v.minZ || m_gl.depthFar != v.maxZ)
    {
        gl.DepthRange(v.minZ, v.maxZ);
        m_gl.depthNear = v.minZ;
        m_gl.depthFar = v.maxZ;
    }
}

// The same viewport can land on another row once the height differs, which ApplyViewport could not
// see from its shadow. Marking the rectangle unknown forces the call; the depth range does not
// depend on the height and stays known.
void GlStateTranslator::SetBottomUpHeight(uint32_t height)
{
    if (m_bottomUpHeight == height)
        return;
    m_bottomUpHeight = height;
    m_gl.viewportX = m_gl.viewportY = m_gl.viewportWidth = m_gl.viewportHeight = -1;
}

// States that matter only while a switch is on are looked at only then. Their shadows keep what GL
// really holds, so a change made while the switch is off is noticed once it is on again.
void GlStateTranslator::ApplyFixedState()
{
    const GlApi& gl = Gl();
    const uint32_t* rs = m_states.render;
    GlShadow& g = m_gl;
    // Records the value as well as comparing it, so a caller that gets true must make the GL call,
    // or the shadow no longer matches the context.
    auto changed = [](int64_t& shadow, int64_t value)
    {
        if (shadow == value)
            return false;
        shadow = value;
        return true;
    };

    ApplyViewport();

    const bool depthTest = rs[Index(RenderState::ZEnable)] != 0;
    if (changed(g.depthTest, depthTest))
        Enable(GL_DEPTH_TEST, depthTest);
    // With the depth test off OpenGL neither compares nor writes depth, so the mask and function
    // can wait.
    if (depthTest)
    {
        if (changed(g.depthMask, rs[Index(RenderState::ZWriteEnable)] != 0))
            gl.DepthMask(rs[Index(RenderState::ZWriteEnable)] != 0 ? GL_TRUE : GL_FALSE);
        if (changed(g.depthFunc, rs[Index(RenderState::ZFunc)]))
            gl.DepthFunc(GlCompare(rs[Index(RenderState::ZFunc)]));
    }

    const bool blend = rs[Index(RenderState::AlphaBlendEnable)] != 0;
    if (changed(g.blend, blend))
        Enable(GL_BLEND, blend);
    if (blend)
    {
        // Both are evaluated before the test on purpose. In a single "changed(...) ||
        // changed(...)" a new source factor would skip the second call, leaving the destination
        // shadow old and causing a needless call later.
        const bool src = changed(g.blendSrc, rs[Index(RenderState::SrcBlend)]);
        const bool dst = changed(g.blendDst, rs[Index(RenderState::DestBlend)]);
        if (src || dst)
            gl.BlendFunc(GlBlendFactor(rs[Index(RenderState::SrcBlend)]),
                         GlBlendFactor(rs[Index(RenderState::DestBlend)]));
        if (changed(g.blendEquation, rs[Index(RenderState::BlendOp)]))
            gl.BlendEquation(rs[Index(RenderState::BlendOp)] == Value(BlendOp::Subtract) ? GL_FUNC_SUBTRACT
                                                                                         : GL_FUNC_ADD);
    }

    // Pre-transformed vertices are never culled by orientation in the
    // renderers' use, but the state applies to them as to any other.
    const uint32_t cull = rs[Index(RenderState::CullMode)];
    const bool culling = cull != Value(CullMode::None);
    if (changed(g.cull, culling))
        Enable(GL_CULL_FACE, culling);
    // The order of the two conditions keeps None out of the cullFace shadow. Going from
    // counter-clockwise to None and back therefore costs a disable and an enable but no new face
    // calls.
    if (culling && changed(g.cullFace, cull))
    {
        // Front faces are those that run clockwise on the screen; the
        // counter-clockwise mode drops the others.
        gl.FrontFace(kScreenClockwise);
        gl.CullFace(cull == Value(CullMode::CounterClockwise) ? GL_BACK : GL_FRONT);
    }

    const bool stencil = rs[Index(RenderState::StencilEnable)] != 0;
    if (changed(g.stencilTest, stencil))
        Enable(GL_STENCIL_TEST, stencil);
    if (stencil)
    {
        // Three separate variables so that all three shadows are brought up to date; they feed one
        // GL call.
        const bool func = changed(g.stencilFunc, rs[Index(RenderState::StencilFunc)]);
        const bool ref = changed(g.stencilRef, rs[Index(RenderState::StencilRef)]);
        const bool mask = changed(g.stencilMask, rs[Index(RenderState::StencilMask)]);
        if (func || ref || mask)
            gl.StencilFunc(GlCompare(rs[Index(RenderState::StencilFunc)]),
                           static_cast<GLint>(rs[Index(RenderState::StencilRef)] & 0xFF),
                           rs[Index(RenderState::StencilMask)]);
        // Only the pass operation is a state here; a failed stencil or depth test leaves the
        // stencil value alone.
        if (changed(g.stencilPass, rs[Index(RenderState::StencilPass)]))
            gl.StencilOp(GL_KEEP, GL_KEEP, GlStencilOp(rs[Index(RenderState::StencilPass)]));
        if (changed(g.stencilWriteMask, rs[Index(RenderState::StencilWriteMask)]))
            gl.StencilMask(rs[Index(RenderState::StencilWriteMask)]);
    }

    // A signed 64-bit copy, so that -1 in the shadow can mean unknown and differ from every mask.
    const int64_t clipMask = rs[Index(RenderState::ClipPlaneEnable)];
    if (g.clipMask != clipMask)
    {
        for (uint32_t i = 0; i < kClipPlaneCount; ++i)
        {
            const bool on = (clipMask & (1 << i)) != 0;
            // Switches just the planes whose bit differs: from 0b0011 to 0b0110 plane 0 goes off,
            // plane 2 goes on and plane 1 is left alone. With an unknown shadow all are set.
            if (g.clipMask < 0 || ((g.clipMask & (1 << i)) != 0) != on)
                Enable(GL_CLIP_DISTANCE0 + i, on);
        }
        g.clipMask = clipMask;
    }
}

// Compares the raw state words of a stage with those last sent and, if any differs, sends the
// whole set. Stages are handled whether or not the coming draw samples them.
void GlStateTranslator::ApplySamplers()
{
    const GlApi& gl = Gl();
    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        const uint32_t* sa = m_states.sampler[s];
        uint32_t* shadow = m_gl.samplerState[s];
        // Until samplerKnown is set the shadow's contents mean nothing, so an accidental match
        // must not count.
        if (m_gl.samplerKnown[s] && std::equal(sa, sa + kSamplerStateCount, shadow))
            continue;
        const GLuint sampler = m_samplers[s];
        auto wrap = [](uint32_t value)
        { return value == Value(TextureAddress::Clamp) ? GL_CLAMP_TO_EDGE : GL_REPEAT; };
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap(sa[Index(SamplerState::AddressU)]));
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap(sa[Index(SamplerState::AddressV)]));
        const uint32_t mag = sa[Index(SamplerState::MagFilter)];
        const uint32_t min = sa[Index(SamplerState::MinFilter)];
        const uint32_t mip = sa[Index(SamplerState::MipFilter)];
        // Anisotropic counts as linear here; the degree of anisotropy is a parameter of its own,
        // set below.
        const bool magLinear =
            mag == Value(TextureFilter::Linear) || mag == Value(TextureFilter::Anisotropic);
        const bool minLinear =
            min == Value(TextureFilter::Linear) || min == Value(TextureFilter::Anisotropic);
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        // With a mip filter of None this stands as it is, and only the base level is read.
        // Otherwise both filters merge into one GL value: linear with mip Point gives
        // GL_LINEAR_MIPMAP_NEAREST.
        GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        if (mip == Value(TextureFilter::Point))
            minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (mip == Value(TextureFilter::Linear) || mip == Value(TextureFilter::Anisotropic))
            minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        gl.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS,
                             BitsToFloat(sa[Index(SamplerState::MipMapLodBias)]));
        // A limit of 1 or less means there is nothing to set, and the parameter is not touched.
        if (m_maxAnisotropy > 1.0f)
        {
            // Sent even when the filter is not anisotropic, to undo a higher value from before.
            // When it is, the device's limit wins: a state of 16 with a limit of 8 gives 8.
            float anisotropy = 1.0f;
            if (min == Value(TextureFilter::Anisotropic))
                anisotropy =
                    std::min(m_maxAnisotropy, static_cast<float>(sa[Index(SamplerState::MaxAnisotropy)]));
            gl.SamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, anisotropy);
        }
        std::copy(sa, sa + kSamplerStateCount, shadow);
        m_gl.samplerKnown[s] = true;
    }
}

// The buffer parameter is compared but not bound here, while glVertexAttribPointer takes the
// buffer bound to GL_ARRAY_BUFFER at the call. The caller must have bound it already. A
// layerOffset of 0 means there is no second layer.
void GlStateTranslator::BindAttributes(const VertexLayout& layout, uint32_t buffer, uint32_t stride,
                                       uint64_t offset, uint64_t layerOffset)
{
    const GlApi& gl = Gl();
    if (m_gl.attributeLayoutKnown && std::memcmp(&m_gl.attributeLayout, &layout, sizeof layout) == 0 &&
        m_gl.attributeStride == stride && m_gl.attributeOffset == offset && m_gl.attributeBuffer == buffer &&
        m_gl.attributeLayerOffset == layerOffset)
        return;
    // Recorded before the pointers are set, while offset is still the one passed in; the second
    // layer's part moves it further down.
    m_gl.attributeLayout = layout;
    m_gl.attributeLayoutKnown = true;
    m_gl.attributeStride = stride;
    m_gl.attributeOffset = offset;
    m_gl.attributeBuffer = buffer;
    m_gl.attributeLayerOffset = layerOffset;

    int64_t enabled = 0;
    auto pointer = [&](uint32_t location, int32_t component, GLint size, GLenum type, GLboolean normalised)
    {
        // A negative component offset means the vertex lacks it, and a size of 0 an empty
        // coordinate set. The location's bit then stays clear, and the loop at the end gives it a
        // constant.
        if (component < 0 || size == 0)
            return;
        gl.VertexAttribPointer(location, size, type, normalised, static_cast<GLsizei>(stride),
                               reinterpret_cast<const void*>(offset + static_cast<uint64_t>(component)));
        enabled |= int64_t{1} << location;
    };
    pointer(attribute::kPosition, layout.position, 3, GL_FLOAT, GL_FALSE);
    pointer(attribute::kRhw, layout.rhw, 1, GL_FLOAT, GL_FALSE);
    // A weight count of 0 is turned into a missing component. At most four floats are read, the
    // most one attribute can hold.
    pointer(attribute::kWeights, layout.weightCount > 0 ? layout.weights : -1,
            static_cast<GLint>(std::min(layout.weightCount, 4u)), GL_FLOAT, GL_FALSE);
    pointer(attribute::kNormal, layout.normal, 3, GL_FLOAT, GL_FALSE);
    // An ARGB word is the bytes B, G, R, A.
    pointer(attribute::kDiffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    pointer(attribute::kSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    pointer(attribute::kTexCoord0, layout.texCoord[0], static_cast<GLint>(layout.texCoordSize[0]), GL_FLOAT,
            GL_FALSE);
    pointer(attribute::kTexCoord1, layout.texCoord[1], static_cast<GLint>(layout.texCoordSize[1]), GL_FLOAT,
            GL_FALSE);
    if (layerOffset != 0)
    {
        // The second layer's vertex: the same components further on.
        offset += layerOffset;
        // The lambda captured offset by reference, so these calls use the moved value. With an
        // offset of 48, a layerOffset of 96 and diffuse at 12, the first layer reads from 60 and
        // the second from 156.
        pointer(attribute::kLayerDiffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        pointer(attribute::kLayerSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
        pointer(attribute::kLayerTexCoord0, layout.texCoord[0], static_cast<GLint>(layout.texCoordSize[0]),
                GL_FLOAT, GL_FALSE);
        pointer(attribute::kLayerTexCoord1, layout.texCoord[1], static_cast<GLint>(layout.texCoordSize[1]),
                GL_FLOAT, GL_FALSE);
    }

    // What a vertex lacks reads as: w 1, no weights, no normal, white
    // diffuse, black transparent specular, coordinates 0.
    static const float kMissing[attribute::kCount][4] = {
        {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0},
        {0, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    // Only differences lead to calls: when the mask goes from 0x11 to 0x01, location 4, the
    // diffuse colour, is disabled and set to white, and location 0 is left alone. A negative mask
    // is unknown, and all locations are set outright.
    for (uint32_t location = 0; location < attribute::kCount; ++location)
    {
        const bool on = (enabled & (int64_t{1} << location)) != 0;
        const bool was =
            m_gl.attributeEnabledMask >= 0 && (m_gl.attributeEnabledMask & (int64_t{1} << location)) != 0;
        if (on && (!was || m_gl.attributeEnabledMask < 0))
            gl.EnableVertexAttribArray(location);
        if (!on && (was || m_gl.attributeEnabledMask < 0))
        {
            gl.DisableVertexAttribArray(location);
            const float* v = kMissing[location];
            // Sent just when a location is switched off. The value stays with the context, so
            // later draws without this component need no further call.
            gl.VertexAttrib4f(location, v[0], v[1], v[2], v[3]);
        }
    }
    m_gl.attributeEnabledMask = enabled;
}

// The program must be in use, since glUniform calls act on the current one. Uniform values belong
// to a program, so each keeps its own serials: if a group is at 5 and a program last uploaded at
// 3, it catches up when next drawn with, whatever others received meanwhile.
void GlStateTranslator::UploadUniforms(GlProgram& p, const VertexLayout& layout)
{
    const GlApi& gl = Gl();
    const DeviceStates& st = m_states;
    const uint32_t* rs = st.render;

    if (p.uploaded[kTransformGroup] != m_serial[kTransformGroup])
    {
        const Matrix& view = st.transforms[static_cast<uint32_t>(TransformSlot::View)];
        // Sends four matrices in one call, which relies on the world slots following each other
        // and on Matrix being 16 packed floats. Untransposed rows arrive as GLSL columns, so
        // matrix times vector there equals the row-vector product here.
        if (p.world >= 0)
            gl.UniformMatrix4fv(p.world, 4, GL_FALSE,
                                st.transforms[static_cast<uint32_t>(TransformSlot::World)].m);
        if (p.view >= 0)
            gl.UniformMatrix4fv(p.view, 1, GL_FALSE, view.m);
        if (p.projection >= 0)
            gl.UniformMatrix4fv(p.projection, 1, GL_FALSE,
                                st.transforms[static_cast<uint32_t>(TransformSlot::Projection)].m);
        // Worked out only for a program that uses normals, with one matrix for each of the four
        // world matrices, taken through the view because lighting is done in view space.
        if (p.normalMatrix >= 0)
        {
            float normals[4][9];
            for (uint32_t i = 0; i < 4; ++i)
                NormalMatrix(Multiply(st.transforms[static_cast<uint32_t>(TransformSlot::World) + i], view),
                             normals[i]);
            gl.UniformMatrix3fv(p.normalMatrix, 4, GL_FALSE, &normals[0][0]);
        }
        for (uint32_t s = 0; s < kStageCount; ++s)
        {
            if (p.textureMatrix[s] >= 0)
                gl.UniformMatrix4fv(p.textureMatrix[s], 1, GL_FALSE,
                                    st.transforms[static_cast<uint32_t>(TransformSlot::Texture0) + s].m);
        }
        if (p.clipPlanes >= 0)
            gl.Uniform4fv(p.clipPlanes, kClipPlaneCount, &st.clipPlanes[0][0]);
        p.uploaded[kTransformGroup] = m_serial[kTransformGroup];
    }

    // Light positions and directions are sent in view space, so a change of the view matrix must
    // raise this group's serial as well as that of the transforms.
    if (p.uploaded[kLightingGroup] != m_serial[kLightingGroup])
    {
        if (p.lightCount >= 0)
        {
            const Matrix& view = st.transforms[static_cast<uint32_t>(TransformSlot::View)];
            GLint types[kLightCount] = {};
            float diffuse[kLightCount][4] = {};
            float specular[kLightCount][4] = {};
            float ambient[kLightCount][4] = {};
            float position[kLightCount][3] = {};
            float direction[kLightCount][3] = {};
            float cone[kLightCount][4] = {};
            float attenuation[kLightCount][3] = {};
            GLint count = 0;
            for (uint32_t i = 0; i < kLightCount; ++i)
            {
                // Enabled lights are packed to the front: with lights 0 and 3 on they take entries
                // 0 and 1, and the count is 2. The program never sees the original numbers.
                if (!st.lightEnabled[i])
                    continue;
                const Light& light = st.lights[i];
                types[count] = static_cast<GLint>(light.type);
                std::copy(&light.diffuse.r, &light.diffuse.r + 4, diffuse[count]);
                std::copy(&light.specular.r, &light.specular.r + 4, specular[count]);
                std::copy(&light.ambient.r, &light.ambient.r + 4, ambient[count]);
                TransformPoint(view, light.position, position[count]);
                TransformDirection(view, light.direction, direction[count]);
                // A directional light has no distance to limit, so its own range is ignored.
                cone[count][0] = light.type == LightType::Directional ? 1e30f : light.range;
                cone[count][1] = light.falloff;
                // theta and phi are whole cone angles in radians and the program gets cosines of
                // their halves: a phi of 90 degrees gives cos 45, about 0.707. A wider cone has
                // the smaller cosine.
                cone[count][2] = std::cos(light.theta * 0.5f);
                cone[count][3] = std::cos(light.phi * 0.5f);
                attenuation[count][0] = light.attenuation0;
                attenuation[count][1] = light.attenuation1;
                attenuation[count][2] = light.attenuation2;
                ++count;
            }
            // Sent even when it is 0, or the program would go on using the lights of its last
            // upload. The arrays can then be skipped, and entries past the count keep old values.
            gl.Uniform1i(p.lightCount, count);
            if (count > 0)
            {
                if (p.lightType >= 0)
                    gl.Uniform1iv(p.lightType, count, types);
                if (p.lightDiffuse >= 0)
                    gl.Uniform4fv(p.lightDiffuse, count, &diffuse[0][0]);
                if (p.lightSpecular >= 0)
                    gl.Uniform4fv(p.lightSpecular, count, &specular[0][0]);
                if (p.lightAmbient >= 0)
                    gl.Uniform4fv(p.lightAmbient, count, &ambient[0][0]);
                if (p.lightPosition >= 0)
                    gl.Uniform3fv(p.lightPosition, count, &position[0][0]);
                if (p.lightDirection >= 0)
                    gl.Uniform3fv(p.lightDirection, count, &direction[0][0]);
                if (p.lightCone >= 0)
                    gl.Uniform4fv(p.lightCone, count, &cone[0][0]);
                if (p.lightAttenuation >= 0)
                    gl.Uniform3fv(p.lightAttenuation, count, &attenuation[0][0]);
            }
        }
        Uniform4(p.materialDiffuse, st.material.diffuse);
        Uniform4(p.materialAmbient, st.material.ambient);
        Uniform4(p.materialSpecular, st.material.specular);
        Uniform4(p.materialEmissive, st.material.emissive);
        if (p.materialPower >= 0)
            gl.Uniform1f(p.materialPower, st.material.power);
        p.uploaded[kLightingGroup] = m_serial[kLightingGroup];
    }

    if (p.uploaded[kMiscGroup] != m_serial[kMiscGroup])
    {
        const Viewport& v = st.viewport;
        // A viewport of width or height 0 counts as 1, which keeps the divisions below defined.
        const float width = static_cast<float>(std::max(1u, v.width));
        const float height = static_cast<float>(std::max(1u, v.height));
        // Clip space spans 2 units across the viewport, so at a width of 640 a pixel is 2 / 640
        // and half of one 1 / 640. The y part is negative because clip space y points up.
        if (p.pixelOffset >= 0)
        {
            // Pixel centres on whole coordinates, as the renderers expect:
            // half a pixel right and down of where OpenGL puts them.
            const float offset[2] = {1.0f / width, -1.0f / height};
            gl.Uniform2fv(p.pixelOffset, 1, offset);
        }
        if (p.viewportRect >= 0)
        {
            const float rect[4] = {static_cast<float>(v.x), static_cast<float>(v.y), width, height};
            gl.Uniform4fv(p.viewportRect, 1, rect);
        }
        // The order diffuse, specular, ambient, emissive is part of the agreement with the shader
        // source, as are the enumerators' numbers.
        if (p.materialSource >= 0)
            gl.Uniform4i(p.materialSource, static_cast<GLint>(rs[Index(RenderState::DiffuseMaterialSource)]),
                         static_cast<GLint>(rs[Index(RenderState::SpecularMaterialSource)]),
                         static_cast<GLint>(rs[Index(RenderState::AmbientMaterialSource)]),
                         static_cast<GLint>(rs[Index(RenderState::EmissiveMaterialSource)]));
        // Taken from the layout, not from the states, yet sent only when the group's serial has
        // moved. A change in which colours the vertices carry must therefore raise kMiscGroup.
        if (p.vertexColours >= 0)
            gl.Uniform2i(p.vertexColours, layout.diffuse >= 0 ? 1 : 0, layout.specular >= 0 ? 1 : 0);
        if (p.specularEnable >= 0)
            gl.Uniform1i(p.specularEnable, rs[Index(RenderState::SpecularEnable)] != 0 ? 1 : 0);
        if (p.fogColor >= 0)
        {
            float colour[4];
            ColourArgb(rs[Index(RenderState::FogColor)], colour);
            gl.Uniform4fv(p.fogColor, 1, colour);
        }
        if (p.fogMode >= 0)
        {
            // Table fog, where asked for, is computed like vertex fog.
            uint32_t mode = rs[Index(RenderState::FogTableMode)];
            // The table mode wins when both are set; the vertex mode counts only if the table mode
            // is None. If both are None the program is told so.
            if (mode == Value(FogMode::None))
                mode = rs[Index(RenderState::FogVertexMode)];
            gl.Uniform1i(p.fogMode, static_cast<GLint>(mode));
        }
        if (p.fogParams >= 0)
        {
            const float params[3] = {BitsToFloat(rs[Index(RenderState::FogStart)]),
                                     BitsToFloat(rs[Index(RenderState::FogEnd)]),
                                     BitsToFloat(rs[Index(RenderState::FogDensity)])};
            gl.Uniform3fv(p.fogParams, 1, params);
        }
        // The function goes over as its CompareFunc number, not as a GL constant, since the
        // program does the test itself.
        if (p.alphaFunc >= 0)
            gl.Uniform1i(p.alphaFunc, static_cast<GLint>(rs[Index(RenderState::AlphaFunc)]));
        if (p.alphaRef >= 0)
            gl.Uniform1i(p.alphaRef, static_cast<GLint>(rs[Index(RenderState::AlphaRef)]));
        if (p.clipMask >= 0)
            gl.Uniform1i(p.clipMask, static_cast<GLint>(rs[Index(RenderState::ClipPlaneEnable)]));
        p.uploaded[kMiscGroup] = m_serial[kMiscGroup];
    }
}

// Returns false when no program can be had for the states; the caller must then not draw, though
// the fixed states and samplers have already been applied. Vertex inputs are not set here: that is
// BindAttributes.
bool GlStateTranslator::PrepareDraw(const VertexLayout& layout)
{
    const GlApi& gl = Gl();
    ApplyFixedState();
    ApplySamplers();
    const ProgramKey key = MakeProgramKey(m_states, layout);
    GlProgram* program = m_shaders.Get(key);
    if (program == nullptr)
        return false;
    // Has to come before UploadUniforms, whose calls would otherwise write to the program used
    // last.
    if (m_gl.program != program->name)
    {
        gl.UseProgram(program->name);
        m_gl.program = program->name;
    }
    UploadUniforms(*program, layout);
    // Both layers' chains: the stages of neither read nothing.
    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        // Stages outside the chains are still zero in the key, so this skips them too. Their units
        // keep old textures, which the program does not read.
        if (key.stages[s].samples == 0)
            continue;
        const Texture* texture = m_states.textures[s];
        // A texture object without a device handle is treated like no texture, so the stage reads
        // white and a modulating stage leaves its other operand unchanged.
        const int64_t name =
            texture != nullptr && texture->deviceHandle != 0 ? texture->deviceHandle : m_whiteTexture;
        if (m_gl.texture[s] != name)
        {
            // The active unit is left at the last one changed, so other code that binds textures
            // has to choose its unit first.
            gl.ActiveTexture(GL_TEXTURE0 + s);
            gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
            m_gl.texture[s] = name;
        }
    }
    return true;
}

} // namespace platform
