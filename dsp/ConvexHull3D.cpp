/*
 * Grows a tetrahedron outwards into the convex hull of a point cloud, held as a closed half-edge
 * triangle mesh. buildMesh finds the extreme points, derives a tolerance from them and sets up the
 * tetrahedron, whose faces list the points in front of them. expandHull then takes queued faces in
 * turn, adds a face's farthest point, removes the faces that point sees and closes the hole with
 * new faces that inherit the orphaned points. The mesh stores point indices, not coordinates, so
 * getTriangleIndices works after the point pointer is dropped.
 */
#include "dsp/ConvexHull3D.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>

namespace
{
Vector3 triangleNormal (const Vector3& a, const Vector3& b, const Vector3& c) noexcept
{
    // The order of the corners sets the sign: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). The length
    // is twice the triangle's area and is not normalised, so plane distances built on it are
    // scaled by it.
    return cross (a - c, b - c);
}

float coordinate (const Vector3& p, size_t axis) noexcept
{
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

// Squared distance of p from the line through start along direction (direction non-zero).
// Done in double: a short direction's inverse squared length would overflow a float.
float squaredDistanceFromLine (const Vector3& p, const Vector3& start, const Vector3& direction) noexcept
{
    const Vector3 s = p - start;
    const double sx = s.x, sy = s.y, sz = s.z;
    const double dx = direction.x, dy = direction.y, dz = direction.z;
    const double t = sx * dx + sy * dy + sz * dz;
    const double directionLengthSquared = dx * dx + dy * dy + dz * dz;
    // Pythagoras: the squared length of s minus the squared length of its projection on the line.
    // For s = (3,4,0) and direction (2,0,0), t is 6 and the result is 25 - 36 / 4 = 16.
    return (float) (sx * sx + sy * sy + sz * sz - t * t / directionLengthSquared);
}
} // namespace

//==============================================================================
void HullMesh::clear()
{
    faces.clear();
    halfEdges.clear();
    disabledFaces.clear();
    disabledHalfEdges.clear();
}

// The twelve entries form four consecutive triples, one per face, and each edge appears twice in
// opposite directions. Entry 0 (a -> b) names entry 6 (b -> a) as its opposite, and entry 6 names
// entry 0. Normals point outwards only if d lies behind (a, b, c), which the caller arranges by
// swapping two corners.
void HullMesh::setup (size_t a, size_t b, size_t c, size_t d)
{
    clear();

    // endVertex, opposite, face, next
    const HullHalfEdge tetrahedron[12] = {
        // clang-format off
        { b, 6, 0, 1 },  // a -> b
        { c, 9, 0, 2 },  // b -> c
        { a, 3, 0, 0 },  // c -> a
        { c, 2, 1, 4 },  // a -> c
        // clang-format on
        { d, 11, 1, 5 }, // c -> d
        // clang-format off
        { a, 7, 1, 3 },  // d -> a
        { a, 0, 2, 7 },  // b -> a
        { d, 5, 2, 8 },  // a -> d
        // clang-format on
        { b, 10, 2, 6 }, // d -> b
        { b, 1, 3, 10 }, // c -> b
        { d, 8, 3, 11 }, // b -> d
        { c, 4, 3, 9 },  // d -> c
    };

    halfEdges.assign (std::begin (tetrahedron), std::end (tetrahedron));

    faces.resize (4);
    for (size_t i = 0; i < 4; ++i)
        faces[i].halfEdge = 3 * i;
}

// Growing the vector can move the faces, so a HullFace reference taken before this call must not
// be used after it.
size_t HullMesh::addFace()
{
    if (! disabledFaces.empty())
    {
        const size_t index = disabledFaces.back();
        disabledFaces.pop_back();
        // A leftover distance would stop nearer points from becoming the farthest point of the new
        // face. The queued flag is deliberately kept, because the slot's earlier queue entry may
        // still be waiting; the caller sets the half-edge and the plane.
        faces[index].farthestPointDistance = 0.0f;
        return index;
    }

    faces.emplace_back();
    return faces.size() - 1;
}

size_t HullMesh::addHalfEdge()
{
    if (! disabledHalfEdges.empty())
    {
        const size_t index = disabledHalfEdges.back();
        disabledHalfEdges.pop_back();
        return index;
    }

    halfEdges.emplace_back();
    return halfEdges.size() - 1;
}

// Moving the list out leaves the slot with a null list, which is how expandHull recognises a face
// without work. The result is null if the face had no outside points.
std::unique_ptr<std::vector<size_t>> HullMesh::disableFace (size_t faceIndex)
{
    auto& face = faces[faceIndex];
    face.halfEdge = hullDisabledIndex;
    disabledFaces.push_back (faceIndex);
    return std::move (face.outsidePoints);
}

void HullMesh::disableHalfEdge (size_t halfEdgeIndex)
{
    // Only the end vertex is overwritten; the other links go stale and must be set again when the
    // slot is reused.
    halfEdges[halfEdgeIndex].endVertex = hullDisabledIndex;
    disabledHalfEdges.push_back (halfEdgeIndex);
}

std::array<size_t, 3> HullMesh::getHalfEdgeIndicesOfFace (const HullFace& face) const noexcept
{
    const size_t first = face.halfEdge;
    const size_t second = halfEdges[first].next;
    return { first, second, halfEdges[second].next };
}

std::array<size_t, 3> HullMesh::getVertexIndicesOfFace (const HullFace& face) const noexcept
{
    const auto edges = getHalfEdgeIndicesOfFace (face);
    return { halfEdges[edges[0]].endVertex, halfEdges[edges[1]].endVertex, halfEdges[edges[2]].endVertex };
}

//==============================================================================
void ConvexHull3D::buildMesh (const Vector3* pointsToUse, size_t numPointsToUse, float epsilonToUse)
{
    // The object can be reused for another cloud, so whatever a previous build left in the queue
    // and the pool goes first.
    faceQueue.clear();
    faceQueueFront = 0;
    indexListPool.clear();
    planar = false;

    if (pointsToUse == nullptr || numPointsToUse == 0)
    {
        // An empty input leaves an empty mesh, for which getTriangleIndices returns no indices.
        mesh.clear();
        points = nullptr;
        numPoints = 0;
        return;
    }

    points = pointsToUse;
    numPoints = numPointsToUse;

    // Room up front for the hull of a small cloud, so that its lists need not grow.
    const size_t expectedFaces = std::min<size_t> (4 * numPoints + 4, 256);
    // Ten points reserve 44 faces; from 63 points on the figure stays at 256. Three half-edges go
    // with each face.
    mesh.faces.reserve (expectedFaces);
    mesh.halfEdges.reserve (3 * expectedFaces);
    mesh.disabledFaces.reserve (expectedFaces);
    mesh.disabledHalfEdges.reserve (3 * expectedFaces);
    faceQueue.reserve (expectedFaces);
    for (auto* list : { &visibleFaces, &horizonEdges, &newFaces, &newHalfEdges })
        list->reserve (expectedFaces);
    facesToTest.reserve (expectedFaces);
    removedOutsidePoints.reserve (expectedFaces);
    indexListPool.reserve (expectedFaces);

    // The order matters: the scale is read from the extreme points, the tolerance from the scale,
    // and the tetrahedron needs both the extreme points and the tolerance.
    findExtremePoints();
    computeScale();
    epsilon = epsilonToUse * scale;
    epsilonSquared = epsilon * epsilon;

    setupInitialTetrahedron();
    expandHull();

    if (planar)
    {
        // The extra apex stands for no input point: hand its edges to point 0.
        for (auto& halfEdge : mesh.halfEdges)
            if (halfEdge.endVertex == numPointsToUse)
                halfEdge.endVertex = 0;

        // Swapping with an empty vector releases the memory, which clear() would keep. The points
        // pointer still refers to this copy until it is reset below.
        std::vector<Vector3>().swap (planarPoints);
    }

    points = nullptr;
}

void ConvexHull3D::findExtremePoints()
{
    // Slots 2 * axis and 2 * axis + 1 hold the indices of the largest and smallest coordinate on
    // that axis. All start at point 0, and the strict comparisons keep the lowest index on a tie.
    extremePoints.fill (0);
    const auto& first = point (0);
    float values[6] = { first.x, first.x, first.y, first.y, first.z, first.z };

    for (size_t i = 1; i < numPoints; ++i)
    {
        for (size_t axis = 0; axis < 3; ++axis)
        {
            const float value = coordinate (point (i), axis);

            if (value > values[2 * axis])
            {
                values[2 * axis] = value;
                extremePoints[2 * axis] = i;
            }
            else if (value < values[2 * axis + 1])
            {
                values[2 * axis + 1] = value;
                extremePoints[2 * axis + 1] = i;
            }
        }
    }
}

// This is the largest absolute coordinate, so the cloud's distance from the origin counts as well
// as its size: x values from 2 to 3 give a scale of at least 3.
void ConvexHull3D::computeScale()
{
    scale = 0.0f;
    for (size_t i = 0; i < 6; ++i)
        scale = std::max (scale, std::abs (coordinate (point (extremePoints[i]), i / 2)));
}

void ConvexHull3D::setupInitialTetrahedron()
{
    const size_t n = numPoints;

    if (n <= 4)
    {
        // Missing points repeat the last one: one point gives 0, 0, 0, 0 and three give 0, 1, 2,
        // 2. No face gets an outside list on this path, so expandHull has nothing to do.
        size_t v[4] = { 0, std::min<size_t> (1, n - 1), std::min<size_t> (2, n - 1), std::min<size_t> (3, n - 1) };
        const Vector3 normal = triangleNormal (point (v[0]), point (v[1]), point (v[2]));
        if (dotProduct (normal, point (v[3])) - dotProduct (normal, point (v[0])) >= 0.0f)
            std::swap (v[0], v[1]);

        mesh.setup (v[0], v[1], v[2], v[3]);
        return;
    }

    // The two extreme points farthest apart.
    float largestDistance = epsilonSquared;
    // The search starts at the squared tolerance, so points closer together than epsilon never
    // form a pair and the flag stays false.
    bool foundPair = false;
    size_t first = 0, second = 0;

    for (size_t i = 0; i < 6; ++i)
    {
        for (size_t j = i + 1; j < 6; ++j)
        {
            const float distance = lengthSquared (point (extremePoints[i]) - point (extremePoints[j]));
            if (distance > largestDistance)
            {
                largestDistance = distance;
                first = extremePoints[i];
                second = extremePoints[j];
                foundPair = true;
            }
        }
    }

    if (! foundPair)
    {
        // All points coincide.
        mesh.setup (0, 1, 2, 3);
        return;
    }

    // The point farthest from the line through them.
    const Vector3 lineStart = point (first);
    // The pair is farther apart than epsilon, so the direction is non-zero, as
    // squaredDistanceFromLine requires for its division.
    const Vector3 lineDirection = point (second) - lineStart;
    largestDistance = epsilonSquared;
    size_t third = hullDisabledIndex;

    for (size_t i = 0; i < n; ++i)
    {
        const float distance = squaredDistanceFromLine (point (i), lineStart, lineDirection);
        if (distance > largestDistance)
        {
            largestDistance = distance;
            third = i;
        }
    }

    if (third == hullDisabledIndex)
    {
        // All points on one line: a flat tetrahedron of the first distinct points.
        const auto firstDiffering = [this, n] (auto differs, size_t fallback) {
            // The comparison is by value, not by index, so duplicates of a chosen point are passed
            // over. With only two distinct points on the line, both searches fall back to first
            // and the tetrahedron repeats that index.
            for (size_t i = 0; i < n; ++i)
                if (differs (point (i)))
                    return i;
            return fallback;
        };

        const Vector3 a = point (first), b = point (second);
        const size_t c = firstDiffering ([&] (const Vector3& p) { return p != a && p != b; }, first);
        const Vector3 cPoint = point (c);
        const size_t d = firstDiffering ([&] (const Vector3& p) { return p != a && p != b && p != cPoint; }, first);

        mesh.setup (first, second, c, d);
        return;
    }

    // The base triangle and the point farthest from its plane.
    size_t base[3] = { first, second, third };
    const Vector3 b0 = point (base[0]), b1 = point (base[1]), b2 = point (base[2]);
    const HullPlane basePlane (triangleNormal (b0, b1, b2), b0);

    float largestPlaneDistance = epsilon;
    size_t apex = hullDisabledIndex;

    for (size_t i = 0; i < n; ++i)
    {
        const float distance = std::abs (basePlane.signedDistance (point (i)));
        if (distance > largestPlaneDistance)
        {
            largestPlaneDistance = distance;
            apex = i;
        }
    }

    if (apex == hullDisabledIndex)
    {
        // All points in one plane: lift an extra apex off it so that the hull has a volume.
        planar = true;
        // The caller's array has no room for the apex, so the points are copied and the pointer is
        // redirected to make index n valid. numPoints stays n, which keeps the apex out of the
        // loops over input points. A base of (0,0,0), (2,0,0), (0,3,0) lifts it by (0,0,6) from
        // point 0.
        planarPoints.clear();
        planarPoints.reserve (n + 1);
        planarPoints.assign (points, points + n);
        planarPoints.push_back (cross (b1 - b0, b2 - b0) + point (0));
        apex = n;
        points = planarPoints.data();
    }

    // Swapping two base corners turns the base normal away from the apex. Without it all the face
    // normals would point inwards and inner points would count as outside.
    if (basePlane.signedDistance (point (apex)) >= 0.0f)
        std::swap (base[0], base[1]);

    mesh.setup (base[0], base[1], base[2], apex);

    for (auto& face : mesh.faces)
    {
        const auto v = mesh.getVertexIndicesOfFace (face);
        face.plane = HullPlane (triangleNormal (point (v[0]), point (v[1]), point (v[2])), point (v[0]));
    }

    // The first face that sees a point takes it, so a point is in one list at most. Points no face
    // sees are already inside and are dropped here for good.
    for (size_t i = 0; i < n; ++i)
        for (auto& face : mesh.faces)
            if (addPointToFace (face, i))
                break;
}

bool ConvexHull3D::addPointToFace (HullFace& face, size_t pointIndex)
{
    const float distance = face.plane.signedDistance (point (pointIndex));

    // Squaring both sides compares the true distance with epsilon without a square root or a
    // division by the normal's length. With a normal of length 4, a raw distance of 2 is really
    // 0.5; for epsilon 0.1 the test is 4 > 0.01 * 16. The sign is tested separately because
    // squaring loses it.
    if (distance > 0.0f && distance * distance > epsilonSquared * face.plane.normalLengthSquared)
    {
        if (face.outsidePoints == nullptr)
            face.outsidePoints = getIndexListFromPool();

        face.outsidePoints->push_back (pointIndex);

        // Raw distances are comparable here because they share this face's normal; they must not
        // be compared between faces.
        if (distance > face.farthestPointDistance)
        {
            face.farthestPointDistance = distance;
            face.farthestPoint = pointIndex;
        }

        return true;
    }

    return false;
}

// Sorts the horizon edges in place into a chain where each starts at the vertex the previous one
// ends at: 3->5, 7->3, 5->7 becomes 3->5, 5->7, 7->3. expandHull links neighbouring new faces
// purely by this order. False means the chain breaks, and the list may then be partly reordered.
bool ConvexHull3D::orderHorizonEdges()
{
    const size_t count = horizonEdges.size();

    // No horizon at all would remove every face: give up on the point instead.
    if (count == 0)
        return false;

    for (size_t i = 0; i + 1 < count; ++i)
    {
        const size_t endVertex = mesh.halfEdges[horizonEdges[i]].endVertex;
        bool foundNext = false;

        for (size_t j = i + 1; j < count; ++j)
        {
            // A half-edge stores only its end, so its start is read as the end of its opposite.
            const size_t startVertex = mesh.halfEdges[mesh.halfEdges[horizonEdges[j]].opposite].endVertex;
            if (startVertex == endVertex)
            {
                std::swap (horizonEdges[i + 1], horizonEdges[j]);
                foundNext = true;
                break;
            }
        }

        if (! foundNext)
            return false;
    }

    return true;
}

void ConvexHull3D::expandHull()
{
    for (size_t i = 0; i < mesh.faces.size(); ++i)
    {
        auto& face = mesh.faces[i];
        if (face.outsidePoints != nullptr)
        {
            faceQueue.push_back (i);
            face.queued = 1;
        }
    }

    // A face counts as visited when its stamp equals this number, which saves clearing flags for
    // every point. New faces carry 0 and the first pass uses 1, so they start unvisited.
    size_t iteration = 0;

    while (faceQueueFront < faceQueue.size())
    {
        if (++iteration == std::numeric_limits<size_t>::max())
            iteration = 0;

        const size_t topFaceIndex = faceQueue[faceQueueFront++];
        // Read entries stay in the vector until it is used up; resetting it then lets the storage
        // be reused from the start.
        if (faceQueueFront == faceQueue.size())
        {
            faceQueue.clear();
            faceQueueFront = 0;
        }

        {
            auto& topFace = mesh.faces[topFaceIndex];
            // Cleared before the skip below, so that a slot whose face has been removed can be
            // queued again after reuse.
            topFace.queued = 0;
            if (topFace.outsidePoints == nullptr || topFace.isDisabled())
                continue;
        }

        const size_t activePointIndex = mesh.faces[topFaceIndex].farthestPoint;
        const Vector3 activePoint = point (activePointIndex);

        // The faces the active point sees, and the horizon around them.
        visibleFaces.clear();
        horizonEdges.clear();
        facesToTest.clear();
        // The search starts at the face that owns the point, with no half-edge it was entered
        // through.
        facesToTest.push_back ({ topFaceIndex, hullDisabledIndex });

        while (! facesToTest.empty())
        {
            const auto entry = facesToTest.back();
            facesToTest.pop_back();
            auto& face = mesh.faces[entry.face];

            // A visible face needs one visit only, but a hidden one falls through, since it can
            // border the visible region along several edges and each of them belongs to the
            // horizon.
            if (face.visibilityCheckedOnIteration == iteration)
            {
                if (face.isVisibleOnCurrentIteration)
                    continue;
            }
            else
            {
                face.visibilityCheckedOnIteration = iteration;

                if (face.plane.signedDistance (activePoint) > 0.0f)
                {
                    face.isVisibleOnCurrentIteration = 1;
                    face.horizonEdgesOnCurrentIteration = 0;
                    visibleFaces.push_back (entry.face);

                    for (const auto halfEdge : mesh.getHalfEdgeIndicesOfFace (face))
                    {
                        const size_t opposite = mesh.halfEdges[halfEdge].opposite;
                        // Skips the edge the search came through. The half-edge passed on lies on
                        // the visible side, so horizon edges belong to faces about to be removed.
                        if (opposite != entry.enteredFromHalfEdge)
                            facesToTest.push_back ({ mesh.halfEdges[opposite].face, halfEdge });
                    }

                    continue;
                }
            }

            face.isVisibleOnCurrentIteration = 0;

            // The starting face itself does not see the point, perhaps through rounding. No
            // horizon edge is recorded, and orderHorizonEdges then rejects the empty list.
            if (entry.enteredFromHalfEdge == hullDisabledIndex)
                continue;

            horizonEdges.push_back (entry.enteredFromHalfEdge);
            auto& owner = mesh.faces[mesh.halfEdges[entry.enteredFromHalfEdge].face];
            const auto ownerEdges = mesh.getHalfEdgeIndicesOfFace (owner);
            // The bit is the edge's position in getHalfEdgeIndicesOfFace; the removal loop below
            // walks the edges in the same order.
            const int bit = ownerEdges[0] == entry.enteredFromHalfEdge ? 0 : (ownerEdges[1] == entry.enteredFromHalfEdge ? 1 : 2);
            owner.horizonEdgesOnCurrentIteration = (uint8_t) (owner.horizonEdgesOnCurrentIteration | (1 << bit));
        }

        // Only scratch lists and visibility marks have changed so far, so giving up on the point
        // leaves the mesh closed.
        if (! orderHorizonEdges())
        {
            std::cerr << "Failed to solve horizon edge." << std::endl;

            auto& topFace = mesh.faces[topFaceIndex];
            auto& outside = *topFace.outsidePoints;
            const auto found = std::find (outside.begin(), outside.end(), activePointIndex);
            if (found != outside.end())
                outside.erase (found);
            if (outside.empty())
                releaseIndexList (topFace.outsidePoints);
            continue;
        }

        const size_t horizonCount = horizonEdges.size();
        // Each new triangle consists of one kept horizon edge and two new half-edges. Two adjacent
        // visible faces have four horizon edges, so eight are needed: their two inner half-edges
        // are reused and six are added.
        const size_t halfEdgesNeeded = 2 * horizonCount;

        // Remove the visible faces; their inner half-edges are reused for the new faces.
        newFaces.clear();
        newHalfEdges.clear();
        removedOutsidePoints.clear();

        for (const auto faceIndex : visibleFaces)
        {
            const auto& face = mesh.faces[faceIndex];
            // The edges must be read before disableFace overwrites the face's half-edge, the only
            // entry to them.
            const auto edges = mesh.getHalfEdgeIndicesOfFace (face);
            const auto horizonBits = face.horizonEdgesOnCurrentIteration;

            for (int j = 0; j < 3; ++j)
            {
                if ((horizonBits & (1 << j)) != 0)
                    continue;

                if (newHalfEdges.size() < halfEdgesNeeded)
                    newHalfEdges.push_back (edges[(size_t) j]);
                else
                    mesh.disableHalfEdge (edges[(size_t) j]);
            }

            if (auto outside = mesh.disableFace (faceIndex))
                removedOutsidePoints.push_back (std::move (outside));
        }

        while (newHalfEdges.size() < halfEdgesNeeded)
            newHalfEdges.push_back (mesh.addHalfEdge());

        // One new face per horizon edge, closing the cone towards the active point.
        for (size_t i = 0; i < horizonCount; ++i)
        {
            const size_t ab = horizonEdges[i];
            const size_t a = mesh.halfEdges[mesh.halfEdges[ab].opposite].endVertex;
            const size_t b = mesh.halfEdges[ab].endVertex;

            const size_t newFaceIndex = mesh.addFace();
            newFaces.push_back (newFaceIndex);

            // Even positions hold the edge from the active point back to a, odd positions the edge
            // from b to the active point.
            const size_t ca = newHalfEdges[2 * i];
            const size_t bc = newHalfEdges[2 * i + 1];
            auto& halfEdges = mesh.halfEdges;

            halfEdges[ab].next = bc;
            halfEdges[bc].next = ca;
            halfEdges[ca].next = ab;

            halfEdges[ab].face = newFaceIndex;
            halfEdges[bc].face = newFaceIndex;
            halfEdges[ca].face = newFaceIndex;

            halfEdges[ca].endVertex = a;
            halfEdges[bc].endVertex = activePointIndex;

            // Neighbouring faces share the edges to the active point: this face's ca pairs with
            // the previous face's bc, and its bc with the next face's ca. With four horizon edges,
            // face 0 takes entry 7 and face 3 wraps round to entry 0.
            halfEdges[ca].opposite = newHalfEdges[i > 0 ? 2 * i - 1 : halfEdgesNeeded - 1];
            halfEdges[bc].opposite = newHalfEdges[(2 * (i + 1)) % halfEdgesNeeded];

            auto& newFace = mesh.faces[newFaceIndex];
            newFace.plane = HullPlane (triangleNormal (point (a), point (b), activePoint), activePoint);
            // Setting the half-edge also marks a reused slot as enabled again.
            newFace.halfEdge = ab;
        }

        // Hand the points of the removed faces to the new ones; the rest lie inside.
        for (auto& outside : removedOutsidePoints)
        {
            for (const auto pointIndex : *outside)
            {
                // The active point is now a corner of the hull and must not be queued again.
                if (pointIndex == activePointIndex)
                    continue;

                for (const auto faceIndex : newFaces)
                    if (addPointToFace (mesh.faces[faceIndex], pointIndex))
                        break;
            }

            // Released only after the loop, because addPointToFace draws lists from the same pool
            // and clears them, which would destroy the list being read.
            releaseIndexList (outside);
        }

        removedOutsidePoints.clear();

        for (const auto faceIndex : newFaces)
        {
            auto& face = mesh.faces[faceIndex];
            // A reused slot may still be in the queue from its previous face; that entry serves
            // the new face too, so a second one is not added.
            if (face.outsidePoints != nullptr && ! face.queued)
            {
                faceQueue.push_back (faceIndex);
                face.queued = 1;
            }
        }
    }

    indexListPool.clear();
}

ConvexHull3D::IndexListPtr ConvexHull3D::getIndexListFromPool()
{
    if (indexListPool.empty())
    {
        auto list = std::make_unique<IndexList>();
        list->reserve (std::min<size_t> (numPoints, 16));
        return list;
    }

    auto list = std::move (indexListPool.back());
    indexListPool.pop_back();
    // Lists return to the pool with their old contents, because releaseIndexList judges them by
    // size; they are emptied only here, keeping their capacity.
    list->clear();
    return list;
}

void ConvexHull3D::releaseIndexList (IndexListPtr& list)
{
    if (list == nullptr)
        return;

    // Lists that once held many points are not worth keeping.
    if ((list->size() + 1) * 128 < list->capacity())
    {
        // With a capacity of 1024, a list of six entries is freed (7 * 128 = 896) and one of seven
        // is kept.
        list.reset();
        return;
    }

    indexListPool.push_back (std::move (list));
}

// Walks from the first enabled face across opposite half-edges, which reaches the whole hull
// because the mesh is connected. Disabled slots are never entered.
std::vector<size_t> ConvexHull3D::getTriangleIndices() const
{
    std::vector<size_t> indices;

    size_t start = hullDisabledIndex;
    size_t enabledFaces = 0;
    for (size_t i = 0; i < mesh.faces.size(); ++i)
    {
        if (! mesh.faces[i].isDisabled())
        {
            if (start == hullDisabledIndex)
                start = i;
            ++enabledFaces;
        }
    }

    if (start == hullDisabledIndex)
        return indices;

    indices.reserve (3 * enabledFaces);
    std::vector<bool> processed (mesh.faces.size(), false);
    std::vector<size_t> stack;
    stack.reserve (mesh.faces.size());
    stack.push_back (start);

    while (! stack.empty())
    {
        const size_t faceIndex = stack.back();
        stack.pop_back();

        // Several neighbours can push the same face before it is handled, so duplicates are
        // dropped here.
        if (processed[faceIndex])
            continue;

        processed[faceIndex] = true;
        const auto& face = mesh.faces[faceIndex];

        for (const auto halfEdge : mesh.getHalfEdgeIndicesOfFace (face))
        {
            const size_t neighbour = mesh.halfEdges[mesh.halfEdges[halfEdge].opposite].face;
            if (! processed[neighbour] && ! mesh.faces[neighbour].isDisabled())
                stack.push_back (neighbour);
        }

        const auto v = mesh.getVertexIndicesOfFace (face);
        // Swapping the last two corners gives the triangles the reverse of the mesh's winding.
        indices.push_back (v[0]);
        indices.push_back (v[2]);
        indices.push_back (v[1]);
    }

    return indices;
}
