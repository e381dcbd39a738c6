#pragma once

#include <cstdint>

#include "core/counted_ptr.h"
#include "core/matrix.h"
#include "engine/world/cloth.h"

class CMSkeleton;

// Keeps a flag's particles outside its pole (a cylinder of the given radius
// round the y axis) and apart from each other by a minimum distance. The
// self test runs for the free edge (last column) and for the top, bottom and
// middle rows; it skips a particle's direct grid neighbours to the right and
// below, which the constraints keep apart anyway.
class CMFlagPoleConstraint : public CMClothController
{
public:
    CMFlagPoleConstraint(CMCloth* cloth, uint32_t columns, uint32_t rows, float poleRadius,
                         float minimumDistance);

    void Apply(CMClothParticle& particle, float timeStep) override;

    float GetPoleRadius() const { return m_poleRadius; }
    float GetMinimumDistance() const { return m_minimumDistance; }

private:
    CMCloth* m_cloth;
    uint32_t m_columns;
    uint32_t m_rows;
    float m_poleRadius;
    float m_minimumDistance;
    float m_minimumDistanceSquared;
};

// A grid of cloth particles (rows i, columns j, index j + i x columns) that
// drives a skeleton with one joint per particle, named by its index; the
// joints move the vertices of the flag model. Local coordinates: the top
// corner at the origin, x along the cloth, y up; the transform places that
// corner in the scene.
class CMClothGrid
{
public:
    virtual ~CMClothGrid();
    CMClothGrid(const CMClothGrid&) = delete;
    CMClothGrid& operator=(const CMClothGrid&) = delete;

    // Wind pressure on each particle's normal and gravity, then one cloth
    // step. The vertical wind is not used.
    void Step(float timeStep, float windX, float windY, float windZ);
    // Blends every joint toward the pose that carries the top corner onto its
    // particle, oriented by the cloth's surface there.
    void UpdateMesh(float weight);

    uint32_t GetColumnCount() const { return m_columns; }
    uint32_t GetRowCount() const { return m_rows; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    const CMMatrix4& GetTransform() const { return m_transform; }
    CMSkeleton* GetSkeleton() const { return m_skeleton.Get(); }
    CMCloth* GetCloth() const { return m_cloth.Get(); }
    // The particle of row i, column j.
    CMClothParticle* GetParticle(uint32_t row, uint32_t column) const;

protected:
    // An empty cloth of one iteration and the skeleton's joints.
    CMClothGrid(float width, float height, uint32_t columns, uint32_t rows, const CMMatrix4& transform);
    // The surface's tangents at a particle: along the row and down the column.
    CMVector3 RowTangent(uint32_t row, uint32_t column) const;
    CMVector3 ColumnTangent(uint32_t row, uint32_t column) const;
    // Adds the edge, down and both diagonal constraints of the grid, then
    // shuffles them. `skipFirstColumn` leaves out the down constraints of
    // column 0, `skipFirstRow` the edge constraints of row 0.
    void AddGridConstraints(float across, float down, float stiffness, bool skipFirstColumn,
                            bool skipFirstRow);

    CMMatrix4 m_transform;
    CMMatrix4 m_inverseTransform;
    CMCountedPtr<CMSkeleton> m_skeleton;
    CMCountedPtr<CMCloth> m_cloth;
    float m_width;
    float m_height;
    uint32_t m_columns;
    uint32_t m_rows;
};

// A rectangular flag hanging from a pole: up to 20 x 12 particles whose
// pole-side column is fixed, kept out of the pole and away from itself.
class CMClothFlag : public CMClothGrid
{
public:
    // The pole height is added to the transform's y translation.
    CMClothFlag(float poleHeight, float width, float height, float totalMass, const CMMatrix4& transform);
    ~CMClothFlag() override;

    // Lays the flag out flat downwind (along +x without wind) and runs `steps`
    // steps.
    void Reset(float timeStep, uint32_t steps, float windX, float windY, float windZ);

    CMFlagPoleConstraint* GetPoleConstraint() const { return m_poleConstraint.Get(); }

private:
    CMCountedPtr<CMFlagPoleConstraint> m_poleConstraint;
};

// The ribbon of a wind-flag marker: 3 x 5 particles, 0.05 wide and 0.4 long,
// hanging from its fixed top row, without a pole.
class CMClothStrip : public CMClothGrid
{
public:
    explicit CMClothStrip(const CMMatrix4& transform);
    ~CMClothStrip() override;

    // Places the particles at their rest positions (not turned toward the
    // wind) and runs `steps` steps.
    void Reset(float timeStep, uint32_t steps, float windX, float windY, float windZ);
};

// The grid size of a flag: trunc(size x 10 + 1), at least 2, at most
// `maximum`.
uint32_t ClothGridCount(float size, uint32_t maximum);
