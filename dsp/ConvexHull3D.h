#pragma once

#include "dsp/Vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// Marks a disabled half-edge (as its end vertex) or a disabled face (as its half-edge).
constexpr size_t hullDisabledIndex = std::numeric_limits<size_t>::max();

// Plane of a hull face: normal not normalised, offset D = -(N . p) for a point p of the face.
struct HullPlane
{
    HullPlane() = default;
    HullPlane (const Vector3& normalToUse, const Vector3& pointOnPlane) noexcept
        : normal (normalToUse),
          offset (-dotProduct (normalToUse, pointOnPlane)),
          normalLengthSquared (lengthSquared (normalToUse))
    {
    }

    // In units of |N|.
    float signedDistance (const Vector3& q) const noexcept { return dotProduct (normal, q) + offset; }

    Vector3 normal;
    float offset = 0.0f;
    float normalLengthSquared = 0.0f;
};

struct HullHalfEdge
{
    size_t endVertex = 0;
    size_t opposite = 0;
    size_t face = 0;
    size_t next = 0;

    bool isDisabled() const noexcept { return endVertex == hullDisabledIndex; }
};

struct HullFace
{
    HullFace() noexcept : isVisibleOnCurrentIteration (0), queued (0), horizonEdgesOnCurrentIteration (0) {}

    bool isDisabled() const noexcept { return halfEdge == hullDisabledIndex; }

    size_t halfEdge = hullDisabledIndex;
    HullPlane plane;
    float farthestPointDistance = 0.0f;
    size_t farthestPoint = 0;
    size_t visibilityCheckedOnIteration = 0;
    uint8_t isVisibleOnCurrentIteration : 1;
    uint8_t queued : 1;
    uint8_t horizonEdgesOnCurrentIteration : 3;
    std::unique_ptr<std::vector<size_t>> outsidePoints;
};

// Faces and half-edges of a closed triangle mesh, with free lists of disabled slots.
struct HullMesh
{
    void clear();

    // The tetrahedron with the faces (a, b, c), (a, c, d), (b, a, d) and (c, b, d).
    void setup (size_t a, size_t b, size_t c, size_t d);

    size_t addFace();
    size_t addHalfEdge();

    // Disables the face and hands back its outside points.
    std::unique_ptr<std::vector<size_t>> disableFace (size_t faceIndex);
    void disableHalfEdge (size_t halfEdgeIndex);

    std::array<size_t, 3> getHalfEdgeIndicesOfFace (const HullFace& face) const noexcept;
    std::array<size_t, 3> getVertexIndicesOfFace (const HullFace& face) const noexcept;

    std::vector<HullFace> faces;
    std::vector<HullHalfEdge> halfEdges;
    std::vector<size_t> disabledFaces;
    std::vector<size_t> disabledHalfEdges;
};

// Convex hull of a small point cloud (QuickHull over a half-edge mesh). Degenerate clouds
// (fewer than four points, coincident, collinear or coplanar points) give a thin
// tetrahedron-based hull instead of failing.
class ConvexHull3D
{
public:
    // Builds the hull of points[0 .. numPoints - 1]; the points are read only during the call.
    // epsilon is relative to the extent of the cloud.
    void buildMesh (const Vector3* points, size_t numPoints, float epsilon);

    // The faces of the last hull, three point indices per triangle.
    std::vector<size_t> getTriangleIndices() const;

private:
    using IndexList = std::vector<size_t>;
    using IndexListPtr = std::unique_ptr<IndexList>;

    struct FaceToTest
    {
        size_t face;
        size_t enteredFromHalfEdge;
    };

    void findExtremePoints();
    void computeScale();
    void setupInitialTetrahedron();
    void expandHull();
    bool addPointToFace (HullFace& face, size_t pointIndex);
    bool orderHorizonEdges();
    const Vector3& point (size_t index) const noexcept { return points[index]; }

    IndexListPtr getIndexListFromPool();
    void releaseIndexList (IndexListPtr& list);

    float epsilon = 0.0f;
    float epsilonSquared = 0.0f;
    float scale = 0.0f;
    bool planar = false;
    std::array<size_t, 6> extremePoints {};
    const Vector3* points = nullptr;
    size_t numPoints = 0;
    HullMesh mesh;
    std::vector<size_t> faceQueue; // first in, first out from faceQueueFront
    size_t faceQueueFront = 0;
    std::vector<size_t> visibleFaces;
    std::vector<size_t> horizonEdges;
    std::vector<FaceToTest> facesToTest;
    std::vector<size_t> newFaces;
    std::vector<size_t> newHalfEdges;
    std::vector<IndexListPtr> removedOutsidePoints;
    std::vector<IndexListPtr> indexListPool;
    std::vector<Vector3> planarPoints;
};
