#pragma once

#include "dsp/Vector3.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

// Direction of a loudspeaker seen from the listener, in radians. Azimuth 0 is straight ahead
// and grows to the left; elevation 0 is the horizontal plane and grows upwards.
struct SpeakerDirection
{
    float elevation = 0.0f;
    float azimuth = 0.0f;
};

// Unit vector of a direction: x to the right, y to the front, z up.
Vector3 getSpeakerUnitVector (const SpeakerDirection& direction) noexcept;

struct SpeakerTriangle
{
    int a = 0;
    int b = 0;
    int c = 0;
};

// Where the loudspeakers of a layout stand, and amplitude panning of any direction onto them:
// pairwise around a ring when all speakers are horizontal, over triangles of the 3-D convex
// hull of the speaker directions when some are elevated.
class SpeakerGeometry
{
public:
    static constexpr int maxSpeakers = 11;
    using Gains = std::array<float, (size_t) maxSpeakers>;

    // Analyses a non-empty layout at once.
    explicit SpeakerGeometry (const juce::AudioChannelSet& layout = {});

    // Direction of channel index of the set; (0, 0) for an index outside the set or a type
    // without a direction.
    static SpeakerDirection getSpeakerDirection (int index, const juce::AudioChannelSet& set) noexcept;

    // Rebuilds the speakers and the panning data for a layout without LFE channels. A layout
    // with an LFE channel changes nothing; one with an unusable channel type or outside the
    // supported table keeps the old panning data.
    void analyseLayout (const juce::AudioChannelSet& layout);

    // Builds the ring (2-D) or the triangles (3-D) from the speakers.
    void buildPanningLayout();

    // Fills the triangles from the convex hull of the speaker unit vectors, without the
    // triangles whose speakers lie in one plane with the listener, and pairs each triangle with
    // a neighbour that lies in its plane: the two form one four-sided face of the hull.
    void triangulate();

    // Gain per speaker for a direction (need not be normalised); entries beyond the speakers are 0.
    // On a four-sided face, the power mean of the gains over its two diagonals, so that the
    // diagonal the hull happened to pick favours neither side of a mirror-symmetric layout.
    void computePanningGains (const Vector3& direction, Gains& gains) const noexcept;

    const std::vector<SpeakerTriangle>& getTriangles() const noexcept { return triangles; }
    const std::vector<int>& getRing() const noexcept { return ring; }
    const std::vector<float>& getAzimuths() const noexcept { return azimuths; }
    const juce::AudioChannelSet& getSpeakers() const noexcept { return speakers; }
    bool isIn3DMode() const noexcept { return is3D; }

private:
    void panOverRing (const Vector3& direction, Gains& gains) const noexcept;
    void panOverTriangles (const Vector3& direction, Gains& gains) const noexcept;
    void blendInOtherDiagonal (const SpeakerTriangle& triangle, const std::array<int, 2>& corners,
                               const Vector3& p, Gains& gains) const noexcept;
    void findCoplanarNeighbours();

    std::vector<SpeakerTriangle> triangles;
    // Per triangle: its corner away from the edge it shares with a coplanar neighbour, and that
    // neighbour's corner away from the edge; -1 and -1 without such a neighbour.
    std::vector<std::array<int, 2>> quadCorners;
    std::vector<int> ring;
    std::vector<float> azimuths;
    juce::AudioChannelSet speakers;
    bool is3D = false;
};
