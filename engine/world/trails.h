#pragma once

#include <cstdint>
#include <deque>

#include "core/counted_ptr.h"
#include "core/vector.h"
#include "engine/graphics/dynamic_index_buffer.h"
#include "engine/graphics/dynamic_vertex_buffer.h"
#include "engine/scene/render_object.h"
#include "engine/graphics/resource.h"

class CMTexture;

// The track a ski or the body leaves in the snow: a strip of quads extended
// once per simulation step between the two outermost contact points across
// the direction of travel, its opacity following the contact load and the
// speed. With a fade length N > 0 a new point starts transparent and the
// N - 1 before it fade in step by step. A strip grows until its buffers are
// full (10000 points) and then silently stops.
class CMTrails : public CMRenderObject
{
public:
    static constexpr uint32_t kVertexCapacity = 20000;
    static constexpr uint32_t kIndexCapacity = 20000;

    // Fade length 0 (no fading) or at least 2 (1 counts as 2); alphas at the low and high
    // load; the loads that map to them; the RGB colours of the left and right
    // edge. Builds the buffers (Rebuild).
    CMTrails(CMScene* scene, uint32_t fadeLength, float alphaLow, float alphaHigh, float loadLow,
             float loadHigh, uint32_t leftColour, uint32_t rightColour);
    ~CMTrails() override;

    // New buffers and an empty track; between jumps.
    void Rebuild();

    // Per simulation step: Reset with the velocity along the ground, then the
    // contacts (TrackContact for each point, Accumulate with its load), then
    // Update.
    void Reset(const CMVector3& direction);
    void TrackContact(const CMVector3& point);
    void Accumulate(float load) { m_loadSum += load; }
    // Extends the strip by the step's points, or ends it when nothing touched
    // or the body hardly moves.
    void Update();

    void Render() override;

    uint32_t GetPointCount() const { return m_pointCount; }
    uint32_t GetTriangleCount() const { return m_triangleCount; }
    bool HasTrackedPoints() const { return m_pointsTracked; }
    bool HasPreviousPoint() const { return m_previousExists; }
    const CMVector3& GetLeft() const { return m_left; }
    const CMVector3& GetRight() const { return m_right; }
    float GetLoadSum() const { return m_loadSum; }
    float GetSmoothedLoad() const { return m_smoothedLoad; }
    const std::deque<uint32_t>& GetRecentAlphas() const { return m_recentAlphas; }
    uint32_t GetPointsSinceBegin() const { return m_pointsSinceBegin; }
    CMDynamicVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.Get(); }
    CMDynamicIndexBuffer* GetIndexBuffer() const { return m_indexBuffer.Get(); }

private:
    void AddPoint();
    void FadeRecentPoints();

    CMCountedPtr<CMDynamicVertexBuffer> m_vertexBuffer;
    CMCountedPtr<CMDynamicIndexBuffer> m_indexBuffer;
    CMResourceRef<CMTexture> m_texture;
    CMVector3 m_direction;
    CMVector3 m_previousLeft;
    CMVector3 m_previousRight;
    CMVector3 m_left;
    CMVector3 m_right;
    uint32_t m_pointCount = 0;
    uint32_t m_triangleCount = 0;
    bool m_pointsTracked = false;
    bool m_previousExists = false;
    uint32_t m_fadeLength;
    float m_loadSum = 0.0f;
    float m_alphaLow;
    float m_alphaHigh;
    float m_loadLow;
    float m_loadHigh;
    float m_smoothedLoad;
    std::deque<uint32_t> m_recentAlphas;
    uint32_t m_pointsSinceBegin = 0;
    uint32_t m_leftColour;
    uint32_t m_rightColour;
};
