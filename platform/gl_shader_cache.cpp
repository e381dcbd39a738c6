/*
 * Turns a ProgramKey into a linked GLSL program and keeps it for the next draw with the same key.
 * On a miss, Get has the two source builders assemble text from fixed blocks and per-stage
 * expressions, compiles and links the result, then records the uniform locations in a GlProgram.
 * The builders see nothing but the key, so whatever changes the generated text has to be part of
 * it; values that vary under one key travel as uniforms. The vertex and fragment text must declare
 * the same varyings under the same key conditions, or linking fails. Compiling, linking and Clear
 * need a current OpenGL context.
 */
#include "platform/gl_shader_cache.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/gl_api.h"

namespace platform
{
namespace
{

std::string Number(uint32_t value)
{
    return std::to_string(value);
}

// The attribute locations are a contract with the code that sets up the vertex array. Each vertex
// program gets this whole block, whatever its key; uniforms that main does not use report location
// -1, which the glUniform calls ignore. The array sizes are limits too: a stage index used with
// uTextureMatrix must stay below 8, and a blend uses at most four world matrices.
const char* kVertexInputs = R"(#version 450 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aRhw;
layout(location = 2) in vec4 aWeights;
layout(location = 3) in vec3 aNormal;
layout(location = 4) in vec4 aDiffuse;
layout(location = 5) in vec4 aSpecular;
layout(location = 6) in vec4 aTexCoord0;
layout(location = 7) in vec4 aTexCoord1;
layout(location = 8) in vec4 aLayerDiffuse;
layout(location = 9) in vec4 aLayerSpecular;
layout(location = 10) in vec4 aLayerTexCoord0;
layout(location = 11) in vec4 aLayerTexCoord1;
out vec4 vDiffuse;
out vec4 vSpecular;
out float vFog;
uniform mat4 uWorld[4];
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix[4];
uniform mat4 uTextureMatrix[8];
uniform vec4 uClipPlanes[6];
uniform int uClipMask;
uniform vec2 uPixelOffset;
uniform vec4 uViewportRect;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightAmbient[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightCone[8];
uniform vec3 uLightAttenuation[8];
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmissive;
uniform float uMaterialPower;
uniform ivec4 uMaterialSource;
uniform ivec2 uVertexColours;
uniform int uSpecularEnable;
uniform int uFogMode;
uniform vec3 uFogParams;
)";

// Lighting in camera space, as the fixed-function pipeline it stands in for
// does it: per vertex, no global ambient, point and spot lights cut off at
// their range.
const char* kLightingFunctions = R"(
vec4 MaterialColour(int source, vec4 material)
{
    if (source == 1 && uVertexColours.x != 0)
        return aDiffuse;
    if (source == 2 && uVertexColours.y != 0)
        return aSpecular;
    return material;
}

void Light(vec3 eye, vec3 normal, out vec4 diffuse, out vec4 specular)
{
    vec4 md = MaterialColour(uMaterialSource.x, uMaterialDiffuse);
    vec4 ms = MaterialColour(uMaterialSource.y, uMaterialSpecular);
    vec4 ma = MaterialColour(uMaterialSource.z, uMaterialAmbient);
    vec4 me = MaterialColour(uMaterialSource.w, uMaterialEmissive);
    vec3 ambientSum = vec3(0.0);
    vec3 diffuseSum = vec3(0.0);
    vec3 specularSum = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i)
    {
        vec3 toLight;
        float strength = 1.0;
        if (uLightType[i] == 3)
        {
            toLight = -uLightDirection[i];
        }
        else
        {
            vec3 d = uLightPosition[i] - eye;
            float distance = length(d);
            if (distance > uLightCone[i].x)
                continue;
            toLight = distance > 0.0 ? d / distance : vec3(0.0, 0.0, -1.0);
            float denominator = uLightAttenuation[i].x + uLightAttenuation[i].y * distance +
                                uLightAttenuation[i].z * distance * distance;
            if (denominator > 0.0)
                strength = 1.0 / denominator;
            if (uLightType[i] == 2)
            {
                float rho = dot(uLightDirection[i], -toLight);
                float cosHalfTheta = uLightCone[i].z;
                float cosHalfPhi = uLightCone[i].w;
                if (rho <= cosHalfPhi)
                    continue;
                if (rho <= cosHalfTheta)
                {
                    float t = (rho - cosHalfPhi) / max(cosHalfTheta - cosHalfPhi, 1e-6);
                    strength *= pow(clamp(t, 0.0, 1.0), uLightCone[i].y);
                }
            }
        }
        ambientSum += uLightAmbient[i].rgb * strength;
        float lambert = max(dot(normal, toLight), 0.0);
        diffuseSum += uLightDiffuse[i].rgb * lambert * strength;
        if (uSpecularEnable != 0 && lambert > 0.0)
        {
            vec3 halfway = normalize(normalize(-eye) + toLight);
            float highlight = max(dot(normal, halfway), 0.0);
            float power = uMaterialPower > 0.0 ? pow(highlight, uMaterialPower) : 1.0;
            specularSum += uLightSpecular[i].rgb * power * strength;
        }
    }
    diffuse = vec4(clamp(me.rgb + ma.rgb * ambientSum + md.rgb * diffuseSum, 0.0, 1.0), clamp(md.a, 0.0, 1.0));
    specular = vec4(clamp(ms.rgb * specularSum, 0.0, 1.0), 1.0);
}
)";

// A stage of the second layer's chain.
bool IsLayerStage(const ProgramKey& key, uint32_t index)
{
    // Without a second layer, stages from kLayerStage on count as ordinary stages of the first
    // chain and read the first layer's vertex data.
    return key.layered != 0 && index >= kLayerStage;
}

// Gives a vec2 expression for the vertex program. The coordinate set picks the attribute, while
// the stage's own index picks the matrix, so two stages can share a set and still transform it
// differently.
std::string TexCoordExpression(const ProgramKey& key, uint32_t index)
{
    const ProgramKey::Stage& stage = key.stages[index];
    // Sets beyond the two a vertex can carry read as zero.
    const std::string prefix = IsLayerStage(key, index) ? "aLayerTexCoord" : "aTexCoord";
    // For example, set 1 gives "aTexCoord1" on a first-layer stage and "aLayerTexCoord1" on a
    // second-layer one.
    const std::string set = stage.texCoordSet < 2 ? prefix + Number(stage.texCoordSet) : "vec4(0.0)";
    // The coordinates are extended with 1 in the third place and 0 in the fourth, so a translation
    // has to sit in the matrix's third column; the fourth column has no effect.
    if (stage.transformed != 0)
        return "(uTextureMatrix[" + Number(index) + "] * vec4(" + set + ".xy, 1.0, 0.0)).xy";
    return set + ".xy";
}

// The names returned are varyings or locals that MakeFragmentSource declares. "texelN" exists just
// inside the block of stage N and only if that stage samples, so a key that names the texture as
// an argument must also set the stage's samples, or the shader does not compile.
std::string ArgumentExpression(uint32_t argument, uint32_t stage, bool layer)
{
    switch (static_cast<TextureArg>(argument))
    {
    case TextureArg::Diffuse:
        return layer ? "vLayerDiffuse" : "vDiffuse";
    case TextureArg::Current:
        return "current";
    case TextureArg::Texture:
        return "texel" + Number(stage);
    case TextureArg::Specular:
        return layer ? "vLayerSpecular" : "vSpecular";
    case TextureArg::Temp:
        return "temp";
    case TextureArg::Constant:
    default:
        return "vec4(0.0)";
    }
}

// The expression of an operation on the channels `swizzle` (".rgb" or ".a").
std::string OperationExpression(uint32_t op, const std::string& a1, const std::string& a2,
                                const std::string& swizzle)
{
    // The expressions come back without outer parentheses. That works because the caller puts them
    // inside clamp(...); use within a larger product would need parentheses added.
    switch (static_cast<TextureOp>(op))
    {
    case TextureOp::SelectArg1:
        return a1 + swizzle;
    case TextureOp::Modulate:
        return a1 + swizzle + " * " + a2 + swizzle;
    // a + b - a * b: 0.5 and 0.5 give 0.75, and inputs within 0 .. 1 cannot push the result past
    // 1.
    case TextureOp::AddSmooth:
        return a1 + swizzle + " + " + a2 + swizzle + " - " + a1 + swizzle + " * " + a2 + swizzle;
    // Weighted by the alpha of the current register as it was before this stage, since the chain
    // assigns the register after both colour and alpha are computed. With current.a at 0.25, a
    // quarter of the first argument is added to three quarters of the second.
    case TextureOp::BlendCurrentAlpha:
        return a1 + swizzle + " * current.a + " + a2 + swizzle + " * (1.0 - current.a)";
    // There is no expression for a disabled operation. The caller tests for this on the alpha side
    // only, so a stage inside the counted range needs one of the colour operations above; an empty
    // one would leave invalid GLSL.
    case TextureOp::Disable:
    default:
        return "";
    }
}

// The driver's log of a shader or program that did not reach `status`
// (compiled, linked); none when it did. The getters are the shader's or the
// program's pair, which share their signatures.
std::optional<std::string> FailureLog(PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog,
                                      uint32_t name, GLenum status)
{
    // Starting from 0 means that a query which writes nothing counts as a failure.
    GLint ok = 0;
    getParameter(name, status, &ok);
    if (ok != 0)
        return std::nullopt;
    // Zero-filled and passed one byte short, so the text is terminated even if the driver writes
    // no log. A longer log is cut off.
    char log[2048] = {};
    getLog(name, sizeof log - 1, nullptr, log);
    return std::string(log);
}

// On success the caller owns the shader and has to delete it. On failure the shader is already
// deleted and `shader` is 0, so there is nothing to clean up.
bool CompileShader(uint32_t type, const std::string& source, uint32_t& shader)
{
    const GlApi& gl = Gl();
    shader = gl.CreateShader(type);
    // The null length array below tells OpenGL that the string is zero-terminated. OpenGL copies
    // the text, so it need not outlive the call.
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    if (const std::optional<std::string> log =
            FailureLog(gl.GetShaderiv, gl.GetShaderInfoLog, shader, GL_COMPILE_STATUS))
    {
        std::fprintf(stderr, "HVR4: shader not compiled: %s\n%s\n", log->c_str(), source.c_str());
        gl.DeleteShader(shader);
        shader = 0;
        return false;
    }
    return true;
}

} // namespace

std::string GlShaderCache::MakeVertexSource(const ProgramKey& key)
{
    std::string s = kVertexInputs;
    // Without clip planes the program writes no distances: every vertex
    // then carries less through the driver's vertex stage.
    if (key.clipPlanes != 0)
        s += "out float gl_ClipDistance[6];\n";
    // A stage that does not sample gets no varying. The same test guards the assignment at the end
    // of main and the input in the fragment source; the three have to change together.
    for (uint32_t i = 0; i < kStageCount; ++i)
    {
        if (key.stages[i].samples != 0)
            s += "out vec2 vTexCoord" + Number(i) + ";\n";
    }
    if (key.layered != 0)
        s += "out vec4 vLayerDiffuse;\nout vec4 vLayerSpecular;\nout float vLayerFog;\n";
    // Placed after the inputs and before main, because GLSL needs both the uniforms these
    // functions read and the functions themselves declared before use.
    if (key.lighting != 0)
        s += kLightingFunctions;
    s += "\nvoid main()\n{\n";
    // Positions here are already in pixels and are mapped back to clip space. In a 640 x 480
    // viewport at 0, 0, the point (319.5, 239.5) becomes (320 * 2 / 640 - 1, 1 - 240 * 2 / 480) =
    // (0, 0). Multiplying by w cancels the later divide but keeps interpolation
    // perspective-correct: an aRhw of 0.5 gives w = 2. A zero or negative aRhw falls back to w =
    // 1.
    if (key.pretransformed != 0)
    {
        // Clip planes do not cut vertices given in pixels. The distances are still written, since
        // an enabled plane whose distance is left unwritten has undefined results.
        if (key.clipPlanes != 0)
            s += "    for (int i = 0; i < 6; ++i)\n        gl_ClipDistance[i] = 1.0;\n";
        // Pixel centres lie on whole back-buffer coordinates: a vertex at x
        // is half a pixel right of where OpenGL would put it.
        s += R"(    float w = aRhw > 0.0 ? 1.0 / aRhw : 1.0;
    vec2 ndc = vec2((aPosition.x + 0.5 - uViewportRect.x) * 2.0 / uViewportRect.z - 1.0,
                    1.0 - (aPosition.y + 0.5 - uViewportRect.y) * 2.0 / uViewportRect.w);
    gl_Position = vec4(ndc * w, aPosition.z * w, w);
    vDiffuse = aDiffuse;
    vSpecular = aSpecular;
    vFog = aSpecular.a;
)";
    }
    else
    {
        s += "    vec4 position = vec4(aPosition, 1.0);\n";
        // The normal is handed to Light alongside a camera-space position, so uNormalMatrix must
        // lead to camera space as well. It is not normalised here, so its length scales the
        // diffuse light.
        if (key.blendWeights == 0)
        {
            s += "    vec4 world = uWorld[0] * position;\n";
            s += "    vec3 normal = uNormalMatrix[0] * aNormal;\n";
        }
        else
        {
            // n stored weights blend n + 1 matrices, the last weight being what is left of 1: with
            // n = 2 and weights 0.5 and 0.3, the third matrix gets 0.2. The arrays hold four
            // entries, so n may be at most 3.
            const uint32_t n = key.blendWeights;
            s += "    float weights[4];\n    float last = 1.0;\n";
            for (uint32_t i = 0; i < n; ++i)
                s += "    weights[" + Number(i) + "] = aWeights[" + Number(i) + "];\n    last -= aWeights[" +
                     Number(i) + "];\n";
            s += "    weights[" + Number(n) + "] = last;\n";
            s += "    vec4 world = vec4(0.0);\n    vec3 normal = vec3(0.0);\n";
            s += "    for (int i = 0; i <= " + Number(n) + "; ++i)\n    {\n";
            s += "        world += weights[i] * (uWorld[i] * position);\n";
            s += "        normal += weights[i] * (uNormalMatrix[i] * aNormal);\n    }\n";
        }
        // The offset is multiplied by w so that after the divide it is the same shift on screen at
        // every depth.
        s += R"(    vec4 eye = uView * world;
    vec4 clip = uProjection * eye;
    clip.xy += uPixelOffset * clip.w;
    gl_Position = clip;
)";
        // The planes are measured against the world position, before the view transform. A
        // uClipMask of 5 (binary 101) lets planes 0 and 2 cut.
        if (key.clipPlanes != 0)
        {
            // Planes that are off never cut, whatever the driver makes of the
            // distances it does not use.
            s += "    for (int i = 0; i < 6; ++i)\n"
                 "        gl_ClipDistance[i] = ((uClipMask >> i) & 1) != 0 ? dot(uClipPlanes[i], world) : 1.0;\n";
        }
        // The colours must be set before the fog below, which falls back to vSpecular.a. Light
        // writes 1.0 there, so a lit vertex without a fog mode comes out unfogged.
        if (key.lighting != 0)
            s += "    Light(eye.xyz / eye.w, normal, vDiffuse, vSpecular);\n";
        else
            s += "    vDiffuse = aDiffuse;\n    vSpecular = aSpecular;\n";
        // The factor is the share of the fragment's own colour that stays: 1 is no fog. In mode 3,
        // with uFogParams.x = 10, uFogParams.y = 50 and a depth of 20, it is (50 - 20) / 40 =
        // 0.75; equal limits give 1 rather than a division by zero. The value is left unclamped
        // here and clamped per fragment, after interpolation.
        s += R"(    float depth = eye.z / eye.w;
    if (uFogMode == 1)
        vFog = exp(-depth * uFogParams.z);
    else if (uFogMode == 2)
        vFog = exp(-(depth * uFogParams.z) * (depth * uFogParams.z));
    else if (uFogMode == 3)
        vFog = uFogParams.y != uFogParams.x ? (uFogParams.y - depth) / (uFogParams.y - uFogParams.x) : 1.0;
    else
        vFog = vSpecular.a;
)";
        // The second layer is not lit: its colours are its vertex's, and
        // without a fog mode its fog is its own specular alpha.
        if (key.layered != 0)
            s += R"(    vLayerDiffuse = aLayerDiffuse;
    vLayerSpecular = aLayerSpecular;
    vLayerFog = uFogMode >= 1 && uFogMode <= 3 ? vFog : aLayerSpecular.a;
)";
    }
    // Texture coordinates do not depend on how the position was made, so both branches share this
    // step.
    for (uint32_t i = 0; i < kStageCount; ++i)
    {
        if (key.stages[i].samples != 0)
            s += "    vTexCoord" + Number(i) + " = " + TexCoordExpression(key, i) + ";\n";
    }
    s += "}\n";
    return s;
}

// Emits one or two stage chains, then the blend of the layers, then the alpha test. The order
// matters: the test sees the alpha of the finished, combined colour.
std::string GlShaderCache::MakeFragmentSource(const ProgramKey& key)
{
    std::string s = R"(#version 450 core
in vec4 vDiffuse;
in vec4 vSpecular;
in float vFog;
layout(location = 0) out vec4 fragColour;
uniform vec4 uFogColor;
uniform int uAlphaFunc;
uniform int uAlphaRef;
)";
    // The sampler carries the stage's number, which Get relies on when it ties each sampler to a
    // texture unit.
    for (uint32_t i = 0; i < kStageCount; ++i)
    {
        if (key.stages[i].samples != 0)
        {
            s += "in vec2 vTexCoord" + Number(i) + ";\n";
            s += "uniform sampler2D uTexture" + Number(i) + ";\n";
        }
    }
    if (key.layered != 0)
        s += "in vec4 vLayerDiffuse;\nin vec4 vLayerSpecular;\nin float vLayerFog;\n";
    // A chain of stages from `first` (the current register starting as the
    // diffuse colour, the temporary one black), then the specular colour and
    // fog, leaving the colour in `result`.
    const auto chain = [&](uint32_t first, uint32_t count, const std::string& result)
    {
        // Settled once from the first stage, so a chain takes all its vertex colours and its fog
        // from one layer.
        const bool layer = IsLayerStage(key, first);
        // Because current starts as the diffuse colour, a first stage that reads the current
        // register gets the diffuse colour, and a chain of no stages returns it unchanged.
        s += "    current = " + ArgumentExpression(static_cast<uint32_t>(TextureArg::Diffuse), first, layer) +
             ";\n    temp = vec4(0.0);\n";
        // Each stage is written as a GLSL block of its own, so the names c and a can be reused. It
        // also means a stage can read its own texel but not an earlier stage's; results pass on
        // through current and temp.
        for (uint32_t i = first; i < first + count; ++i)
        {
            const ProgramKey::Stage& stage = key.stages[i];
            s += "    {\n";
            if (stage.samples != 0)
                s += "        vec4 texel" + Number(i) + " = texture(uTexture" + Number(i) + ", vTexCoord" +
                     Number(i) + ");\n";
            const std::string target = stage.resultToTemp != 0 ? "temp" : "current";
            // Clamped at every stage, so an overbright sum does not carry into the next one: 0.75
            // * 1.0 after a clamped 1.4 starts from 1.0, not 1.4.
            s += "        vec3 c = clamp(" +
                 OperationExpression(stage.colorOp, ArgumentExpression(stage.colorArg1, i, layer),
                                     ArgumentExpression(stage.colorArg2, i, layer), ".rgb") +
                 ", 0.0, 1.0);\n";
            // With the alpha operation disabled, the register being written keeps its own alpha;
            // for a stage that writes temp, that is temp's alpha and not current's.
            if (stage.alphaOp != static_cast<uint8_t>(TextureOp::Disable))
                s += "        float a = clamp(" +
                     OperationExpression(stage.alphaOp, ArgumentExpression(stage.alphaArg1, i, layer),
                                         ArgumentExpression(stage.alphaArg2, i, layer), ".a") +
                     ", 0.0, 1.0);\n";
            else
                s += "        float a = " + target + ".a;\n";
            // Colour and alpha are stored together, after both are computed, so the alpha
            // expression still reads the register as the previous stage left it.
            s += "        " + target + " = vec4(c, a);\n    }\n";
        }
        // The result is taken from current, so a value left in temp counts only if a later stage
        // reads it.
        s += "    " + result + " = current;\n";
        // Decided here, not by a uniform: a program that adds no specular
        // colour leaves it out of what the rasteriser interpolates.
        if (key.specular != 0)
            s += "    " + result + ".rgb = min(" + result + ".rgb + " +
                 (layer ? "vLayerSpecular" : "vSpecular") + ".rgb, vec3(1.0));\n";
        // Applied after the specular colour, so highlights fade into the fog too. Only rgb is
        // mixed; the alpha stays as the stages left it.
        if (key.fog != 0)
            s += "    " + result + ".rgb = mix(uFogColor.rgb, " + result + ".rgb, clamp(" +
                 (layer ? "vLayerFog" : "vFog") + ", 0.0, 1.0));\n";
    };
    s += "\nvoid main()\n{\n    vec4 current;\n    vec4 temp;\n    vec4 colour;\n";
    chain(0, key.stageCount, "colour");
    if (key.layered != 0)
    {
        // Laid over the first as blending by source alpha would lay it.
        s += "    vec4 layer;\n";
        // This chain declares nothing outside its blocks and resets current and temp, so it can
        // reuse both registers once the first result is saved in colour.
        chain(kLayerStage, key.layerStageCount, "layer");
        // Each layer has had its own specular colour and fog by now. With layer.a = 0.25, a first
        // colour of 0.8 and a layer colour of 0.4 give 0.8 * 0.75 + 0.4 * 0.25 = 0.7. The same
        // formula is applied to the alpha channel.
        s += "    colour = colour * (1.0 - layer.a) + layer * layer.a;\n";
    }
    // uAlphaRef is on a 0 .. 255 scale. An alpha of 0.5 becomes int(127.5 + 0.5) = 128, which
    // passes function 7 against a reference of 128 but fails function 5.
    if (key.alphaTest != 0)
    {
        // The reference is compared with the alpha as a byte.
        s += R"(    int alpha = int(colour.a * 255.0 + 0.5);
    bool pass = true;
    switch (uAlphaFunc)
    {
    case 1: pass = false; break;
    case 2: pass = alpha < uAlphaRef; break;
    case 3: pass = alpha == uAlphaRef; break;
    case 4: pass = alpha <= uAlphaRef; break;
    case 5: pass = alpha > uAlphaRef; break;
    case 6: pass = alpha != uAlphaRef; break;
    case 7: pass = alpha >= uAlphaRef; break;
    default: pass = true; break;
    }
    if (!pass)
        discard;
)";
    }
    s += "    fragColour = colour;\n}\n";
    return s;
}

// The cache owns the returned program; the pointer stays good until Clear or Abandon, even as more
// programs are added. Null means compiling or linking failed. Failures are not remembered, so the
// next call with that key tries, and logs, again. A miss also leaves the new program current while
// a hit changes no OpenGL state, so callers should bind the result themselves.
GlProgram* GlShaderCache::Get(const ProgramKey& key)
{
    const auto found = m_programs.find(key);
    if (found != m_programs.end())
        return found->second.get();

    const GlApi& gl = Gl();
    uint32_t vertex = 0;
    uint32_t fragment = 0;
    if (!CompileShader(GL_VERTEX_SHADER, MakeVertexSource(key), vertex))
        return nullptr;
    if (!CompileShader(GL_FRAGMENT_SHADER, MakeFragmentSource(key), fragment))
    {
        // The vertex shader compiled, so it has to be released here; CompileShader has already
        // deleted the fragment one.
        gl.DeleteShader(vertex);
        return nullptr;
    }
    const uint32_t name = gl.CreateProgram();
    gl.AttachShader(name, vertex);
    gl.AttachShader(name, fragment);
    gl.LinkProgram(name);
    // Deleting an attached shader only marks it, and it goes away with the program. Doing this
    // before the link check covers the failure path as well.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    if (const std::optional<std::string> log =
            FailureLog(gl.GetProgramiv, gl.GetProgramInfoLog, name, GL_LINK_STATUS))
    {
        std::fprintf(stderr, "HVR4: program not linked: %s\n", log->c_str());
        gl.DeleteProgram(name);
        return nullptr;
    }

    auto program = std::make_unique<GlProgram>();
    GlProgram& p = *program;
    p.name = name;
    // Gives -1 for a uniform this key's program does not use. For an array, the plain name yields
    // the location of its first element.
    auto location = [&](const char* uniform) { return gl.GetUniformLocation(name, uniform); };
    p.world = location("uWorld");
    p.view = location("uView");
    p.projection = location("uProjection");
    p.normalMatrix = location("uNormalMatrix");
    // Texture matrices get a location per stage, so one stage's matrix can be loaded without
    // touching the others.
    for (uint32_t i = 0; i < kStageCount; ++i)
        p.textureMatrix[i] = location(("uTextureMatrix[" + Number(i) + "]").c_str());
    p.clipPlanes = location("uClipPlanes");
    p.clipMask = location("uClipMask");
    p.pixelOffset = location("uPixelOffset");
    p.viewportRect = location("uViewportRect");
    p.lightCount = location("uLightCount");
    p.lightType = location("uLightType");
    p.lightDiffuse = location("uLightDiffuse");
    p.lightSpecular = location("uLightSpecular");
    p.lightAmbient = location("uLightAmbient");
    p.lightPosition = location("uLightPosition");
    p.lightDirection = location("uLightDirection");
    p.lightCone = location("uLightCone");
    p.lightAttenuation = location("uLightAttenuation");
    p.materialDiffuse = location("uMaterialDiffuse");
    p.materialAmbient = location("uMaterialAmbient");
    p.materialSpecular = location("uMaterialSpecular");
    p.materialEmissive = location("uMaterialEmissive");
    p.materialPower = location("uMaterialPower");
    p.materialSource = location("uMaterialSource");
    p.vertexColours = location("uVertexColours");
    p.specularEnable = location("uSpecularEnable");
    p.fogColor = location("uFogColor");
    p.fogMode = location("uFogMode");
    p.fogParams = location("uFogParams");
    p.alphaFunc = location("uAlphaFunc");
    p.alphaRef = location("uAlphaRef");
    // Each stage samples the texture unit of its own number.
    gl.UseProgram(name);
    // glUniform1i acts on the current program, hence the bind just before. The assignment is
    // stored in the program and need not be repeated at each draw.
    for (uint32_t i = 0; i < kStageCount; ++i)
    {
        const GLint sampler = location(("uTexture" + Number(i)).c_str());
        if (sampler >= 0)
            gl.Uniform1i(sampler, static_cast<GLint>(i));
    }
    // Taken before the move, which leaves `program` empty.
    GlProgram* result = program.get();
    m_programs.emplace(key, std::move(program));
    return result;
}

// For use while the context is alive: the names are deleted first, since dropping the entries
// would lose them. Pointers handed out by Get are invalid afterwards.
void GlShaderCache::Clear()
{
    const GlApi& gl = Gl();
    for (auto& entry : m_programs)
        gl.DeleteProgram(entry.second->name);
    m_programs.clear();
}

// Forgets the programs without any OpenGL call, so it can run with no context current. The names
// are not deleted, which suits a context that is already gone; with a live one, Clear is the call
// that frees them.
void GlShaderCache::Abandon()
{
    m_programs.clear();
}

} // namespace platform
