/*
 * Draws visible quads and shown scenes back to front by walking two ordered sets in step. Render
 * alternates between DrawQuads, which copies quad vertices into the dynamic buffer and issues one
 * draw call per batch of equal texture, and DrawScenes, which lets scenes draw themselves. The
 * sets hold plain pointers sorted by keys that live in the objects, so an object has to be taken
 * out before a key changes and put back afterwards. Each Render also records what its quads put on
 * screen, and DrawsSameFrame compares the current quads with that record.
 */
#include "engine/sprites/sprite_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/exception.h"
#include "engine/graphics/quad_index_buffer.h"
#include "engine/graphics/render_device.h"
#include "engine/graphics/texture.h"
#include "engine/scene/scene.h"
#include "engine/sprites/nine_slice_frame.h"
#include "engine/sprites/sprite_group.h"
#include "engine/sprites/sprite_quad.h"

namespace
{

using platform::RenderState;
using platform::SamplerState;
using platform::TextureArg;
using platform::TextureOp;
using platform::TextureStageState;

// Quads of one texture group together within a sub-layer; the texture made
// first comes first.
uint64_t TextureOrder(const CMSpriteQuad* quad)
{
    // Sorting by creation number rather than by address keeps the order the same from run to run.
    const CMTexture* texture = quad->GetTexture();
    return texture != nullptr ? texture->GetCreationNumber() : 0;
}

// The sprites' mipmap bias: a texture drawn smaller than half its size
// reads the next level.
constexpr float kSpriteLodBias = -1.0f;
// Texels a pixel may cover and still leave every pixel magnified under that
// bias: below 2, with room for how a renderer estimates the footprint.
constexpr float kMagnifiedFootprint = 1.8f;

// Whether every pixel of the quad reads the texture magnified, so that its
// first level alone gives what mipmapping would. The footprint is bounded
// from above (the sum of both coordinates' changes per pixel) for every
// triangle the four corners make, whatever two of them the quad is drawn as.
bool IsMagnifiedEverywhere(const CMSpriteVertex* v, float textureWidth, float textureHeight)
{
    // These are all four ways to pick three of the four corners.
    static constexpr int kTriangles[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    for (const auto& t : kTriangles)
    {
        const CMSpriteVertex& a = v[t[0]];
        const CMSpriteVertex& b = v[t[1]];
        const CMSpriteVertex& c = v[t[2]];
        const float x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
        // Twice the signed area in pixels. A mirrored quad has a negative one, which the divisions
        // below cancel out.
        const float area = x1 * y2 - x2 * y1;
        // A flat triangle draws no pixel.
        if (!(std::fabs(area) > 1e-6f))
            continue;
        // Edge differences in texels, since u and v run from 0 to 1 across the texture.
        const float u1 = (b.u - a.u) * textureWidth, u2 = (c.u - a.u) * textureWidth;
        const float w1 = (b.v - a.v) * textureHeight, w2 = (c.v - a.v) * textureHeight;
        // Solves the two edge equations for the change per pixel. Texels 0 to 63 span 63 texels
        // between their centres: drawn 64 pixels wide that is about 0.98 per pixel, which passes;
        // drawn 32 wide it is about 1.97, which fails.
        const float dudx = (u1 * y2 - u2 * y1) / area, dudy = (u2 * x1 - u1 * x2) / area;
        const float dvdx = (w1 * y2 - w2 * y1) / area, dvdy = (w2 * x1 - w1 * x2) / area;
        const float footprint =
            std::max(std::fabs(dudx) + std::fabs(dvdx), std::fabs(dudy) + std::fabs(dvdy));
        // Written as a negation so that a NaN also counts as not magnified and keeps mipmapping
        // on.
        if (!(footprint <= kMagnifiedFootprint))
            return false;
    }
    return true;
}

// Whether the quad's four colours are fully opaque.
bool IsOpaqueColour(const CMSpriteVertex* v)
{
    // The AND leaves 0xFF in the top byte only if all four alphas are 0xFF; a single 0xFE makes
    // the result 0xFE.
    return (v[0].diffuse & v[1].diffuse & v[2].diffuse & v[3].diffuse) >> 24 == 0xFFu;
}

} // namespace

CMSpriteRenderer::CMSpriteRenderer(CMRenderDevice* device) : m_device(device)
{
    // The same path as after a device reset, so the vertex buffer is made in one place.
    RestoreDeviceObjects();
    m_indexBuffer = CreateQuadIndexBuffer(device, kQuadCapacity);

    const float width = static_cast<float>(device->GetBackBufferWidth());
    const float height = static_cast<float>(device->GetBackBufferHeight());
    // With a back buffer of 1600 x 1200 and a virtual screen of 800 x 600 both factors are 2. The
    // scale and the viewport are set here once; RestoreDeviceObjects doesn't touch them.
    m_screenScale = CMMatrix4::Scaling(width / static_cast<float>(device->GetVirtualWidth()),
                                       height / static_cast<float>(device->GetVirtualHeight()), 1.0f);
    m_viewport.x = 0;
    m_viewport.y = 0;
    m_viewport.width = device->GetBackBufferWidth();
    m_viewport.height = device->GetBackBufferHeight();
    m_viewport.minZ = 0.0f;
    m_viewport.maxZ = 1.0f;
}

CMSpriteRenderer::~CMSpriteRenderer()
{
    // Clearing a set runs no comparison, so the pointers are dropped without being followed.
    m_quads.clear();
    m_scenes.clear();
}

CMSpriteQuad* CMSpriteRenderer::CreateSprite(const std::u16string& file, uint32_t colourKey, float left,
                                             float top, float right, float bottom, float width, float height,
                                             float originX, float originY)
{
    // Loaded before the quad is made, so a failed load leaves no half-built quad. The quad takes
    // its own share of the texture in its constructor.
    CMResourceRef<CMTexture> texture(m_device->GetTextureCache()->GetTexture(file, 3, colourKey));
    return new CMSpriteQuad(m_device, texture.Get(), left, top, right, bottom, width, height, originX,
                            originY);
}

CMSpriteGroup* CMSpriteRenderer::CreateSpriteGroup(float width, float height, float originX, float originY)
{
    return new CMSpriteGroup(m_device, width, height, originX, originY);
}

CMNineSliceFrame* CMSpriteRenderer::CreateNineSliceFrame(float leftWidth, float middleWidth, float rightWidth,
                                                         float topHeight, float middleHeight,
                                                         float bottomHeight, float originX, float originY)
{
    return new CMNineSliceFrame(m_device, leftWidth, middleWidth, rightWidth, topHeight, middleHeight,
                                bottomHeight, originX, originY);
}

CMScene* CMSpriteRenderer::CreateScene()
{
    return new CMScene(m_device);
}

void CMSpriteRenderer::AddQuad(CMSpriteQuad* quad)
{
    // Sequence numbers differ between quads, so no two compare equal and none is dropped as a
    // duplicate.
    m_quads.insert(quad);
}

void CMSpriteRenderer::RemoveQuad(CMSpriteQuad* quad)
{
    // Looks the quad up by its current layer, sub-layer, texture and sequence; they must be the
    // ones it was inserted with. A quad that isn't in the set is ignored.
    m_quads.erase(quad);
}

void CMSpriteRenderer::AddScene(CMScene* scene)
{
    m_scenes.insert(scene);
}

void CMSpriteRenderer::RemoveScene(CMScene* scene)
{
    // Found by layer and sequence, so a scene has to be removed under the layer it was added with.
    m_scenes.erase(scene);
}

void CMSpriteRenderer::ReleaseDeviceObjects()
{
    // Until RestoreDeviceObjects runs, drawing any quad throws. The quads keep their own vertices,
    // so nothing has to be rebuilt for them afterwards.
    m_vertexBuffer.Release();
}

void CMSpriteRenderer::RestoreDeviceObjects()
{
    m_vertexBuffer.Reset(new CMDynamicVertexBuffer(m_device, kVertexCapacity, kVertexFormat));
}

// Copies the vertices as they stand, so the quad's UpdateVertices must have run first.
void CMSpriteRenderer::AddQuadRecord(std::vector<QuadRecord>& record, const CMSpriteQuad& quad)
{
    const CMTexture* texture = quad.GetTexture();
    const platform::Texture* image = texture != nullptr ? texture->GetDeviceTexture() : nullptr;
    QuadRecord& entry = record.emplace_back();
    entry.texture = image;
    // The stamp shows new contents in a texture whose pointer stayed the same.
    entry.contentStamp = image != nullptr ? image->GetContentStamp() : 0;
    std::memcpy(entry.vertices, quad.GetVertices(), sizeof entry.vertices);
}

bool CMSpriteRenderer::DrawsSameFrame()
{
    // The cheap tests come first. Equal counts also guarantee that the memcmp below reads the same
    // number of bytes from both records.
    if (!m_lastFrameKnown || !m_scenes.empty() || m_quads.size() != m_lastFrameRecord.size())
        return false;
    m_frameRecord.clear();
    for (CMSpriteQuad* quad : m_quads)
    {
        // Clears the quad's dirty flags, but the rebuilt vertices stay in the quad, so a Render
        // that follows uses them without redoing the work.
        quad->UpdateVertices(m_screenScale);
        AddQuadRecord(m_frameRecord, *quad);
    }
    // The records hold no padding: the bytes compare as the fields do.
    static_assert(sizeof(QuadRecord) == 2 * sizeof(uint64_t) + 4 * sizeof(CMSpriteVertex));
    // The set is walked in draw order, so a mere change of order between different quads shows up
    // as a difference too.
    return std::memcmp(m_frameRecord.data(), m_lastFrameRecord.data(),
                       m_frameRecord.size() * sizeof(QuadRecord)) == 0;
}

void CMSpriteRenderer::Render()
{
    m_lastDrawCalls = 0;
    m_lastQuadsDrawn = 0;
    m_frameRecord.clear();
    // Stays false if a device call below throws, so a half-drawn picture is never taken for a
    // known one.
    m_lastFrameKnown = false;
    // Both iterators are held across the scenes' own Render calls; the element one points to must
    // not be erased from its set meanwhile.
    QuadSet::iterator quad = m_quads.begin();
    SceneSet::iterator scene = m_scenes.begin();
    while (quad != m_quads.end() || scene != m_scenes.end())
    {
        // Quads on layers 9, 5 and 3 with a scene on layer 5: the first pass draws quads 9 and 5,
        // then the scene, and the second pass draws quad 3. Once the scenes are used up, 0 lets
        // every remaining quad through, because layers are unsigned. Each pass draws at least one
        // quad or scene, so the loop ends.
        const uint32_t stopLayer = scene != m_scenes.end() ? (*scene)->GetLayer() : 0;
        if (quad != m_quads.end())
            quad = DrawQuads(quad, stopLayer);
        // Scenes up to the next quad's layer; one on that very layer waits
        // for the quads of its layer, which go behind it.
        if (scene != m_scenes.end())
        {
            // With no quad left there is no layer to stop at. Passing 0 as the limit without the
            // flag would leave out scenes on layer 0, as the test is a strict "greater than".
            if (quad == m_quads.end())
                scene = DrawScenes(scene, true, 0);
            else
                scene = DrawScenes(scene, false, (*quad)->GetLayer());
        }
    }
    // Swapping keeps the storage of both vectors for the next frame.
    m_lastFrameRecord.swap(m_frameRecord);
    m_lastFrameKnown = m_scenes.empty();
}

CMSpriteRenderer::SceneSet::iterator CMSpriteRenderer::DrawScenes(SceneSet::iterator from, bool all,
                                                                  uint32_t stopLayer)
{
    // Strictly greater, where DrawQuads uses "at least": together they put quads behind a scene of
    // the same layer.
    while (from != m_scenes.end() && (all || (*from)->GetLayer() > stopLayer))
    {
        (*from)->Render();
        ++from;
    }
    return from;
}

// Applied at the start of every DrawQuads call that has something to draw, so the quads don't
// depend on the states a scene left between two calls.
void CMSpriteRenderer::SetSpriteStates()
{
    CMRenderDevice& d = *m_device;
    // With depth testing and writing off, draw order alone decides what covers what.
    d.SetRenderState(RenderState::ZEnable, 0u);
    d.SetRenderState(RenderState::ZWriteEnable, 0u);
    d.SetRenderState(RenderState::Lighting, 0u);
    d.SetRenderState(RenderState::SpecularEnable, 0u);
    // Blending is each batch's own (DrawQuads).
    d.SetRenderState(RenderState::SrcBlend, platform::BlendFactor::SrcAlpha);
    d.SetRenderState(RenderState::DestBlend, platform::BlendFactor::InvSrcAlpha);
    d.SetRenderState(RenderState::FogEnable, 0u);
    d.SetRenderState(RenderState::AlphaTestEnable, 0u);
    // A negative scale mirrors a quad and reverses its winding; culling could make it vanish.
    d.SetRenderState(RenderState::CullMode, platform::CullMode::None);
    d.SetRenderState(RenderState::IndexedVertexBlendEnable, 0u);
    d.SetRenderState(RenderState::VertexBlend, platform::VertexBlend::Disable);
    d.SetTextureStageState(0, TextureStageState::ResultArg, TextureArg::Current);
    // Texture times vertex colour, for colour and alpha alike: white and opaque leaves the texture
    // as it is, while a quad alpha of 0x80 makes it about half as opaque.
    d.SetTextureStageState(0, TextureStageState::ColorOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::ColorArg1, TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::ColorArg2, TextureArg::Diffuse);
    d.SetTextureStageState(0, TextureStageState::AlphaOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageState::AlphaArg1, TextureArg::Texture);
    d.SetTextureStageState(0, TextureStageState::AlphaArg2, TextureArg::Diffuse);
    d.SetTextureStageState(1, TextureStageState::ColorOp, TextureOp::Disable);
    d.SetTextureStageState(1, TextureStageState::AlphaOp, TextureOp::Disable);
    // Without clamping, linear filtering at the texture's border would blend in texels from the
    // opposite edge.
    d.SetSamplerState(0, SamplerState::AddressU, platform::TextureAddress::Clamp);
    d.SetSamplerState(0, SamplerState::AddressV, platform::TextureAddress::Clamp);
    d.SetSamplerState(0, SamplerState::MinFilter, platform::TextureFilter::Linear);
    d.SetSamplerState(0, SamplerState::MagFilter, platform::TextureFilter::Linear);
    // The mip filter is each batch's own (DrawQuads).
    d.SetSamplerState(0, SamplerState::MipMapLodBias, platform::FloatBits(kSpriteLodBias));
}

// Draws from the given quad down to stopLayer, that layer included, and returns the first quad not
// drawn, which is where Render carries on.
CMSpriteRenderer::QuadSet::iterator CMSpriteRenderer::DrawQuads(QuadSet::iterator from, uint32_t stopLayer)
{
    const QuadSet::iterator end = m_quads.end();
    // Leaves before any device state is touched when there is nothing to draw above the next
    // scene.
    if (from == end || (*from)->GetLayer() < stopLayer)
        return from;
    // Without its buffer (a lost device) nothing can be drawn.
    CheckDeviceCall(!m_vertexBuffer.IsEmpty());
    platform::GraphicsDevice* device = m_device->GetGraphicsDevice();
    CMDynamicVertexBuffer& buffer = *m_vertexBuffer;
    CheckDeviceCall(device->SetSoftwareVertexProcessing(!m_device->HasHardwareTnL()));
    CheckDeviceCall(device->SetVertexFormat(kVertexFormat));
    CheckDeviceCall(device->SetStreamSource(buffer.GetBuffer(), 0, sizeof(CMSpriteVertex)));
    CheckDeviceCall(device->SetIndices(m_indexBuffer.Get()));
    CheckDeviceCall(device->SetViewport(m_viewport));
    SetSpriteStates();

    // Four vertices per quad: a capacity of 2000 gives 500 quads, as many as the index buffer is
    // made for. The two constants have to change together.
    const uint32_t batchCapacity = buffer.GetCapacity() / 4;
    while (from != end && (*from)->GetLayer() >= stopLayer)
    {
        // A run: the quads that follow with the same texture.
        CMTexture* texture = (*from)->GetTexture();
        uint32_t count = 0;
        QuadSet::iterator runEnd = from;
        // Counted in advance because Lock needs the size of the batch. A run may cross layers and
        // sub-layers as long as the texture stays the same and stopLayer isn't passed.
        while (runEnd != end && (*runEnd)->GetTexture() == texture && (*runEnd)->GetLayer() >= stopLayer)
        {
            ++runEnd;
            ++count;
        }
        bool textureSet = false;
        const float textureWidth = texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
        const float textureHeight = texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;
        while (count > 0)
        {
            // A run of 1200 quads becomes batches of 500, 500 and 200: three draw calls with the
            // texture set once.
            const uint32_t batch = std::min(count, batchCapacity);
            auto* vertices = reinterpret_cast<CMSpriteVertex*>(buffer.Lock(4 * batch));
            // Both flags hold for the whole batch, since its quads share one draw call: a single
            // shrunken quad turns mipmapping on for all of them, and a single translucent one
            // turns blending on.
            bool magnified = true;
            bool opaque = texture != nullptr && texture->IsOpaque();
            for (uint32_t i = 0; i < batch; ++i, ++from)
            {
                CMSpriteQuad* quad = *from;
                quad->UpdateVertices(m_screenScale);
                // The tests below read the quad's own vertices rather than the locked memory,
                // which is only written to.
                std::memcpy(vertices + 4 * i, quad->GetVertices(), 4 * sizeof(CMSpriteVertex));
                magnified =
                    magnified && IsMagnifiedEverywhere(quad->GetVertices(), textureWidth, textureHeight);
                opaque = opaque && IsOpaqueColour(quad->GetVertices());
                AddQuadRecord(m_frameRecord, *quad);
            }
            // The buffer has to be unlocked before the draw call reads from it.
            buffer.Unlock();
            if (!textureSet)
            {
                CheckDeviceCall(
                    device->SetTexture(0, texture != nullptr ? texture->GetDeviceTexture() : nullptr));
                textureSet = true;
            }
            // Opaque texels under opaque colours replace what lies behind
            // them as blending would, without reading it.
            m_device->SetRenderState(RenderState::AlphaBlendEnable, opaque ? 0u : 1u);
            // Magnified everywhere, the first level gives the same pixels
            // without working out a level for each: on a software renderer
            // that is much of a full-screen picture's cost.
            m_device->SetSamplerState(0, SamplerState::MipFilter,
                                      magnified ? platform::TextureFilter::None
                                                : platform::TextureFilter::Linear);
            // The place in the ring that the last Lock was given, so it is read after locking.
            const uint32_t start = buffer.GetRangeStart();
            // The indices count from the buffer's start, so the first one follows from the vertex
            // position: start 400 is quad 100, whose six indices begin at 600. This needs start to
            // be a multiple of 4, which holds while every lock takes whole quads.
            CheckDeviceCall(device->DrawIndexedPrimitive(platform::PrimitiveType::TriangleList, 0, start,
                                                         4 * batch, start / 4 * 6, 2 * batch));
            ++m_lastDrawCalls;
            m_lastQuadsDrawn += batch;
            count -= batch;
        }
    }

    // Unbinds the texture and both buffers, so the device isn't left pointing at them once the
    // quads are drawn.
    CheckDeviceCall(device->SetTexture(0, nullptr));
    CheckDeviceCall(device->SetStreamSource(nullptr, 0, 0));
    CheckDeviceCall(device->SetIndices(nullptr));
    return from;
}

bool CMSpriteRenderer::QuadOrder::operator()(const CMSpriteQuad* a, const CMSpriteQuad* b) const
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    if (a->GetSubLayer() != b->GetSubLayer())
        return a->GetSubLayer() > b->GetSubLayer();
    // Texture comes before sequence to save draw calls: quads made with textures A, B, A on one
    // sub-layer are drawn A, A, B, in two calls instead of three. Overlapping quads with different
    // textures therefore need different sub-layers if their order matters.
    const uint64_t textureA = TextureOrder(a);
    const uint64_t textureB = TextureOrder(b);
    if (textureA != textureB)
        return textureA < textureB;
    // The final tie-break makes the order total, which the set needs to tell two otherwise equal
    // quads apart.
    return a->GetSequence() < b->GetSequence();
}

bool CMSpriteRenderer::SceneOrder::operator()(const CMScene* a, const CMScene* b) const
{
    if (a->GetLayer() != b->GetLayer())
        return a->GetLayer() > b->GetLayer();
    // Separates scenes on one layer; without it the set would keep only one of them.
    return a->GetSequence() < b->GetSequence();
}
