/*
 * Gives loudspeakers their directions and spreads a sound direction over them as channel gains.
 * The constructor analyses a layout once: flat ones become a ring of speakers sorted by azimuth,
 * ones with elevated speakers a set of triangles from their convex hull. computePanningGains then
 * only reads that result, picking the ring pair or the triangle around the direction. Ring
 * entries, triangle corners, azimuths and gains all use the channel index within speakers, so they
 * are valid only for the layout that was analysed.
 */
#include "dsp/SpeakerGeometry.h"

#include "dsp/ConvexHull3D.h"
#include "foundation/ChannelLayouts.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
using CS = juce::AudioChannelSet;

// Angles are in radians. Positive azimuths turn to the left of straight ahead, negative ones to
// the right, and positive elevations point up.
constexpr float deg15 = 0.2617994f;
constexpr float deg30 = 0.5235988f;
constexpr float deg45 = 0.7853982f;
constexpr float deg60 = 1.0471976f;
constexpr float deg70 = 1.2217306f;
constexpr float deg72 = 1.2566371f;
constexpr float deg80 = 1.3962635f;
constexpr float deg90 = 1.5707964f;
constexpr float deg110 = 1.9198622f;
constexpr float deg120 = 2.0943952f;
constexpr float deg135 = 2.3561945f;
constexpr float deg144 = 2.5132742f;
constexpr float deg150 = 2.617994f;
constexpr float deg180 = 3.1415927f;
constexpr float twoPi = 6.2831855f;

// Below the smallest normal float a value counts as zero.
bool countsAsZero (float value) noexcept { return std::abs (value) < FLT_MIN; }

// The direction's fields start with the elevation, while these helpers take the azimuth first;
// going through them avoids swapping the two.
constexpr SpeakerDirection horizontal (float azimuth) noexcept { return { 0.0f, azimuth }; }
constexpr SpeakerDirection elevated (float azimuth, float elevation) noexcept { return { elevation, azimuth }; }

SpeakerDirection defaultDirection (CS::ChannelType type) noexcept
{
    switch ((int) type)
    {
        // clang-format off
        case CS::left:              return horizontal (deg30);
        case CS::right:             return horizontal (-deg30);
        case CS::centre:            return horizontal (0.0f);
        case CS::leftSurround:      return horizontal (deg110);
        case CS::rightSurround:     return horizontal (-deg110);
        case CS::leftCentre:        return horizontal (deg15);
        case CS::rightCentre:       return horizontal (-deg15);
        case CS::centreSurround:    return horizontal (-deg180);
        case CS::leftSurroundSide:  return horizontal (deg110);
        // clang-format on
        case CS::rightSurroundSide: return horizontal (-deg110);
        // clang-format off
        case CS::topMiddle:         return elevated (0.0f, deg90);
        case CS::topFrontLeft:      return elevated (deg70, deg45);
        case CS::topFrontCentre:    return elevated (0.0f, deg45);
        case CS::topFrontRight:     return elevated (-deg70, deg45);
        case CS::topRearLeft:       return elevated (deg110, deg45);
        case CS::topRearCentre:     return elevated (-deg180, deg45);
        case CS::topRearRight:      return elevated (-deg110, deg45);
        case CS::leftSurroundRear:  return horizontal (deg150);
        // clang-format on
        case CS::rightSurroundRear: return horizontal (-deg150);
        // clang-format off
        case CS::wideLeft:          return horizontal (deg70);
        case CS::wideRight:         return horizontal (-deg70);
        case CS::topSideLeft:       return elevated (deg70, deg80);
        case CS::topSideRight:      return elevated (-deg70, deg80);
        // clang-format on
        default: return {};
    }
}

CS makeSet (std::initializer_list<CS::ChannelType> types)
{
    // A channel set has no insertion order: channels are numbered by ascending type, whatever
    // order the list has, and two sets are equal when they hold the same types.
    CS set;
    for (const auto type : types)
        set.addChannel (type);
    return set;
}

// Layouts whose speakers stand on a regular ring rather than at the usual angles.
const CS quadSet = makeSet ({ CS::left, CS::right, CS::leftSurround, CS::rightSurround });
const CS pentagonalSet = makeSet ({ CS::left, CS::right, CS::centre, CS::leftSurroundRear, CS::rightSurroundRear });
const CS hexagonalSet = makeSet ({ CS::left, CS::right, CS::centre, CS::centreSurround, CS::leftSurroundRear, CS::rightSurroundRear });
const CS octagonalSet = makeSet ({ CS::left, CS::right, CS::centre, CS::leftSurround, CS::rightSurround,
                                   CS::centreSurround, CS::wideLeft, CS::wideRight });

float quadAzimuth (CS::ChannelType type) noexcept
{
    switch ((int) type)
    {
        // clang-format off
        case CS::left:          return deg45;
        case CS::right:         return -deg45;
        case CS::leftSurround:  return deg135;
        // clang-format on
        case CS::rightSurround: return -deg135;
        default: return 0.0f;
    }
}

float pentagonalAzimuth (CS::ChannelType type) noexcept
{
    switch ((int) type)
    {
        // clang-format off
        case CS::left:              return deg72;
        case CS::right:             return -deg72;
        case CS::leftSurroundRear:  return deg144;
        // clang-format on
        case CS::rightSurroundRear: return -deg144;
        // The centre has no case of its own and gets its 0 degrees here, which closes the 72
        // degree spacing. The hexagon and the octagon place their centre the same way.
        default: return 0.0f;
    }
}

float hexagonalAzimuth (CS::ChannelType type) noexcept
{
    switch ((int) type)
    {
        // clang-format off
        case CS::left:              return deg60;
        case CS::right:             return -deg60;
        case CS::centreSurround:    return -deg180;
        case CS::leftSurroundRear:  return deg120;
        // clang-format on
        case CS::rightSurroundRear: return -deg120;
        default: return 0.0f;
    }
}

float octagonalAzimuth (CS::ChannelType type) noexcept
{
    switch ((int) type)
    {
        // clang-format off
        case CS::left:           return deg45;
        case CS::right:          return -deg45;
        case CS::leftSurround:   return deg90;
        case CS::rightSurround:  return -deg90;
        // clang-format on
        case CS::centreSurround: return -deg180;
        // In the octagon the wide pair stands behind the surrounds, at 135 degrees, whereas
        // defaultDirection puts it in front of them at 70.
        case CS::wideLeft: return deg135;
        case CS::wideRight: return -deg135;
        default: return 0.0f;
    }
}

bool isUsableType (CS::ChannelType type) noexcept
{
    const int value = (int) type;
    return (value >= 1 && value <= 29) && value != CS::LFE && value != CS::LFE2;
}

// Determinant of the matrix with rows (or columns) a, b, c, by the rule of Sarrus.
float determinant (const Vector3& a, const Vector3& b, const Vector3& c) noexcept
{
    // The value is the signed volume spanned by the three vectors. It is 0 when they lie in one
    // plane with the origin, that is with the listener; swapping two of them flips the sign.
    return a.x * b.y * c.z + b.x * c.y * a.z + c.x * a.y * b.z
           - c.x * b.y * a.z - a.x * c.y * b.z - b.x * a.y * c.z;
}

float euclideanLength (float x, float y, float z) noexcept
{
    // In double, so that no sum of squares overflows.
    return (float) std::sqrt ((double) x * x + (double) y * y + (double) z * z);
}

using TriangleGains = std::array<float, 3>;

// Gains of the unit direction p over the speakers a, b, c, not normalised: L has the columns a, b,
// c; its inverse has the rows (b x c, c x a, a x b) / det. False when the three span no directions.
bool solveOverTriangle (const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& p, TriangleGains& g) noexcept
{
    // Solves p = g[0] * a + g[1] * b + g[2] * c. The sign of det cancels in the quotients, so the
    // winding of the corners does not matter. When p equals a, the gains are 1, 0, 0. On false, g
    // is left unwritten and must not be read.
    const float det = determinant (a, b, c);
    if (countsAsZero (det))
        return false;

    g[0] = dotProduct (cross (b, c), p) / det;
    g[1] = dotProduct (cross (c, a), p) / det;
    g[2] = dotProduct (cross (a, b), p) / det;
    return true;
}

// Gains without a negative one mean that p lies in the cone of the three speakers. An edge counts
// as inside, with 0 for the opposite corner. Three zeros are refused, which keeps the caller's
// division by the norm valid.
bool liesInside (const TriangleGains& g) noexcept
{
    return g[0] >= 0.0f && g[1] >= 0.0f && g[2] >= 0.0f && (g[0] > 0.0f || g[1] > 0.0f || g[2] > 0.0f);
}

// Distance of d from the plane through a, b and c, all on the unit sphere.
double distanceFromPlane (const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) noexcept
{
    const double u[] { (double) b.x - a.x, (double) b.y - a.y, (double) b.z - a.z };
    const double v[] { (double) c.x - a.x, (double) c.y - a.y, (double) c.z - a.z };
    const double w[] { (double) d.x - a.x, (double) d.y - a.y, (double) d.z - a.z };
    // n is the normal of the plane, the cross product of two edges; projecting w on it gives the
    // distance. If a, b and c stand in one line there is no normal and the result is 0.
    const double n[] { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
    const double length = std::sqrt (n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return length > 0.0 ? std::abs (n[0] * w[0] + n[1] * w[1] + n[2] * w[2]) / length : 0.0;
}

// Mirrored pairs of speakers give exactly coplanar faces; the next nearest fourth corner of a
// supported layout stands 0.07 off its neighbour's plane.
constexpr double coplanarTolerance = 1.0e-4;
} // namespace

//==============================================================================
Vector3 getSpeakerUnitVector (const SpeakerDirection& direction) noexcept
{
    // x points right, y to the front and z up: left at 30 degrees becomes (-0.5, 0.87, 0).
    // panOverRing's atan2 is the inverse for the azimuth, so the two have to keep the same signs.
    const float cosElevation = std::cos (direction.elevation);
    return { -std::sin (direction.azimuth) * cosElevation,
             std::cos (direction.azimuth) * cosElevation,
             std::sin (direction.elevation) };
}

SpeakerGeometry::SpeakerGeometry (const juce::AudioChannelSet& layout)
{
    // Room for the largest layout, so that analysing a layout later allocates as little as possible.
    triangles.reserve (2 * maxSpeakers - 4);
    // A triangulated hull over n points has at most 2n - 4 faces, and quadCorners holds one entry
    // per triangle. The ring needs one place more than there are speakers because its first entry
    // is repeated at the end.
    quadCorners.reserve (2 * maxSpeakers - 4);
    ring.reserve ((size_t) maxSpeakers + 1);
    azimuths.reserve ((size_t) maxSpeakers);

    // With no channels nothing is analysed, and computePanningGains then puts the whole signal on
    // the first gain.
    if (! layout.isDisabled())
        analyseLayout (layout);
}

SpeakerDirection SpeakerGeometry::getSpeakerDirection (int index, const juce::AudioChannelSet& set) noexcept
{
    if (index < 0 || index >= set.size())
        return {};

    const auto type = set.getTypeOfChannel (index);

    // The whole set is compared, so pass the complete layout and not a part of it: left stands at
    // 45 degrees in the quad set but at 30 in stereo, and one added channel brings back the usual
    // angles.
    if (set == quadSet)
        return horizontal (quadAzimuth (type));
    if (set == pentagonalSet)
        return horizontal (pentagonalAzimuth (type));
    if (set == hexagonalSet)
        return horizontal (hexagonalAzimuth (type));
    if (set == octagonalSet)
        return horizontal (octagonalAzimuth (type));

    return defaultDirection (type);
}

void SpeakerGeometry::analyseLayout (const juce::AudioChannelSet& layout)
{
    // Returns before any member changes, so a layout with an LFE leaves the previous analysis as
    // it was.
    if (layout.getChannelIndexForType (CS::LFE) >= 0 || layout.getChannelIndexForType (CS::LFE2) >= 0)
        return;

    is3D = false;
    speakers = juce::AudioChannelSet();

    // Channels past maxSpeakers are not taken over. Up to there, channel i of speakers is channel
    // i of the layout, since both number their channels by type.
    const int numChannels = std::min (layout.size(), maxSpeakers);
    for (int i = 0; i < numChannels; ++i)
    {
        const auto type = layout.getTypeOfChannel (i);
        if (! isUsableType (type))
            return;
        speakers.addChannel (type);
    }

    // On a fresh object this return leaves speakers filled but the ring empty, so for two or more
    // channels the gains come out as 0.
    if (findSupportedLayoutWithoutLfe (speakers) < 0)
        return;

    const int n = speakers.size();
    // A hull with volume needs four points, so fewer speakers are panned on the ring even if one
    // of them is elevated.
    if (n >= 4)
        for (int i = 0; i < n; ++i)
            if (! countsAsZero (getSpeakerDirection (i, speakers).elevation))
                is3D = true;

    buildPanningLayout();
}

void SpeakerGeometry::buildPanningLayout()
{
    const int n = speakers.size();
    if (n <= 1)
        return;

    if (is3D)
    {
        triangulate();
        return;
    }

    ring.clear();
    azimuths.clear();

    for (int i = 0; i < n; ++i)
    {
        float azimuth = getSpeakerDirection (i, speakers).azimuth;
        // Brings azimuths into 0 .. 2 pi so that sorting them follows one turn: right at -30
        // degrees becomes 330, and the centre surround at -180 becomes 180.
        if (azimuth < 0.0f)
            azimuth += twoPi;
        azimuths.push_back (azimuth);
        ring.push_back (i);
    }

    // ring holds channel indices, while azimuths stays in channel order. For L, R, C, Ls, Rs at
    // 30, 330, 0, 110 and 250 degrees the ring becomes 2, 0, 3, 4, 1, and the repeated 2 closes it
    // with the pair from right to centre.
    std::sort (ring.begin(), ring.end(), [this] (int a, int b) { return azimuths[(size_t) a] < azimuths[(size_t) b]; });
    ring.push_back (ring.front());
}

void SpeakerGeometry::triangulate()
{
    triangles.clear();
    quadCorners.clear();

    const int n = std::min (speakers.size(), maxSpeakers);
    if (n < 4)
        return;

    std::array<Vector3, (size_t) maxSpeakers> points;
    for (int i = 0; i < n; ++i)
        points[(size_t) i] = getSpeakerUnitVector (getSpeakerDirection (i, speakers));

    // The points lie on the unit sphere, so a speaker with a direction of its own cannot end up
    // inside the hull and drop out of the panning.
    ConvexHull3D hull;
    hull.buildMesh (points.data(), (size_t) n, 0.0001f);
    const auto indices = hull.getTriangleIndices();

    // Three indices make a triangle. Adding to t rather than subtracting from the size keeps the
    // condition right for an empty list, where an unsigned subtraction would wrap.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const auto i = indices[t], j = indices[t + 1], k = indices[t + 2];

        // Speakers in one plane with the listener, like the floor polygon, span no directions.
        if (countsAsZero (determinant (points[i], points[j], points[k])))
            continue;

        triangles.push_back ({ (int) i, (int) j, (int) k });
    }

    // Runs last because quadCorners is matched to triangles by position; adding, removing or
    // reordering triangles afterwards would break the pairing.
    findCoplanarNeighbours();
}

void SpeakerGeometry::findCoplanarNeighbours()
{
    const auto count = triangles.size();
    // -1 marks a triangle that belongs to no four-sided face; panOverTriangles tests the first
    // corner for it.
    quadCorners.assign (count, { -1, -1 });

    // neighbour holds the index of the coplanar triangle found last, neighbours how many were
    // found. Index and corners therefore count only where the number is exactly 1.
    std::array<int, 2 * maxSpeakers> neighbour {};
    std::array<int, 2 * maxSpeakers> neighbours {};
    std::array<std::array<int, 2>, 2 * maxSpeakers> corners {};

    const auto unit = [this] (int i) { return getSpeakerUnitVector (getSpeakerDirection (i, speakers)); };

    for (size_t t = 0; t < count && t < neighbour.size(); ++t)
    {
        const std::array<int, 3> own { triangles[t].a, triangles[t].b, triangles[t].c };

        for (size_t u = 0; u < count; ++u)
        {
            const std::array<int, 3> other { triangles[u].a, triangles[u].b, triangles[u].c };
            const auto isOther = [&other] (int i) { return std::find (other.begin(), other.end(), i) != other.end(); };
            const auto isOwn = [&own] (int i) { return std::find (own.begin(), own.end(), i) != own.end(); };

            // Exactly two common corners mean a shared edge. This also guarantees that both
            // searches below find a corner, so their results can be dereferenced.
            if (u == t || std::count_if (own.begin(), own.end(), isOther) != 2)
                continue;

            // apex is this triangle's corner off the shared edge, far the neighbour's. Together
            // they are the ends of the face's other diagonal, which blendInOtherDiagonal relies
            // on.
            const int apex = *std::find_if_not (own.begin(), own.end(), isOther);
            const int far = *std::find_if_not (other.begin(), other.end(), isOwn);

            if (distanceFromPlane (unit (own[0]), unit (own[1]), unit (own[2]), unit (far)) < coplanarTolerance)
            {
                ++neighbours[t];
                neighbour[t] = (int) u;
                corners[t] = { apex, far };
            }
        }
    }

    // Only two triangles that are each other's one coplanar neighbour make a four-sided face.
    for (size_t t = 0; t < count && t < neighbour.size(); ++t)
        if (neighbours[t] == 1 && neighbours[(size_t) neighbour[t]] == 1)
            quadCorners[t] = corners[t];
}

// The direction needs no unit length: the ring uses its angle only and the triangles normalise it.
// Gains not set by the chosen path stay 0.
void SpeakerGeometry::computePanningGains (const Vector3& direction, Gains& gains) const noexcept
{
    gains.fill (0.0f);

    if (speakers.size() <= 1)
    {
        gains[0] = 1.0f;
        return;
    }

    if (is3D)
        panOverTriangles (direction, gains);
    else
        panOverRing (direction, gains);
}

void SpeakerGeometry::panOverRing (const Vector3& direction, Gains& gains) const noexcept
{
    // No ring: the layout was never analysed into one.
    if (ring.empty())
        return;

    // Height is ignored here; a raised direction is panned by its azimuth.
    float theta = std::atan2 (-direction.x, direction.y);
    if (theta < 0.0f)
        theta += twoPi;
    // Afterwards theta lies within one turn from the first speaker, so some pair of the ring
    // encloses it. In stereo, with speakers at 30 and 330 degrees, straight ahead becomes 360 and
    // falls between 330 and 390.
    if (azimuths[(size_t) ring[0]] > theta)
        theta += twoPi;

    const size_t numPairs = ring.size() - 1;

    for (size_t k = 1; k <= numPairs; ++k)
    {
        const int from = ring[k - 1];
        const int to = ring[k];
        const float lo = azimuths[(size_t) from];
        float hi = azimuths[(size_t) to];
        // The last pair ends at the first speaker one turn later; without this its end would lie
        // below its start and it would enclose nothing.
        if (k == numPairs)
            hi += twoPi;

        if (lo <= theta && theta <= hi)
        {
            const float span = hi - lo;
            // Neighbours at the same azimuth have no span; t = 0 gives the first of them
            // everything instead of dividing 0 by 0.
            const float t = span > 0.0f ? (theta - lo) / span : 0.0f;
            // The split is linear and the two gains sum to 1, as 0.5 and 0.5 for the front in
            // stereo. In panOverTriangles it is the squares that sum to 1.
            gains[(size_t) from] = 1.0f - t;
            gains[(size_t) to] = t;
            return;
        }
    }
}

void SpeakerGeometry::panOverTriangles (const Vector3& direction, Gains& gains) const noexcept
{
    // Directions from below are taken at the horizon.
    const float z = std::max (direction.z, 0.0f);
    const float length = euclideanLength (direction.x, direction.y, z);
    // Written as a negation so that NaN is caught as well. A zero vector, and one straight down
    // that the clamp has reduced to zero, also leave the gains at 0.
    if (! (length > 0.0f) || ! std::isfinite (length))
        return;

    const Vector3 p { direction.x / length, direction.y / length, z / length };
    const auto unit = [this] (int i) { return getSpeakerUnitVector (getSpeakerDirection (i, speakers)); };

    for (size_t t = 0; t < triangles.size(); ++t)
    {
        const auto& triangle = triangles[t];
        TriangleGains g;

        // The order matters: g is filled only when solveOverTriangle succeeds. The first triangle
        // that holds p ends the search; on a common edge both would give the same gains, as the
        // opposite corner gets 0.
        if (! solveOverTriangle (unit (triangle.a), unit (triangle.b), unit (triangle.c), p, g) || ! liesInside (g))
            continue;

        // Scales the gains to unit power: 0.5, 0.5, 0 has the norm 0.707 and becomes 0.707, 0.707,
        // 0.
        const float norm = euclideanLength (g[0], g[1], g[2]);
        gains[(size_t) triangle.a] = g[0] / norm;
        gains[(size_t) triangle.b] = g[1] / norm;
        gains[(size_t) triangle.c] = g[2] / norm;

        if (t < quadCorners.size() && quadCorners[t][0] >= 0)
            blendInOtherDiagonal (triangle, quadCorners[t], p, gains);

        return;
    }
}

// A four-sided face can be cut along either diagonal, and the hull has settled on one. Gains from
// that cut alone would leave out the far corner and favour the shared edge, so they are averaged
// in power with those of the other cut. Expects gains to hold the first cut's result already,
// normalised, with 0 for the far corner.
void SpeakerGeometry::blendInOtherDiagonal (const SpeakerTriangle& triangle, const std::array<int, 2>& corners,
                                            const Vector3& p, Gains& gains) const noexcept
{
    const auto unit = [this] (int i) { return getSpeakerUnitVector (getSpeakerDirection (i, speakers)); };
    const int apex = corners[0], far = corners[1];

    // The shared edge's ends, in the triangle's order after the apex.
    int first = triangle.b;
    // These defaults serve the case where the apex is corner a; the branches below rotate the
    // corners for b and c.
    int second = triangle.c;

    if (apex == triangle.b)
    {
        first = triangle.c;
        second = triangle.a;
    }
    else if (apex == triangle.c)
    {
        first = triangle.a;
        second = triangle.b;
    }

    // The other diagonal runs from the apex to the far corner; p lies in one of its two triangles,
    // or, by rounding, just outside both next to the diagonal: take the one it is least outside.
    const std::array<std::array<int, 3>, 2> halves { { { apex, first, far }, { apex, far, second } } };
    TriangleGains best {};
    const std::array<int, 3>* bestHalf = nullptr;
    float bestLowest = 0.0f;

    for (const auto& half : halves)
    {
        TriangleGains g;
        if (! solveOverTriangle (unit (half[0]), unit (half[1]), unit (half[2]), p, g))
            continue;

        // Not negative when p lies inside this half; otherwise its size tells how far outside p
        // is. The larger value wins, so -0.0000001 beats -0.4. The null test lets the first
        // solvable half in even if its value is negative.
        const float lowest = std::min ({ g[0], g[1], g[2] });
        if (bestHalf == nullptr || lowest > bestLowest)
        {
            best = g;
            bestHalf = &half;
            bestLowest = lowest;
        }
    }

    // If neither half spans directions, the gains of the first cut stand, which already have unit
    // power.
    if (bestHalf == nullptr)
        return;

    // A half chosen just outside its edge has a slightly negative gain, which would otherwise
    // enter the norm.
    for (auto& g : best)
        g = std::max (g, 0.0f);

    const float norm = euclideanLength (best[0], best[1], best[2]);
    if (! (norm > 0.0f))
        return;

    // The corner missing from the chosen half stays 0 here. At the centre of a square face the
    // first cut gives the shared edge's ends 0.707 each and the other cut gives apex and far 0.707
    // each, so all four end at sqrt (0.5 * 0.5) = 0.5.
    Gains other {};
    for (size_t k = 0; k < 3; ++k)
        other[(size_t) (*bestHalf)[k]] = best[k] / norm;

    // Both splits have unit power, so their power mean has it too.
    for (const int i : { apex, first, second, far })
        gains[(size_t) i] = std::sqrt (0.5f * (gains[(size_t) i] * gains[(size_t) i] + other[(size_t) i] * other[(size_t) i]));
}
