/*
 * Checks the hull builder on speaker layouts, hand-made degenerate clouds and random clouds.
 * buildHull runs one build, groups the flat index list into triangles and keeps what was written
 * to stderr, so that a test can also demand silence. The layouts and random clouds are judged by
 * rules that hold for a closed convex surface: paired edges and no point beyond a face. The
 * smallest and the collinear clouds are compared with exact triangle lists instead.
 */
#include "dsp/ConvexHull3D.h"
#include "dsp/SpeakerGeometry.h"
#include "foundation/ChannelLayouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>

namespace
{
using CS = juce::AudioChannelSet;
using Triangles = std::vector<std::array<size_t, 3>>;

struct HullResult
{
    Triangles triangles;
    std::string errors; // what the hull wrote to the standard error stream
};

HullResult buildHull (const std::vector<Vector3>& points)
{
    ConvexHull3D hull;
    // GoogleTest allows one stderr capture at a time, so nothing between this line and
    // GetCapturedStderr may return early, or the next buildHull would abort.
    testing::internal::CaptureStderr();
    hull.buildMesh (points.data(), points.size(), 0.0001f);
    HullResult result;
    result.errors = testing::internal::GetCapturedStderr();

    const auto indices = hull.getTriangleIndices();
    EXPECT_EQ (indices.size() % 3, 0u);
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        result.triangles.push_back ({ indices[i], indices[i + 1], indices[i + 2] });
    return result;
}

std::vector<Vector3> unitVectorsOf (const CS& speakers)
{
    std::vector<Vector3> points;
    for (int i = 0; i < speakers.size(); ++i)
        points.push_back (getSpeakerUnitVector (SpeakerGeometry::getSpeakerDirection (i, speakers)));
    return points;
}

std::vector<CS> threeDimensionalLayouts()
{
    std::vector<CS> layouts;
    for (const auto& entry : supportedChannelLayouts)
    {
        const auto speakers = withoutLfeChannels (entry);
        for (const auto& p : unitVectorsOf (speakers))
        {
            if (p.z != 0.0f)
            {
                layouts.push_back (speakers);
                // One raised speaker is enough; without the break a layout with four of them would
                // be listed four times.
                break;
            }
        }
    }
    return layouts;
}

// The emitted winding is clockwise seen from outside: the face normal is (p0 - p1) x (p2 - p1).
Vector3 outwardNormal (const std::vector<Vector3>& points, const std::array<size_t, 3>& t)
{
    // For p0 = (0, 1, 0), p1 = (1, 0, 0), p2 = (0, 0, 1) this is (-1, 1, 0) x (-1, 0, 1) = (1, 1,
    // 1), away from the origin. A triangle with a repeated corner gives a zero vector.
    return cross (points[t[0]] - points[t[1]], points[t[2]] - points[t[1]]);
}

// A closed, consistently oriented triangulated surface with every point as a vertex and every
// point on the inner side of every face.
void expectClosedHullOverAllPoints (const std::vector<Vector3>& points, const Triangles& triangles)
{
    // Edges are counted with their direction. Two neighbouring triangles of the same winding run
    // along their shared edge in opposite ways, so a closed surface has each directed edge once
    // and its reverse too. A hole leaves an edge without a reverse; a flipped triangle repeats
    // one.
    std::map<std::pair<size_t, size_t>, int> directedEdges;
    std::set<size_t> vertices;

    for (const auto& t : triangles)
    {
        for (size_t e = 0; e < 3; ++e)
        {
            // Must come before the index is used on points below. A failed ASSERT leaves only this
            // helper; the calling test goes on.
            ASSERT_LT (t[e], points.size());
            vertices.insert (t[e]);
            ++directedEdges[{ t[e], t[(e + 1) % 3] }];
        }
    }

    for (const auto& [edge, count] : directedEdges)
    {
        EXPECT_EQ (count, 1) << "edge " << edge.first << "-" << edge.second << " used twice the same way";
        EXPECT_EQ (directedEdges.count ({ edge.second, edge.first }), 1u)
            << "edge " << edge.first << "-" << edge.second << " has no opposite";
    }

    EXPECT_EQ (vertices.size(), points.size()) << "some point is no vertex of the hull";
    // Euler's formula V - E + F = 2 with E = 3F / 2 gives F = 2V - 4: 11 points make 18 triangles.
    EXPECT_EQ (triangles.size(), 2 * points.size() - 4);

    Vector3 centroid;
    for (const auto& p : points)
        centroid = centroid + p;
    // The mean of the vertices lies strictly inside a solid hull, so it must be behind each face.
    centroid = { centroid.x / (float) points.size(), centroid.y / (float) points.size(), centroid.z / (float) points.size() };

    for (const auto& t : triangles)
    {
        const auto normal = outwardNormal (points, t);
        const float normalLength = std::sqrt (lengthSquared (normal));
        ASSERT_GT (normalLength, 0.0f);
        EXPECT_LT (dotProduct (normal, centroid - points[t[0]]), 0.0f) << "face points inwards";
        // The dot product is the distance from the face times the normal's length, so scaling the
        // bound by that length allows 1e-5 of distance whatever the triangle's size.
        for (const auto& q : points)
            EXPECT_LE (dotProduct (normal, q - points[t[0]]), 1.0e-5f * normalLength) << "a point lies outside a face";
    }
}

bool isHorizontal (const std::vector<Vector3>& points, const std::array<size_t, 3>& t)
{
    // Exact comparison: it relies on horizontal speakers having a z of exactly 0, as the layout
    // filter and the floor count do.
    return points[t[0]].z == 0.0f && points[t[1]].z == 0.0f && points[t[2]].z == 0.0f;
}
} // namespace

TEST (ConvexHull3D, HullOfEveryThreeDimensionalLayoutIsClosed)
{
    const auto layouts = threeDimensionalLayouts();
    ASSERT_EQ (layouts.size(), 8u); // 7.0.2, 7.1.2, 7.0.4, 7.1.4 and the four string-built ones

    for (const auto& speakers : layouts)
    {
        SCOPED_TRACE (speakers.getSpeakerArrangementAsString().toStdString());
        const auto points = unitVectorsOf (speakers);
        const auto hull = buildHull (points);
        EXPECT_EQ (hull.errors, "");
        expectClosedHullOverAllPoints (points, hull.triangles);

        // The horizontal speakers form the floor polygon; every other face rises above it.
        size_t horizontalSpeakers = 0;
        for (const auto& p : points)
            horizontalSpeakers += p.z == 0.0f ? 1u : 0u;

        size_t floorTriangles = 0;
        for (const auto& t : hull.triangles)
            floorTriangles += isHorizontal (points, t) ? 1u : 0u;
        // A flat polygon of n corners splits into n - 2 triangles, so seven horizontal speakers
        // give five.
        EXPECT_EQ (floorTriangles, horizontalSpeakers - 2);
    }
}

TEST (ConvexHull3D, SevenOneFourAndFourPlusFourHulls)
{
    {
        const auto points = unitVectorsOf (CS::create7point0point4());
        const auto hull = buildHull (points);
        ASSERT_EQ (hull.triangles.size(), 18u);
        size_t floor = 0;
        for (const auto& t : hull.triangles)
            floor += isHorizontal (points, t) ? 1u : 0u;
        EXPECT_EQ (floor, 5u);
    }
    {
        const auto points = unitVectorsOf (CS::fromAbbreviatedString ("L R Ls Rs Tfl Tfr Trl Trr"));
        const auto hull = buildHull (points);
        ASSERT_EQ (hull.triangles.size(), 12u);
        std::set<size_t> floorVertices;
        size_t floor = 0;
        for (const auto& t : hull.triangles)
        {
            if (isHorizontal (points, t))
            {
                ++floor;
                floorVertices.insert (t.begin(), t.end());
            }
        }
        EXPECT_EQ (floor, 2u); // the horizontal quadrilateral
        EXPECT_EQ (floorVertices.size(), 4u);
    }
}

TEST (ConvexHull3D, SmallAndDegenerateCloudsGiveTheTetrahedronOfTheirPoints)
{
    // For a tetrahedron (a, b, c, d) the triangles come out as (b, a, c), (c, a, d), (a, b, d), (b, c, d).
    struct Case
    {
        const char* what;
        std::vector<Vector3> points;
        Triangles expected;
    };

    const Vector3 p { 0.3f, -0.2f, 0.5f };
    // Read with the pattern above, the two-point row is the tetrahedron (1, 0, 1, 1): the last
    // index fills the missing corners. The row with two positions is (0, 1, 0, 0), where index 0
    // fills them. Four identical points swap the first two, (1, 0, 2, 3), while six keep (0, 1, 2,
    // 3).
    const Case cases[] = {
        { "four points, the last below the first three",
          { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 0, 0, 0 } },
          { { 1, 0, 2 }, { 2, 0, 3 }, { 0, 1, 3 }, { 1, 2, 3 } } },
        { "four points, the last above the first three: the first two swap",
          { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 1, 1, 1 } },
          { { 0, 1, 2 }, { 2, 1, 3 }, { 1, 0, 3 }, { 0, 2, 3 } } },
        { "one point", { p }, { { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 0, 0 } } },
        { "two points", { p, { 1, 2, 3 } }, { { 0, 1, 1 }, { 1, 1, 1 }, { 1, 0, 1 }, { 0, 1, 1 } } },
        { "four identical points", { p, p, p, p }, { { 0, 1, 2 }, { 2, 1, 3 }, { 1, 0, 3 }, { 0, 2, 3 } } },
        { "six identical points", { p, p, p, p, p, p }, { { 1, 0, 2 }, { 2, 0, 3 }, { 0, 1, 3 }, { 1, 2, 3 } } },
        { "collinear points: the two ends, then the first other points",
          { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 }, { 5, 0, 0 } },
          { { 0, 5, 1 }, { 1, 5, 2 }, { 5, 0, 2 }, { 0, 1, 2 } } },
        { "collinear points with only two positions",
          { { 0, 0, 0 }, { 0, 0, 2 }, { 0, 0, 0 }, { 0, 0, 2 }, { 0, 0, 2 } },
          { { 1, 0, 0 }, { 0, 0, 0 }, { 0, 1, 0 }, { 1, 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto hull = buildHull (c.points);
        EXPECT_EQ (hull.errors, "");
        // Compares the order of the triangles and each one's starting corner too.
        EXPECT_EQ (hull.triangles, c.expected);
    }
}

TEST (ConvexHull3D, CoplanarCloudGetsAConeWhoseApexBecomesPointZero)
{
    struct Case
    {
        const char* what;
        std::vector<Vector3> points;
    };

    std::vector<Vector3> horizontalRing; // the unit vectors of 7.0: all speakers on one circle
    for (const auto& v : unitVectorsOf (CS::create7point0()))
        horizontalRing.push_back (v);

    std::vector<Vector3> tiltedSquareWithCentre { { 0, 0, 1 }, { 1, 0, 1 }, { 1, 1, 2 }, { 0, 1, 2 }, { 0.5f, 0.5f, 1.5f } };

    const Case cases[] = { { "horizontal ring", horizontalRing }, { "tilted square with its centre", tiltedSquareWithCentre } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto hull = buildHull (c.points);
        EXPECT_EQ (hull.errors, "");

        // Points on the outline, each a vertex; the extra apex is reported as point 0.
        std::set<size_t> vertices;
        for (const auto& t : hull.triangles)
            for (const auto v : t)
            {
                ASSERT_LT (v, c.points.size());
                vertices.insert (v);
            }

        // The square's centre is on no outline, so 4 corners and the apex give 2 * 5 - 4 = 6
        // triangles; the ring of seven gives 2 * 8 - 4 = 12. Point 0 is itself on the outline in
        // both clouds, so the apex adds nothing to the vertex set.
        const size_t outline = c.points.size() == 5 ? 4 : c.points.size();
        EXPECT_EQ (hull.triangles.size(), 2 * (outline + 1) - 4);
        EXPECT_EQ (vertices.size(), outline);
    }
}

TEST (ConvexHull3D, EmptyCloudGivesNoTrianglesAndClearsAnEarlierHull)
{
    ConvexHull3D hull;
    const std::vector<Vector3> cube { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 }, { 0, 0, 1 }, { 1, 0, 1 }, { 0, 1, 1 }, { 1, 1, 1 } };
    hull.buildMesh (cube.data(), cube.size(), 0.0001f);
    EXPECT_EQ (hull.getTriangleIndices().size(), 36u);

    // The same object is built again: the 36 indices of the cube's 12 triangles must go, and a
    // null pointer is accepted with a count of 0.
    hull.buildMesh (nullptr, 0, 0.0001f);
    EXPECT_TRUE (hull.getTriangleIndices().empty());

    ConvexHull3D fresh;
    EXPECT_TRUE (fresh.getTriangleIndices().empty());
}

TEST (ConvexHull3D, InnerPointsAreNoVertices)
{
    // A cube's corners with points scattered inside it, then points all over a sphere.
    std::mt19937 random (1234);
    // The margin of 0.05 keeps the scattered points off the cube's faces, where they could rightly
    // become vertices.
    std::uniform_real_distribution<float> inside (0.05f, 0.95f);

    std::vector<Vector3> cube;
    for (int i = 0; i < 40; ++i)
        cube.push_back ({ inside (random), inside (random), inside (random) });
    const Vector3 corners[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 1, 1, 0 }, { 0, 0, 1 }, { 1, 0, 1 }, { 0, 1, 1 }, { 1, 1, 1 } };
    // The corners take indices 17 to 24, in the middle of the cloud, so they are neither the first
    // nor the last points given.
    cube.insert (cube.begin() + 17, std::begin (corners), std::end (corners));

    const auto cubeHull = buildHull (cube);
    EXPECT_EQ (cubeHull.errors, "");
    ASSERT_EQ (cubeHull.triangles.size(), 12u);
    for (const auto& t : cubeHull.triangles)
        for (const auto v : t)
            EXPECT_TRUE (v >= 17 && v < 25) << "inner point " << v << " became a vertex";

    std::normal_distribution<float> gauss;
    std::vector<Vector3> sphere;
    for (int i = 0; i < 300; ++i)
    {
        const Vector3 v { gauss (random), gauss (random), gauss (random) };
        const float length = std::sqrt (lengthSquared (v));
        // Indices divisible by 3 go on the inner sphere. The check below counts on the 200 outer
        // points enclosing it.
        const float radius = i % 3 == 0 ? 0.5f : 2.0f;
        sphere.push_back ({ radius * v.x / length, radius * v.y / length, radius * v.z / length });
    }

    const auto sphereHull = buildHull (sphere);
    EXPECT_EQ (sphereHull.errors, "");
    // The closed-hull helper does not fit here, since it demands that every point is a vertex; the
    // edge and distance rules are repeated without that.
    std::map<std::pair<size_t, size_t>, int> directedEdges;
    for (const auto& t : sphereHull.triangles)
    {
        for (size_t e = 0; e < 3; ++e)
        {
            EXPECT_FALSE (t[e] % 3 == 0) << "point inside the hull became a vertex";
            ++directedEdges[{ t[e], t[(e + 1) % 3] }];
        }
        const auto normal = outwardNormal (sphere, t);
        for (const auto& q : sphere)
            EXPECT_LE (dotProduct (normal, q - sphere[t[0]]), 1.0e-4f * std::sqrt (lengthSquared (normal)));
    }
    for (const auto& [edge, count] : directedEdges)
        EXPECT_TRUE (count == 1 && directedEdges.count ({ edge.second, edge.first }) == 1);
}
