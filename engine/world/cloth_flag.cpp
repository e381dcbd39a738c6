/*
 * Builds cloth grids, moves them with wind and gravity, and poses a skeleton from the result. The
 * grid base creates one joint per particle, and the flag and strip constructors then add the
 * particles row by row, so that particle index, joint index and column + row x columns agree
 * everywhere. Step applies forces and advances the cloth, during which the pole controller
 * corrects a flag's particles; UpdateMesh afterwards turns positions into joint poses. Reset lays
 * the cloth out again and runs settling steps, but leaves the joints to UpdateMesh.
 */
#include "engine/world/cloth_flag.h"

#include <algorithm>
#include <cmath>

#include "core/text_conversion.h"
#include "engine/scene/skeleton.h"

namespace
{

constexpr float kFlagPoleRadius = 0.1f;
constexpr float kClothDamping = 0.005f;
constexpr uint32_t kFlagMaxColumns = 20;
constexpr uint32_t kFlagMaxRows = 12;

constexpr float kStripWidth = 0.05f;
constexpr float kStripHeight = 0.4f;
constexpr uint32_t kStripColumns = 3;
constexpr uint32_t kStripRows = 5;
constexpr float kStripParticleMass = 0.0006f;

// Element (3, 1) is the y translation, as the matrices here keep their translation in the last
// row. The parameter is a copy, so the caller's transform stays as it was.
CMMatrix4 RaisedBy(CMMatrix4 transform, float height)
{
    transform(3, 1) += height;
    return transform;
}

// Where a strip particle rests: the top row across x, hanging down y.
CMVector3 StripRestPosition(uint32_t row, uint32_t column)
{
    // The divisors 2 and 4 are kStripColumns - 1 and kStripRows - 1 and must change with them.
    // Columns 0, 1, 2 land at x = -0.025, 0, 0.025, and rows 0 to 4 at y = 0 down to -0.4.
    return CMVector3((static_cast<float>(column) / 2.0f - 0.5f) * kStripWidth,
                     -kStripHeight * (static_cast<float>(row) / 4.0f), 0.0f);
}

// CMVector3's Cross and Normalized, spelt out with the same operations so
// that they stay in the per-particle loops of every step.
CMVector3 ClothGridCross(const CMVector3& a, const CMVector3& b)
{
    return CMVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

CMVector3 ClothGridNormalized(const CMVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated test so that a NaN length also yields the zero vector. A collapsed grid
    // cell then simply receives no wind pressure.
    if (!(length > 0.0f))
        return CMVector3();
    return CMVector3(v.x / length, v.y / length, v.z / length);
}

} // namespace

// A size of 0.55 gives trunc(6.5) = 6 points. The minimum of 2 keeps the divisions by columns - 1
// and rows - 1 in the flag code away from zero.
uint32_t ClothGridCount(float size, uint32_t maximum)
{
    const float count = std::trunc(size * 10.0f + 1.0f);
    // Zero, negative and NaN sizes all end here. Both limits are tested while the count is still a
    // float, because converting a float outside the integer's range is undefined.
    if (!(count >= 2.0f))
        return 2;
    if (count >= static_cast<float>(maximum))
        return maximum;
    return static_cast<uint32_t>(count);
}

// The cloth is held by a plain pointer and must outlive the use of this controller. The column and
// row counts must match the order in which its particles were added, since Apply derives grid
// places from particle indices.
CMFlagPoleConstraint::CMFlagPoleConstraint(CMCloth* cloth, uint32_t columns, uint32_t rows, float poleRadius,
                                           float minimumDistance)
    : m_cloth(cloth), m_columns(columns), m_rows(rows), m_poleRadius(poleRadius),
      m_minimumDistance(minimumDistance), m_minimumDistanceSquared(minimumDistance * minimumDistance)
{
}

void CMFlagPoleConstraint::Apply(CMClothParticle& particle, float /*timeStep*/)
{
    // The particle's own position is worked on as a copy and written back on each way out, while
    // partners in the pair loop are moved at once.
    CMVector3 p = particle.GetPosition();
    // Height plays no part, so the pole acts as an endless cylinder round the local y axis.
    const float axisDistanceSquared = p.x * p.x + p.z * p.z;
    if (axisDistanceSquared < m_poleRadius * m_poleRadius)
    {
        if (axisDistanceSquared > 0.0f)
        {
            // With radius 0.1, a particle at x 0.03, z 0.04 is 0.05 from the axis; the scale is 2
            // and it moves to 0.06, 0.08, on the surface in the same direction.
            const float scale = m_poleRadius / std::sqrt(axisDistanceSquared);
            p.x *= scale;
            p.z *= scale;
        }
        else
        {
            // On the axis itself there is no outward direction: leave on the
            // side the particle came from, or along +x (where a flag lies
            // without wind) when it came along the axis too.
            const CMVector3& previous = particle.GetPreviousPosition();
            const float previousSquared = previous.x * previous.x + previous.z * previous.z;
            float dx = 1.0f;
            float dz = 0.0f;
            if (previousSquared > 0.0f)
            {
                const float length = std::sqrt(previousSquared);
                dx = previous.x / length;
                dz = previous.z / length;
            }
            p.x = dx * m_poleRadius;
            p.z = dz * m_poleRadius;
        }
    }

    const uint32_t index = particle.GetIndex();
    const uint32_t row = index / m_columns;
    const uint32_t column = index % m_columns;
    const bool lastColumn = column + 1 == m_columns;
    // For 12 rows these are rows 0, 6 and 11.
    const bool checkedRow = row == 0 || row + 1 == m_rows || row == m_rows / 2;
    if (!lastColumn && (column == 0 || !checkedRow))
    {
        particle.SetPosition(p);
        return;
    }

    const float weight = particle.GetInverseMass();
    // Partners are searched only among higher indices, so a pair is tested at most once per step,
    // from its lower index.
    const uint32_t count = m_cloth->GetParticleCount();
    const float minimumDistance = m_minimumDistance;
    const float minimumDistanceSquared = m_minimumDistanceSquared;
    // The grid neighbours skipped, in rising order and ended by kNone: the
    // pairs run in the runs between them.
    constexpr uint32_t kNone = UINT32_MAX;
    // Right, lower left, below and lower right; neighbours with lower indices need no entry. At
    // rest these can lie closer than the minimum distance, so testing them would work against the
    // constraints. With 20 columns, index 5 skips 6, 24, 25 and 26, leaving the runs 7 to 23 and
    // 27 to the end.
    uint32_t skipped[5] = {lastColumn ? kNone : index + 1, column > 0 ? index + m_columns - 1 : kNone,
                           index + m_columns, lastColumn ? kNone : index + m_columns + 1, kNone};
    // Sorting moves the kNone entries to the end, where the last run is cut off at the particle
    // count.
    std::sort(std::begin(skipped), std::end(skipped));
    uint32_t other = index + 1;
    for (const uint32_t skip : skipped)
    {
        // Runs for every pair of a flag at every step: the distance test is
        // spelt out (the same operations as LengthSquared) so that it stays
        // in this loop.
        const uint32_t runEnd = std::min(skip, count);
        for (; other < runEnd; ++other)
        {
            CMClothParticle& q = m_cloth->ParticleAt(other);
            const CMVector3& position = q.GetPosition();
            const float dx = position.x - p.x;
            const float dy = position.y - p.y;
            const float dz = position.z - p.z;
            const float distanceSquared = dx * dx + dy * dy + dz * dz;
            // The squared distance decides first, so the square root is taken only for pairs that
            // are too close.
            if (!(distanceSquared < minimumDistanceSquared))
                continue;
            const CMVector3 d(dx, dy, dz);
            const float distance = d.Length();
            // Particles at the same spot have no direction to part along and are left as they are.
            if (!(distance > 0.0f))
                continue;
            const float otherWeight = q.GetInverseMass();
            // The missing distance is shared by inverse mass. With minimum 0.15, distance 0.1 and
            // equal masses, each particle moves 0.025 away from the other; a fixed partner has
            // weight 0 and leaves the whole move to this one. The sum is not zero here, because
            // ApplyController does not call controllers for fixed particles.
            const float k = (minimumDistance - distance) / (distance * (otherWeight + weight));
            // Later pairs are measured from the position corrected so far.
            p -= d * (weight * k);
            q.SetPosition(q.GetPosition() + d * (otherWeight * k));
        }
        if (other >= count)
            break;
        // The neighbour itself (a repeated one was passed already).
        if (other == skip)
            ++other;
    }
    particle.SetPosition(p);
}

// The cloth is still empty after this constructor. A derived constructor must add columns x rows
// particles in row order before Step, UpdateMesh or the tangents are used, as those reach
// particles without a range check.
CMClothGrid::CMClothGrid(float width, float height, uint32_t columns, uint32_t rows,
                         const CMMatrix4& transform)
    : m_transform(transform), m_inverseTransform(transform.Inverse()), m_skeleton(new CMSkeleton()),
      m_cloth(new CMCloth(1)), m_width(width), m_height(height), m_columns(columns), m_rows(rows)
{
    for (uint32_t index = 0; index < columns * rows; ++index)
        m_skeleton->AddJoint(UnsignedToText(index));
}

CMClothGrid::~CMClothGrid() = default;

CMClothParticle* CMClothGrid::GetParticle(uint32_t row, uint32_t column) const
{
    // The column needs its own test: one past the end would otherwise give a valid index in the
    // next row.
    if (row >= m_rows || column >= m_columns)
        return nullptr;
    return m_cloth->GetParticle(column + row * m_columns);
}

// Takes the difference between the right and left neighbours. At an edge the particle itself
// stands in for the missing one, so the span is one cell instead of two; the callers normalise,
// which makes the length irrelevant.
CMVector3 CMClothGrid::RowTangent(uint32_t row, uint32_t column) const
{
    const uint32_t next = std::min(column + 1, m_columns - 1);
    const uint32_t previous = column > 0 ? column - 1 : 0;
    return m_cloth->ParticleAt(next + row * m_columns).GetPosition() -
           m_cloth->ParticleAt(previous + row * m_columns).GetPosition();
}

// The same difference between the rows below and above, pointing down the cloth, with the particle
// itself standing in at the top and bottom rows.
CMVector3 CMClothGrid::ColumnTangent(uint32_t row, uint32_t column) const
{
    const uint32_t next = std::min(row + 1, m_rows - 1);
    const uint32_t previous = row > 0 ? row - 1 : 0;
    return m_cloth->ParticleAt(column + next * m_columns).GetPosition() -
           m_cloth->ParticleAt(column + previous * m_columns).GetPosition();
}

// Expects all particles to exist already, since AddConstraint throws for an index that is not
// there. `across` and `down` are the rest lengths of one cell, from which the diagonal's follows.
void CMClothGrid::AddGridConstraints(float across, float down, float stiffness, bool skipFirstColumn,
                                     bool skipFirstRow)
{
    const float diagonal = std::sqrt(across * across + down * down);
    for (uint32_t i = 0; i < m_rows; ++i)
    {
        for (uint32_t j = 0; j < m_columns; ++j)
        {
            const uint32_t index = j + i * m_columns;
            const bool hasRight = j + 1 < m_columns;
            const bool hasBelow = i + 1 < m_rows;
            // The flags leave out links whose two ends are both fixed: the strip's top row here,
            // the flag's pole column below. Relaxation would pass over them anyway.
            if (hasRight && !(skipFirstRow && i == 0))
                m_cloth->AddConstraint(index, index + 1, across, stiffness);
            if (hasBelow && !(skipFirstColumn && j == 0))
                m_cloth->AddConstraint(index, index + m_columns, down, stiffness);
            if (hasRight && hasBelow)
            {
                // Both diagonals of the cell are linked, so it resists being sheared either way.
                m_cloth->AddConstraint(index, index + m_columns + 1, diagonal, stiffness);
                m_cloth->AddConstraint(index + 1, index + m_columns, diagonal, stiffness);
            }
        }
    }
    m_cloth->ShuffleConstraints();
}

void CMClothGrid::Step(float timeStep, float windX, float /*windY*/, float windZ)
{
    for (uint32_t i = 0; i < m_rows; ++i)
    {
        for (uint32_t j = 0; j < m_columns; ++j)
        {
            // Forces only add to accelerations, so positions hold still during this loop and every
            // normal is taken from the same shape.
            const CMVector3 normal =
                ClothGridNormalized(ClothGridCross(RowTangent(i, j), ColumnTangent(i, j)));
            // The normal enters twice, in the pressure and in the force direction, so it does not
            // matter which side it points to. Wind of 10 along z on a normal of (0, 0, -1) gives
            // pressure -0.1 and a force of +0.1 along z.
            const float pressure = (windX * normal.x + windZ * normal.z) * 0.01f;
            CMClothParticle& particle = m_cloth->ParticleAt(j + i * m_columns);
            // AddForce divides by the mass, so gravity is multiplied by it first and every movable
            // particle falls at 9.81.
            particle.AddForce(normal.x * pressure, normal.y * pressure - particle.GetMass() * 9.81f,
                              normal.z * pressure);
        }
    }
    m_cloth->Step(timeStep);
}

void CMClothGrid::UpdateMesh(float weight)
{
    for (uint32_t i = 0; i < m_rows; ++i)
    {
        for (uint32_t j = 0; j < m_columns; ++j)
        {
            const CMVector3 t = ClothGridNormalized(RowTangent(i, j));
            const CMVector3 s = ClothGridNormalized(ColumnTangent(i, j));
            // The third row d comes from s and c rather than from t, which keeps the three
            // directions perpendicular where the cloth is sheared. On a flat cloth t is (1, 0, 0)
            // and s is (0, -1, 0), giving c = (0, 0, 1) and d = (-1, 0, 0).
            const CMVector3 c = ClothGridCross(s, t);
            const CMVector3 d = ClothGridCross(s, c);
            const CMClothParticle& particle = m_cloth->ParticleAt(j + i * m_columns);
            const CMVector3& p = particle.GetPosition();
            const CMMatrix4 frame(d.x, d.y, d.z, 0.0f, s.x, s.y, s.z, 0.0f, c.x, c.y, c.z, 0.0f, p.x, p.y,
                                  p.z, 1.0f);
            // Read from left to right: from the scene into cloth coordinates, onto the particle
            // with its orientation, and back into the scene.
            const CMMatrix4 pose = m_inverseTransform * frame * m_transform;
            m_skeleton->GetJoint(static_cast<int32_t>(particle.GetIndex()))->BlendToward(pose, weight);
        }
    }
}

// The base receives the transform already raised by the pole height, so its inverse matches the
// raised corner.
CMClothFlag::CMClothFlag(float poleHeight, float width, float height, float totalMass,
                         const CMMatrix4& transform)
    : CMClothGrid(width, height, ClothGridCount(width, kFlagMaxColumns), ClothGridCount(height, kFlagMaxRows),
                  RaisedBy(transform, poleHeight))
{
    const float columns = static_cast<float>(m_columns);
    const float rows = static_cast<float>(m_rows);
    // A flag of 2.0 x 1.2 gets 20 x 12 particles, so both quotients are 0.1 and the minimum
    // distance is 0.15. The rest spacing along a row is 2.0 / 19, about 0.105.
    m_poleConstraint = CMCountedPtr<CMFlagPoleConstraint>(new CMFlagPoleConstraint(
        m_cloth.Get(), m_columns, m_rows, kFlagPoleRadius, 1.5f * std::min(width / columns, height / rows)));
    // The fixed column counts as well, so the movable particles together weigh (columns - 1) /
    // columns of the total.
    const float particleMass = totalMass / (columns * rows);
    for (uint32_t i = 0; i < m_rows; ++i)
    {
        for (uint32_t j = 0; j < m_columns; ++j)
        {
            // Column 0 sits on the pole axis with mass 0, which fixes it there.
            const uint32_t index = m_cloth->AddParticle(width * static_cast<float>(j) / (columns - 1.0f),
                                                        -height * static_cast<float>(i) / (rows - 1.0f), 0.0f,
                                                        j == 0 ? 0.0f : particleMass, kClothDamping);
            // The particles do not own the controller; m_poleConstraint keeps it alive for them.
            // Setting it on the fixed column has no effect, as it is skipped there.
            m_cloth->GetParticle(index)->SetController(m_poleConstraint.Get());
        }
    }
    AddGridConstraints(width / (columns - 1.0f), height / (rows - 1.0f), 1.0f, true, false);
}

CMClothFlag::~CMClothFlag() = default;

void CMClothFlag::Reset(float timeStep, uint32_t steps, float windX, float windY, float windZ)
{
    // Only the horizontal wind sets the direction, so the flag hangs upright even in a rising
    // wind.
    CMVector3 direction = CMVector3(windX, 0.0f, windZ).Normalized();
    if (direction.IsZero())
        direction = CMVector3(1.0f, 0.0f, 0.0f);
    const float columns = static_cast<float>(m_columns);
    const float rows = static_cast<float>(m_rows);
    for (uint32_t i = 0; i < m_rows; ++i)
    {
        for (uint32_t j = 0; j < m_columns; ++j)
        {
            const float along = m_width * static_cast<float>(j) / (columns - 1.0f);
            // Place also resets the previous position; with SetPosition the jump to the new layout
            // would count as velocity in the first step.
            GetParticle(i, j)->Place(CMVector3(
                along * direction.x, -m_height * static_cast<float>(i) / (rows - 1.0f), along * direction.z));
        }
    }
    for (uint32_t step = 0; step < steps; ++step)
        Step(timeStep, windX, windY, windZ);
}

CMClothStrip::CMClothStrip(const CMMatrix4& transform)
    : CMClothGrid(kStripWidth, kStripHeight, kStripColumns, kStripRows, transform)
{
    for (uint32_t i = 0; i < m_rows; ++i)
    {
        for (uint32_t j = 0; j < m_columns; ++j)
        {
            const CMVector3 position = StripRestPosition(i, j);
            m_cloth->AddParticle(position.x, position.y, position.z, i == 0 ? 0.0f : kStripParticleMass,
                                 kClothDamping);
        }
    }
    // Rest lengths of one cell, 0.05 / 2 and 0.4 / 4, which must follow the strip's size and grid
    // constants. At stiffness 0.5 a relaxation makes half the correction it would make for the
    // flag.
    AddGridConstraints(0.025f, 0.1f, 0.5f, false, true);
}

CMClothStrip::~CMClothStrip() = default;

// Uses the same rest positions as the constructor, so the constraints start at their rest lengths
// and the wind shapes the strip only through the steps that follow.
void CMClothStrip::Reset(float timeStep, uint32_t steps, float windX, float windY, float windZ)
{
    for (uint32_t i = 0; i < m_rows; ++i)
    {
        for (uint32_t j = 0; j < m_columns; ++j)
            GetParticle(i, j)->Place(StripRestPosition(i, j));
    }
    for (uint32_t step = 0; step < steps; ++step)
        Step(timeStep, windX, windY, windZ);
}
