/*
 * Checks the speaker direction table, the analysis of a layout and the panning gains derived from
 * it. A channel's type and its set give two angles, getSpeakerUnitVector turns them into a vector,
 * and the geometry arranges the speakers either as a ring by azimuth or, once one is elevated, as
 * triangles. computePanningGains then fills a fixed-size array for a source direction. The
 * expected angles are spelled out here separately from the table under test, while the grid tests
 * check properties such as normalisation, coverage and left-right symmetry. Layouts are stripped
 * of LFE channels first, because the geometry ignores a set that holds one.
 */
#include "dsp/SpeakerGeometry.h"
#include "foundation/ChannelLayouts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using CS = juce::AudioChannelSet;
using Gains = SpeakerGeometry::Gains;

// The single-precision angles the direction table is written in.
float radians (int degrees)
{
    // Looked up by magnitude with the sign put back at the end, so -110 gives the exact negative
    // of 110.
    const int magnitude = std::abs (degrees);
    float value = 0.0f;
    switch (magnitude)
    {
        // clang-format off
        case 0:   value = 0.0f; break;
        case 15:  value = 0.2617994f; break;
        case 30:  value = 0.5235988f; break;
        case 45:  value = 0.7853982f; break;
        case 60:  value = 1.0471976f; break;
        case 70:  value = 1.2217306f; break;
        case 72:  value = 1.2566371f; break;
        case 80:  value = 1.3962635f; break;
        case 90:  value = 1.5707964f; break;
        // clang-format on
        case 110: value = 1.9198622f; break;
        case 120: value = 2.0943952f; break;
        case 135: value = 2.3561945f; break;
        case 144: value = 2.5132742f; break;
        case 150: value = 2.617994f; break;
        case 180: value = 3.1415927f; break;
        // An angle without a constant fails the test instead of passing quietly as 0.
        default: ADD_FAILURE() << "no constant for " << degrees; break;
    }
    return degrees < 0 ? -value : value;
}

// Whole degrees, positive azimuth to the left and positive elevation up.
struct Angles
{
    int azimuth;
    int elevation;
};

// Angles of a channel type in a layout without an override. Types not listed give straight ahead,
// which is also what the geometry is expected to return for them.
Angles defaultAngles (CS::ChannelType type)
{
    switch ((int) type)
    {
        // clang-format off
        case CS::left:              return { 30, 0 };
        case CS::right:             return { -30, 0 };
        case CS::centre:            return { 0, 0 };
        case CS::leftSurround:      return { 110, 0 };
        case CS::rightSurround:     return { -110, 0 };
        case CS::leftCentre:        return { 15, 0 };
        case CS::rightCentre:       return { -15, 0 };
        // The sign matters although 180 is the same place: the table's angles are compared
        // exactly.
        case CS::centreSurround:    return { -180, 0 };
        case CS::leftSurroundSide:  return { 110, 0 };
        // clang-format on
        case CS::rightSurroundSide: return { -110, 0 };
        // clang-format off
        case CS::topMiddle:         return { 0, 90 };
        case CS::topFrontLeft:      return { 70, 45 };
        case CS::topFrontCentre:    return { 0, 45 };
        case CS::topFrontRight:     return { -70, 45 };
        case CS::topRearLeft:       return { 110, 45 };
        case CS::topRearCentre:     return { -180, 45 };
        case CS::topRearRight:      return { -110, 45 };
        case CS::leftSurroundRear:  return { 150, 0 };
        // clang-format on
        case CS::rightSurroundRear: return { -150, 0 };
        // clang-format off
        case CS::wideLeft:          return { 70, 0 };
        case CS::wideRight:         return { -70, 0 };
        case CS::topSideLeft:       return { 70, 80 };
        case CS::topSideRight:      return { -70, 80 };
        // clang-format on
        default: return { 0, 0 };
    }
}

// A layout whose speakers stand elsewhere than their types' default angles. The list has to name
// each channel of the layout, since the test expects 0 for one left out; elevation is 0
// throughout.
struct Override
{
    const char* layout;
    std::vector<std::pair<CS::ChannelType, int>> azimuths;
};

const Override overrides[] = {
    { "L R Ls Rs", { { CS::left, 45 }, { CS::right, -45 }, { CS::leftSurround, 135 }, { CS::rightSurround, -135 } } },
    { "L R C Lrs Rrs", { { CS::left, 72 }, { CS::right, -72 }, { CS::centre, 0 }, { CS::leftSurroundRear, 144 }, { CS::rightSurroundRear, -144 } } },
    { "L R C Cs Lrs Rrs", { { CS::left, 60 }, { CS::right, -60 }, { CS::centre, 0 }, { CS::centreSurround, -180 }, { CS::leftSurroundRear, 120 }, { CS::rightSurroundRear, -120 } } },
    { "L R C Ls Rs Cs Wl Wr", { { CS::left, 45 }, { CS::right, -45 }, { CS::centre, 0 }, { CS::leftSurround, 90 }, { CS::rightSurround, -90 }, { CS::centreSurround, -180 }, { CS::wideLeft, 135 }, { CS::wideRight, -135 } } },
};

// The LFE channels have to go first: analyseLayout leaves the geometry as it was when the set
// contains one, so there would be nothing to test.
std::vector<CS> layoutsWithoutLfe()
{
    std::vector<CS> layouts;
    for (const auto& entry : supportedChannelLayouts)
        layouts.push_back (withoutLfeChannels (entry));
    return layouts;
}

std::string nameOf (const CS& set) { return set.getSpeakerArrangementAsString().toStdString(); }

// Takes azimuth first, while the struct passed on takes elevation first. Both are floats, so
// swapped arguments would compile without a word.
Vector3 fromDegrees (float azimuth, float elevation)
{
    const float toRadians = 3.14159265f / 180.0f;
    return getSpeakerUnitVector ({ elevation * toRadians, azimuth * toRadians });
}

// The direction need not have unit length: one ring test passes a position many units away.
Gains gainsFor (const SpeakerGeometry& geometry, const Vector3& direction)
{
    Gains gains;
    // No valid gain is negative, so an entry that computePanningGains fails to write stands out in
    // the comparisons.
    gains.fill (-1.0f);
    geometry.computePanningGains (direction, gains);
    return gains;
}

// Speakers not listed are expected at 0, so a comparison also proves that the others are silent.
Gains gainsOf (std::initializer_list<std::pair<int, float>> entries)
{
    Gains gains {};
    for (const auto& [index, gain] : entries)
        gains[(size_t) index] = gain;
    return gains;
}

// Compares the whole fixed-size array, including the entries beyond the layout's speakers. A
// tolerance of 0 demands equal values.
void expectGainsNear (const Gains& actual, const Gains& expected, float tolerance = 1.0e-5f)
{
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << "gain " << i;
}

// The exact comparison works because horizontal speakers have an elevation of exactly 0 in the
// table.
bool hasElevatedSpeaker (const CS& set)
{
    for (int i = 0; i < set.size(); ++i)
        if (SpeakerGeometry::getSpeakerDirection (i, set).elevation != 0.0f)
            return true;
    return false;
}
} // namespace

TEST (SpeakerGeometry, DirectionsFollowTheTableAndTheFourOverrides)
{
    // The constants are the angles they name.
    for (int degrees : { 15, 30, 45, 60, 70, 72, 80, 90, 110, 120, 135, 144, 150, 180 })
        EXPECT_NEAR (radians (degrees), (float) degrees * 3.14159265358979 / 180.0, 1.0e-6) << degrees;

    for (const auto& set : layoutsWithoutLfe())
    {
        SCOPED_TRACE (nameOf (set));
        // Stays null for a layout that uses the default angles. Sets are compared, not strings, so
        // the order of the names in the override does not matter.
        const Override* override = nullptr;
        for (const auto& o : overrides)
            if (CS::fromAbbreviatedString (o.layout) == set)
                override = &o;

        for (int i = 0; i < set.size(); ++i)
        {
            const auto type = set.getTypeOfChannel (i);
            Angles expected = defaultAngles (type);
            if (override != nullptr)
            {
                // An override replaces the default angles completely. In L R C Lrs Rrs, for
                // example, Lrs is expected at 144 degrees instead of 150.
                expected = { 0, 0 };
                for (const auto& [overriddenType, azimuth] : override->azimuths)
                    if (overriddenType == type)
                        expected = { azimuth, 0 };
            }

            const auto direction = SpeakerGeometry::getSpeakerDirection (i, set);
            // Compared bit for bit, so the constants in radians have to be the very floats of the
            // table; a value computed from degrees could differ in the last digit.
            EXPECT_EQ (direction.azimuth, radians (expected.azimuth)) << CS::getAbbreviatedChannelTypeName (type);
            EXPECT_EQ (direction.elevation, radians (expected.elevation)) << CS::getAbbreviatedChannelTypeName (type);
        }
    }

    // Every override set is in the table.
    for (const auto& o : overrides)
        EXPECT_GE (findSupportedLayoutWithoutLfe (CS::fromAbbreviatedString (o.layout)), 0) << o.layout;

    // Types of the default table that no supported layout holds.
    CS topRear;
    // Built by hand, as the loop over the supported layouts does not reach this type.
    topRear.addChannel (CS::topRearCentre);
    EXPECT_EQ (SpeakerGeometry::getSpeakerDirection (0, topRear).azimuth, radians (-180));
    EXPECT_EQ (SpeakerGeometry::getSpeakerDirection (0, topRear).elevation, radians (45));
}

TEST (SpeakerGeometry, DirectionsWithoutATableEntryAreStraightAhead)
{
    CS unknown;
    unknown.addChannel (CS::unknown);
    CS lfe;
    lfe.addChannel (CS::LFE);
    lfe.addChannel (CS::LFE2);

    struct Case
    {
        const char* what;
        int index;
        CS set;
    };

    // Each case has to end in 0, 0: indices outside the set, and types for which the table has no
    // direction. Index 2 of stereo is the first one past its end.
    const Case cases[] = {
        { "index at the set's size", 2, CS::stereo() },
        { "index beyond the set's size", 12, CS::create7point1point4() },
        { "negative index", -1, CS::stereo() },
        { "empty set", 0, CS() },
        { "type 0", 0, unknown },
        { "LFE", 0, lfe },
        { "LFE2", 1, lfe },
        { "ambisonic", 1, CS::ambisonic (1) },
        { "discrete", 0, CS::discreteChannels (3) },
        { "a type of a later framework version", 0, CS::channelSetWithChannels ({ CS::bottomFrontLeft }) },
    };

    for (const auto& c : cases)
    {
        const auto direction = SpeakerGeometry::getSpeakerDirection (c.index, c.set);
        EXPECT_EQ (direction.azimuth, 0.0f) << c.what;
        EXPECT_EQ (direction.elevation, 0.0f) << c.what;
    }
}

TEST (SpeakerGeometry, UnitVectorPointsLeftForPositiveAzimuthAndUpForPositiveElevation)
{
    // Elevation comes first in the braces, so this is 90 degrees to the left on the horizon. Left
    // is negative x, front positive y, up positive z.
    const auto left = getSpeakerUnitVector ({ 0.0f, radians (90) });
    EXPECT_NEAR (left.x, -1.0f, 1.0e-6f);
    EXPECT_NEAR (left.y, 0.0f, 1.0e-6f);
    const auto front = getSpeakerUnitVector ({ 0.0f, 0.0f });
    EXPECT_EQ (front.y, 1.0f);
    const auto upFront = getSpeakerUnitVector ({ radians (45), 0.0f });
    // 45 degrees up splits the unit length evenly between front and up: cos 45 = sin 45 =
    // 0.7071068.
    EXPECT_NEAR (upFront.y, 0.7071068f, 1.0e-6f);
    EXPECT_NEAR (upFront.z, 0.7071068f, 1.0e-6f);
}

TEST (SpeakerGeometry, EveryLayoutIsAnalysedIntoARingOrTriangles)
{
    for (const auto& set : layoutsWithoutLfe())
    {
        SCOPED_TRACE (nameOf (set));
        const SpeakerGeometry geometry (set);
        const int n = set.size();
        EXPECT_EQ (geometry.getSpeakers(), set);
        // A single elevated speaker is enough to switch from the ring to triangles.
        EXPECT_EQ (geometry.isIn3DMode(), hasElevatedSpeaker (set));

        if (geometry.isIn3DMode())
        {
            EXPECT_TRUE (geometry.getRing().empty());
            ASSERT_FALSE (geometry.getTriangles().empty());
            for (const auto& t : geometry.getTriangles())
            {
                bool elevated = false;
                // One corner above the horizon is enough. A triangle with three horizontal corners
                // would lie in the floor plane, and such faces have to be dropped.
                for (int s : { t.a, t.b, t.c })
                {
                    ASSERT_TRUE (s >= 0 && s < n);
                    elevated = elevated || SpeakerGeometry::getSpeakerDirection (s, set).elevation > 0.0f;
                }
                EXPECT_TRUE (elevated) << "a floor triangle was kept";
            }
        }
        else if (n > 1)
        {
            EXPECT_TRUE (geometry.getTriangles().empty());
            const auto& ring = geometry.getRing();
            const auto& azimuths = geometry.getAzimuths();
            // One entry more than there are speakers: the first index is repeated at the end, so
            // neighbouring entries also cover the gap that closes the circle.
            ASSERT_EQ (ring.size(), (size_t) n + 1);
            ASSERT_EQ (azimuths.size(), (size_t) n);
            EXPECT_EQ (ring.front(), ring.back());
            for (size_t k = 0; k < (size_t) n; ++k)
            {
                // azimuths is indexed by speaker, ring by rank. Angles are wrapped into 0 up to,
                // but not including, a full turn, so a speaker at -30 degrees counts as 330.
                EXPECT_GE (azimuths[(size_t) ring[k]], 0.0f);
                EXPECT_LT (azimuths[(size_t) ring[k]], 6.2831855f);
                if (k > 0)
                {
                    // Strictly rising, so no two neighbours share an azimuth and no pair spans an
                    // angle of zero.
                    EXPECT_LT (azimuths[(size_t) ring[k - 1]], azimuths[(size_t) ring[k]]);
                }
            }
        }
        else
        {
            EXPECT_TRUE (geometry.getRing().empty());
        }
    }
}

TEST (SpeakerGeometry, GainsOverADenseGridAreFiniteNonNegativeAndReachEverySpeaker)
{
    for (const auto& set : layoutsWithoutLfe())
    {
        SCOPED_TRACE (nameOf (set));
        const SpeakerGeometry geometry (set);
        const int n = set.size();
        // Marks speakers that had the highest gain in some direction. One left unmarked would
        // point to a gap in the ring or the triangles.
        std::vector<bool> loudestSomewhere ((size_t) n, false);
        int directionsWithoutGains = 0;

        for (int elevation = -90; elevation <= 90; elevation += 5)
        {
            for (int azimuth = -180; azimuth < 180; azimuth += 2)
            {
                // The half degree keeps the grid's azimuths off the table's whole-degree angles.
                // At -90 degrees elevation, rounding leaves a tiny horizontal part, so even that
                // row has to yield gains.
                const auto direction = fromDegrees ((float) azimuth + 0.5f, (float) elevation);
                const auto gains = gainsFor (geometry, direction);

                float sum = 0.0f, power = 0.0f;
                int loudest = 0;
                for (size_t i = 0; i < gains.size(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (gains[i]));
                    ASSERT_GE (gains[i], 0.0f);
                    if ((int) i >= n)
                    {
                        // Entries beyond the layout's speakers have to be cleared, not left at the
                        // -1 they were filled with.
                        ASSERT_EQ (gains[i], 0.0f);
                    }
                    sum += gains[i];
                    power += gains[i] * gains[i];
                    if (gains[i] > gains[(size_t) loudest])
                        loudest = (int) i;
                }

                // The gains were just shown to be non-negative, so a sum of 0 means that each one
                // is 0. Such a direction is counted and skips the normalisation checks, which it
                // could not meet.
                if (sum == 0.0f)
                {
                    ++directionsWithoutGains;
                    continue;
                }

                // Linear in angle around a ring, unit power over a triangle.
                if (n == 1)
                    EXPECT_EQ (gains[0], 1.0f);
                else if (geometry.isIn3DMode())
                    EXPECT_NEAR (power, 1.0f, 1.0e-5f);
                else
                    EXPECT_NEAR (sum, 1.0f, 1.0e-5f);

                loudestSomewhere[(size_t) loudest] = true;
            }
        }

        EXPECT_EQ (directionsWithoutGains, 0);

        for (int i = 0; i < n; ++i)
            EXPECT_TRUE (loudestSomewhere[(size_t) i]) << "speaker " << i << " is never the loudest";
    }
}

TEST (SpeakerGeometry, SourceAtASpeakerDrivesThatSpeakerAlone)
{
    for (const auto& set : layoutsWithoutLfe())
    {
        SCOPED_TRACE (nameOf (set));
        const SpeakerGeometry geometry (set);

        for (int i = 0; i < set.size(); ++i)
        {
            // Built from the same angles the geometry uses, so the source sits on the speaker up
            // to rounding, which the tolerance absorbs.
            const auto direction = getSpeakerUnitVector (SpeakerGeometry::getSpeakerDirection (i, set));
            const auto gains = gainsFor (geometry, direction);
            for (int j = 0; j < SpeakerGeometry::maxSpeakers; ++j)
                EXPECT_NEAR (gains[(size_t) j], i == j ? 1.0f : 0.0f, 1.0e-5f)
                    << "source at " << CS::getAbbreviatedChannelTypeName (set.getTypeOfChannel (i)) << ", gain " << j;
        }
    }
}

TEST (SpeakerGeometry, RingPanningBetweenNeighbours)
{
    {
        // With one speaker the direction plays no part; even a zero vector gives a gain of exactly
        // 1.
        const SpeakerGeometry mono (CS::mono());
        for (const auto& direction : { fromDegrees (0, 0), fromDegrees (123, -40), Vector3 {} })
            expectGainsNear (gainsFor (mono, direction), gainsOf ({ { 0, 1.0f } }), 0.0f);
    }
    {
        // L at 30, R at 330: the pair from L to R runs through the back.
        const SpeakerGeometry stereo (CS::stereo());
        EXPECT_EQ (stereo.getRing(), (std::vector<int> { 0, 1, 0 }));
        // The front gap runs from R at 330 to L at 390 degrees, and 0 counts as 360, half-way
        // between them.
        expectGainsNear (gainsFor (stereo, fromDegrees (0, 0)), gainsOf ({ { 0, 0.5f }, { 1, 0.5f } }));
        // The back gap runs from 30 to 330 degrees; 180 is 150 of its 300 degrees.
        expectGainsNear (gainsFor (stereo, fromDegrees (180, 0)), gainsOf ({ { 0, 0.5f }, { 1, 0.5f } }));
        // 90 degrees is 60 past L in a gap of 300, so R gets 60 / 300 = 0.2 and L the remaining
        // 0.8.
        expectGainsNear (gainsFor (stereo, fromDegrees (90, 0)), gainsOf ({ { 0, 0.8f }, { 1, 0.2f } }));
        // Elevation is ignored around a ring.
        expectGainsNear (gainsFor (stereo, fromDegrees (90, 60)), gainsOf ({ { 0, 0.8f }, { 1, 0.2f } }));
        // The first wall image of L in the reflection room, at 285.3 degrees.
        expectGainsNear (gainsFor (stereo, { 89.0625f, 24.357f, 0.0f }), gainsOf ({ { 0, 0.149f }, { 1, 0.851f } }), 5.0e-4f);
    }
    {
        // L R C Ls Rs: speakers 0 to 4; the ring runs C, L, Ls, Rs, R.
        const SpeakerGeometry fivePointZero (withoutLfeChannels (CS::create5point1()));
        // Sorted by azimuth: C at 0, L at 30, Ls at 110, Rs at 250 and R at 330 degrees, then C
        // again.
        EXPECT_EQ (fivePointZero.getRing(), (std::vector<int> { 2, 0, 3, 4, 1, 2 }));
        expectGainsNear (gainsFor (fivePointZero, fromDegrees (70, 0)), gainsOf ({ { 0, 0.5f }, { 3, 0.5f } }));
        // -15 counts as 345 degrees, half-way between R at 330 and C at 360: this is the pair that
        // closes the ring.
        expectGainsNear (gainsFor (fivePointZero, fromDegrees (-15, 0)), gainsOf ({ { 2, 0.5f }, { 1, 0.5f } }));
    }
    {
        // Quadraphonic stands at 45 and 135 degrees: halfway from L to Ls is straight left.
        const SpeakerGeometry quad (CS::quadraphonic());
        // The even split depends on the override. At the default angles of 30 and 110 degrees, 90
        // would be three quarters of the way and give 0.25 and 0.75.
        expectGainsNear (gainsFor (quad, fromDegrees (90, 0)), gainsOf ({ { 0, 0.5f }, { 2, 0.5f } }));
        expectGainsNear (gainsFor (quad, fromDegrees (180, 0)), gainsOf ({ { 2, 0.5f }, { 3, 0.5f } }));
    }
}

TEST (SpeakerGeometry, TrianglePanningLiftsDirectionsFromBelowToTheHorizon)
{
    const auto speakers = withoutLfeChannels (CS::create7point1point4());
    const SpeakerGeometry geometry (speakers);
    ASSERT_TRUE (geometry.isIn3DMode());
    const auto isElevated = [&] (size_t i) { return SpeakerGeometry::getSpeakerDirection ((int) i, speakers).elevation > 0.0f; };

    for (int azimuth = -180; azimuth < 180; azimuth += 7)
    {
        const auto below = fromDegrees ((float) azimuth, -35.0f);
        // Only z is dropped and the vector is not brought back to unit length; the gains still
        // have to equal those from below exactly.
        const Vector3 horizon { below.x, below.y, 0.0f };
        const auto lifted = gainsFor (geometry, below);
        expectGainsNear (lifted, gainsFor (geometry, horizon), 0.0f);

        // At the horizon only the horizontal speakers sound.
        for (size_t i = 0; i < 11; ++i)
        {
            // The horizontal speakers form the lower rim of the triangles, so a source on the
            // horizon lies on an edge between two of them and the height speakers get exactly 0.
            if (isElevated (i))
            {
                EXPECT_EQ (lifted[i], 0.0f) << "azimuth " << azimuth << ", speaker " << i;
            }
        }
    }

    // Straight up, between the four height speakers.
    const auto up = gainsFor (geometry, { 0.0f, 0.0f, 1.0f });
    float power = 0.0f;
    for (size_t i = 0; i < 11; ++i)
    {
        if (! isElevated (i))
        {
            EXPECT_EQ (up[i], 0.0f) << "speaker " << i;
        }
    }
    for (const auto g : up)
        power += g * g;
    EXPECT_NEAR (power, 1.0f, 1.0e-5f);

    // Straight down has no horizontal direction to be lifted to.
    expectGainsNear (gainsFor (geometry, { 0.0f, 0.0f, -2.0f }), Gains {}, 0.0f);
    // A zero vector has no direction either. The array still has to be cleared, or the -1 it was
    // filled with would remain.
    expectGainsNear (gainsFor (geometry, {}), Gains {}, 0.0f);
}

TEST (SpeakerGeometry, LayoutsTheGeometryCannotUseKeepOrClearItsData)
{
    const auto sevenOneFour = withoutLfeChannels (CS::create7point1point4());

    {
        // An LFE channel: nothing changes.
        SpeakerGeometry geometry (CS::stereo());
        geometry.analyseLayout (CS::create7point1point4());
        EXPECT_EQ (geometry.getSpeakers(), CS::stereo());
        EXPECT_EQ (geometry.getRing(), (std::vector<int> { 0, 1, 0 }));
        EXPECT_FALSE (geometry.isIn3DMode());

        SpeakerGeometry threeD (sevenOneFour);
        // Counted before the call, to show that the rejected layout left the triangles alone.
        const auto triangles = threeD.getTriangles().size();
        threeD.analyseLayout (CS::create5point1());
        EXPECT_TRUE (threeD.isIn3DMode());
        EXPECT_EQ (threeD.getSpeakers(), sevenOneFour);
        EXPECT_EQ (threeD.getTriangles().size(), triangles);
    }
    {
        // Outside the table: the speakers change, the old ring stays in force.
        SpeakerGeometry geometry (CS::stereo());
        const auto set = CS::fromAbbreviatedString ("L R Lc");
        geometry.analyseLayout (set);
        // From here on the speaker set and the ring describe different layouts: three speakers are
        // reported, but the gains below still come from the stereo ring.
        EXPECT_EQ (geometry.getSpeakers(), set);
        EXPECT_EQ (geometry.getRing(), (std::vector<int> { 0, 1, 0 }));
        expectGainsNear (gainsFor (geometry, fromDegrees (90, 0)), gainsOf ({ { 0, 0.8f }, { 1, 0.2f } }));

        // A 3-D layout outside the table leaves triangle mode.
        SpeakerGeometry threeD (sevenOneFour);
        threeD.analyseLayout (CS::fromAbbreviatedString ("L R C Tfl Tfr"));
        EXPECT_FALSE (threeD.isIn3DMode());
    }
    {
        // A geometry that never had a ring gives no gains at all, rather than reading one.
        for (const char* layout : { "L R Lc", "L R Tfl Tfr Trl Trr", "L R C Ls Rs Lss Rss Lrs Rrs Tfl Tfr Trl" })
        {
            SCOPED_TRACE (layout);
            // Starts without a layout, so no older ring can stay in force as it did in the case
            // above.
            SpeakerGeometry geometry;
            geometry.analyseLayout (CS::fromAbbreviatedString (layout));
            EXPECT_FALSE (geometry.isIn3DMode());
            EXPECT_TRUE (geometry.getRing().empty());
            for (int azimuth = -180; azimuth < 180; azimuth += 30)
                expectGainsNear (gainsFor (geometry, fromDegrees ((float) azimuth, 10.0f)), Gains {}, 0.0f);
        }
    }
    {
        // An unusable type stops the analysis at that channel; the speakers before it stay.
        SpeakerGeometry geometry;
        auto set = CS::stereo();
        // The set now holds three channels, the last of a type without a usable direction. L and R
        // are taken before it is reached, but no ring is built from them.
        set.addChannel (CS::bottomFrontLeft);
        geometry.analyseLayout (set);
        EXPECT_EQ (geometry.getSpeakers(), CS::stereo());
        EXPECT_TRUE (geometry.getRing().empty());

        // The very first channel is unusable here, so no speaker remains, not even the two from
        // the call before.
        geometry.analyseLayout (CS::discreteChannels (4));
        EXPECT_TRUE (geometry.getSpeakers().isDisabled());
        // With no speakers, the first entry gets the full gain, as in mono, whereas several
        // speakers without a ring give silence.
        expectGainsNear (gainsFor (geometry, fromDegrees (40, 0)), gainsOf ({ { 0, 1.0f } }), 0.0f);
    }
}

TEST (SpeakerGeometry, TriangulatingSpeakersOnOneCircleGivesNoTriangles)
{
    for (const auto& set : layoutsWithoutLfe())
    {
        if (hasElevatedSpeaker (set))
            continue;

        SCOPED_TRACE (nameOf (set));
        SpeakerGeometry geometry (set);
        // A copy, not a reference, so the comparison after triangulate is with the earlier state.
        const auto ring = geometry.getRing();
        // Anything that triangulate prints to stderr fails the test. The capture has to be ended
        // by GetCapturedStderr before the next layout starts another.
        testing::internal::CaptureStderr();
        geometry.triangulate();
        EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE (geometry.getTriangles().empty());
        EXPECT_EQ (geometry.getRing(), ring);
    }
}

TEST (SpeakerGeometry, DefaultGeometryIsEmpty)
{
    const SpeakerGeometry geometry;
    EXPECT_TRUE (geometry.getSpeakers().isDisabled());
    EXPECT_TRUE (geometry.getTriangles().empty());
    EXPECT_TRUE (geometry.getRing().empty());
    EXPECT_TRUE (geometry.getAzimuths().empty());
    EXPECT_FALSE (geometry.isIn3DMode());
}

TEST (SpeakerGeometry, MirroredDirectionsGiveMirroredGains)
{
    // Every supported layout is left-right symmetric. Where the hull has a four-sided face (the
    // corners of two mirrored pairs always lie in one plane), the diagonal it splits the face by
    // must favour neither side.
    for (const auto& set : layoutsWithoutLfe())
    {
        SCOPED_TRACE (nameOf (set));
        const SpeakerGeometry geometry (set);
        const int n = set.size();
        // Holds, for each speaker, the index of its partner on the other side. A speaker on the
        // centre line is its own partner, and -1 means that none was found.
        std::vector<int> mirror ((size_t) n, -1);

        for (int i = 0; i < n; ++i)
        {
            const auto a = getSpeakerUnitVector (SpeakerGeometry::getSpeakerDirection (i, set));

            for (int j = 0; j < n; ++j)
            {
                const auto b = getSpeakerUnitVector (SpeakerGeometry::getSpeakerDirection (j, set));
                // Mirroring flips x alone. The tolerance is needed because a speaker at -180
                // degrees has an x that is only nearly 0 after rounding.
                if (std::abs (a.x + b.x) < 1.0e-5f && std::abs (a.y - b.y) < 1.0e-5f && std::abs (a.z - b.z) < 1.0e-5f)
                    mirror[(size_t) i] = j;
            }

            ASSERT_GE (mirror[(size_t) i], 0) << "speaker " << i << " has no mirror image";
        }

        // The loops keep only the largest difference and where it occurred, so a failure gives one
        // line instead of thousands.
        float worst = 0.0f;
        std::string where;

        for (int elevation = -10; elevation <= 90; elevation += 4)
        {
            for (int azimuth = -180; azimuth < 180; azimuth += 3)
            {
                // The half degree keeps the source off the centre plane, where the mirrored
                // direction would be the same one and the comparison would say little.
                const auto direction = fromDegrees ((float) azimuth + 0.5f, (float) elevation);
                const auto gains = gainsFor (geometry, direction);
                const auto mirrored = gainsFor (geometry, { -direction.x, direction.y, direction.z });

                for (int i = 0; i < n; ++i)
                {
                    // Compares speaker i for the source with its partner for the mirrored source.
                    // A face split in favour of one side would give the two different gains.
                    const auto difference = std::abs (gains[(size_t) i] - mirrored[(size_t) mirror[(size_t) i]]);

                    if (difference > worst)
                    {
                        // The text names the whole-degree azimuth of the loop; the direction
                        // tested lies half a degree further on.
                        worst = difference;
                        where = "azimuth " + std::to_string (azimuth) + ", elevation " + std::to_string (elevation)
                                + ", speaker " + std::to_string (i);
                    }
                }
            }
        }

        EXPECT_LT (worst, 1.0e-4f) << where;
    }
}
