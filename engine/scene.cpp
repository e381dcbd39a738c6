/*
 * Keeps a view's rectangle in back-buffer pixels and its place in the sprite renderer's ordered
 * scene set. The setters convert virtual units with the back-buffer size of that moment, and
 * Render makes the rectangle the viewport and clears it.
 */
#include "engine/scene.h"

#include <atomic>
#include <bit>

#include "engine/d3d_device.h"
#include "engine/sprite_renderer.h"

namespace
{
std::atomic<uint64_t> gNextSceneSequence{1};

// The depth range above this stays free for the sky and the clouds.
constexpr uint32_t kSceneMaxZBits = 0x3F7F7CEEu; // 0.998f

uint32_t ToPixels(uint32_t backBufferSize, float units, uint32_t virtualSize)
{
    // With a back buffer 1920 wide and a virtual width of 1280, 640 units give 0.5 and then 960
    // pixels; fractions of a pixel are cut off.
    const float fraction = units / static_cast<float>(virtualSize);
    const float pixels = static_cast<float>(backBufferSize) * fraction;
    return pixels > 0.0f ? static_cast<uint32_t>(pixels) : 0u;
}
} // namespace

CMScene::CMScene(CMD3DDevice* device)
    : m_device(device), m_spriteRenderer(device->GetSpriteRenderer()),
      m_sequence(gNextSceneSequence.fetch_add(1))
{
    m_viewport.x = 0;
    m_viewport.y = 0;
    m_viewport.width = device->GetBackBufferWidth();
    m_viewport.height = device->GetBackBufferHeight();
    m_viewport.minZ = 0.0f;
    m_viewport.maxZ = std::bit_cast<float>(kSceneMaxZBits);
}

CMScene::~CMScene()
{
    // A scene deleted while shown must not stay in the renderer's set.
    if (m_visible && m_spriteRenderer != nullptr)
        m_spriteRenderer->RemoveScene(this);
}

void CMScene::SetPosition(float x, float y)
{
    m_viewport.x = ToPixels(m_device->GetBackBufferWidth(), x, m_device->GetVirtualWidth());
    m_viewport.y = ToPixels(m_device->GetBackBufferHeight(), y, m_device->GetVirtualHeight());
}

void CMScene::SetSize(float width, float height)
{
    m_viewport.width = ToPixels(m_device->GetBackBufferWidth(), width, m_device->GetVirtualWidth());
    m_viewport.height = ToPixels(m_device->GetBackBufferHeight(), height, m_device->GetVirtualHeight());
}

void CMScene::SetVisible(bool visible)
{
    // Keeps a repeated call from adding the scene twice or removing it when it is not in the set.
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible)
        m_spriteRenderer->AddScene(this);
    else
        m_spriteRenderer->RemoveScene(this);
}

void CMScene::SetLayer(uint32_t layer)
{
    if (layer == m_layer)
        return;
    // The set is ordered by layer: a shown scene leaves it and comes back.
    if (m_visible)
        m_spriteRenderer->RemoveScene(this);
    // Changed only while the scene is out of the set, because changing the key of an element
    // inside an ordered set breaks its order.
    m_layer = layer;
    if (m_visible)
        m_spriteRenderer->AddScene(this);
}

void CMScene::SetViewport()
{
    CheckDeviceCall(m_device->GetDirect3DDevice()->SetViewport(m_viewport));
}

void CMScene::Render()
{
    // The viewport goes first because the device's Clear covers only the current viewport.
    SetViewport();
    CheckDeviceCall(m_device->GetDirect3DDevice()->Clear(
        platform::clear_flags::kTarget | platform::clear_flags::kZBuffer, m_clearColour, 1.0f, 0));
}
