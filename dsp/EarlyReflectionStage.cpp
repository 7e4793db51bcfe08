/*
 * Turns each loudspeaker and room-mirror pair into a delay and a set of panning gains, then plays
 * the dry input through those taps. Preparing builds two full-size tap lists that stay fixed until
 * the next prepare. Each update copies them, scales the copies by "size" and "decay", and leaves
 * them as pending lists in the two banks. Processing writes the input into one shared delay, from
 * which both banks read and add to the wet block. Prepare must come first, since it sizes that
 * delay and fills the lists.
 */
#include "dsp/EarlyReflectionStage.h"

#include "dsp/DecayCorrection.h"
#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

#include <cmath>

// Walls at x = +-37.5, y = +-50 and z = +-25 around the listener.
const std::array<EarlyReflectionStage::Image, 6> EarlyReflectionStage::firstOrderImageSources { {
    { { 75.0f, 0.0f, 0.0f }, true, false, false },
    { { 0.0f, 100.0f, 0.0f }, false, true, false },
    { { -75.0f, 0.0f, 0.0f }, true, false, false },
    { { 0.0f, -100.0f, 0.0f }, false, true, false },
    { { 0.0f, 0.0f, 50.0f }, false, false, true },
    { { 0.0f, 0.0f, -50.0f }, false, false, true },
} };

// Two reflections on different axes flip both coordinates, and their order does not matter, so
// each edge of the room appears once. Two reflections on the same axis cancel the flip and leave a
// pure shift of twice the room's extent: x becomes 75 - x, then x - 150.
const std::array<EarlyReflectionStage::Image, 18> EarlyReflectionStage::secondOrderImageSources { {
    { { 75.0f, -100.0f, 0.0f }, true, true, false },
    { { 150.0f, 0.0f, 0.0f }, false, false, false },
    { { 75.0f, 100.0f, 0.0f }, true, true, false },
    { { 0.0f, 200.0f, 0.0f }, false, false, false },
    { { -75.0f, 100.0f, 0.0f }, true, true, false },
    { { -150.0f, 0.0f, 0.0f }, false, false, false },
    { { -75.0f, -100.0f, 0.0f }, true, true, false },
    { { 0.0f, -200.0f, 0.0f }, false, false, false },
    { { 0.0f, -100.0f, 50.0f }, false, true, true },
    { { 75.0f, 0.0f, 50.0f }, true, false, true },
    { { 0.0f, 100.0f, 50.0f }, false, true, true },
    { { -75.0f, 0.0f, 50.0f }, true, false, true },
    { { 0.0f, -100.0f, -50.0f }, false, true, true },
    { { 75.0f, 0.0f, -50.0f }, true, false, true },
    { { 0.0f, 100.0f, -50.0f }, false, true, true },
    { { -75.0f, 0.0f, -50.0f }, true, false, true },
    { { 0.0f, 0.0f, 100.0f }, false, false, false },
    { { 0.0f, 0.0f, -100.0f }, false, false, false },
} };

int EarlyReflectionStage::inputDelayLength (float rate) noexcept
{
    // Must exceed the longest tap plus one bank block. No image adds more than 200 units of path,
    // which at 44100 Hz is 25714 samples; with a block of 8192 that makes 33906, within the 45643
    // samples returned here.
    return (int) std::ceil (rate * 355.0f * 0.002915452f);
}

// The banks are built from highestSampleRate and inputDelay, so both must stay declared before the
// banks in the class.
EarlyReflectionStage::EarlyReflectionStage (ppf::Bundle& bundle, float highestRate)
    : highestSampleRate (engineRate::limitHighest (highestRate)),
      firstOrderBank (bundle, inputDelay, EarlyReflectionBank::Order::first, highestSampleRate),
      secondOrderBank (bundle, inputDelay, EarlyReflectionBank::Order::second, highestSampleRate)
{
    sizeParameter = bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::size);
    decayParameter = bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay);
    jassert (sizeParameter != nullptr && decayParameter != nullptr);
}

void EarlyReflectionStage::prepare (const juce::dsp::ProcessSpec& spec, const juce::AudioChannelSet& newLayout)
{
    // Everything below uses this limited rate, not the host's: a spec of 22050 Hz is prepared as
    // 44100 Hz.
    sampleRate = (float) juce::jlimit ((double) engineRate::lowest, (double) highestSampleRate, spec.sampleRate);

    inputDelay.setSize ((int) spec.numChannels, inputDelayLength (sampleRate));
    inputDelay.clear();

    firstOrderBank.prepare (sampleRate);
    secondOrderBank.prepare (sampleRate);

    geometry.analyseLayout (newLayout);
    layout = newLayout;

    // Needs the new rate, geometry and layout, so it follows all three.
    computeImageTaps();

    lastSize = sizeParameter->getValue();
    lastDecay = decayParameter->getValue();
    // Called unconditionally: the banks' lists were emptied above, so even unchanged parameter
    // values need new ones. Running it before the banks' prepare would lose the lists.
    update (lastSize, lastDecay);
}

void EarlyReflectionStage::computeImageTaps()
{
    firstOrderImages.clear();
    secondOrderImages.clear();

    // A layout the geometry could not take (none of the supported ones) gets no reflections.
    if (layout.size() == 0 || geometry.getSpeakers() != layout)
        return;

    appendTaps (firstOrderImageSources.data(), (int) firstOrderImageSources.size(), firstOrderImages);
    appendTaps (secondOrderImageSources.data(), (int) secondOrderImageSources.size(), secondOrderImages);
}

void EarlyReflectionStage::appendTaps (const Image* images, int numImages, ImageTapList& list)
{
    const auto& speakers = geometry.getSpeakers();
    const auto numSpeakers = juce::jmin (speakers.size(), SpeakerGeometry::maxSpeakers);

    for (int m = 0; m < numImages; ++m)
    {
        const auto& image = images[m];

        // Taps are stored image by image, with the loudspeakers in layout order inside each. The
        // capacities of 66 and 198 fit 11 loudspeakers for 6 and 18 images; the count check keeps
        // the write below in bounds.
        for (int i = 0; i < numSpeakers && list.count < list.capacity(); ++i)
        {
            const auto unit = getSpeakerUnitVector (SpeakerGeometry::getSpeakerDirection (i, speakers));
            const Vector3 s { speakerRadius * unit.x, speakerRadius * unit.y, speakerRadius * unit.z };
            // Mirrors the loudspeaker, then shifts it. One at x = 28.125 with the image at 75
            // lands at 46.875, as far behind the wall at 37.5 as the loudspeaker is in front. Its
            // path is 18.75 units, or 2411 samples at 44100 Hz.
            const Vector3 v { (image.flipX ? -s.x : s.x) + image.position.x,
                              (image.flipY ? -s.y : s.y) + image.position.y,
                              (image.flipZ ? -s.z : s.z) + image.position.z };

            const auto distance = std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z);
            const auto path = distance - speakerRadius; // beyond the direct sound

            SpeakerGeometry::Gains pan;
            geometry.computePanningGains (v, pan);

            const auto attenuation = 1.0f - speakerRadius / path;

            for (auto& g : pan)
                g *= attenuation;

            auto& tap = list.taps[(size_t) list.count++];
            tap.channel = i;
            tap.delay = (int) std::nearbyint (path / speedOfSound * sampleRate);
            tap.setGains (pan);
        }
    }
}

void EarlyReflectionStage::updateIfChanged()
{
    const auto size = sizeParameter->getValue();
    const auto decay = decayParameter->getValue();

    if (size == lastSize && decay == lastDecay)
        return;

    lastSize = size;
    lastDecay = decay;
    update (size, decay);
}

void EarlyReflectionStage::update (float size, float decay)
{
    // "size" shortens the delays down to 10 % (size 0); the full lengths at size 1.
    const auto size2 = size * size;
    // The fourth power keeps delays short over much of the range: size 0.5 gives 0.15625, turning
    // 2411 samples into 377.
    const auto scale = size2 * size2 * 0.9f + 0.1f;
    const auto correction = decayCorrection (size, decay);

    // Every update starts from the full-size taps of the last prepare and hands the bank a
    // pending list it fades over to.
    const auto queueScaledTaps = [scale] (const ImageTapList& images, EarlyReflectionBank& bank, const float* correctionFactor) {
        // Overwrites a pending list the bank has not taken yet, so the latest values win. The
        // ready flag is a plain bool set after the last tap, so update must not overlap with
        // process.
        auto& pending = bank.getPendingTaps();
        pending.count = juce::jmin (images.count, pending.capacity());

        for (int t = 0; t < pending.count; ++t)
        {
            // A copy, so the full-size list stays intact and repeated updates do not compound the
            // scaling.
            auto tap = images.taps[(size_t) t];
            tap.delay = (int) std::nearbyint ((float) tap.delay * scale);

            if (correctionFactor != nullptr)
                tap.scaleGains (*correctionFactor);

            tap.scaleGains (0.125f); // -18 dB: the reflections' level against the late reverb
            pending.taps[(size_t) t] = tap;
        }

        bank.markPendingReady();
    };

    queueScaledTaps (firstOrderImages, firstOrderBank, nullptr);
    queueScaledTaps (secondOrderImages, secondOrderBank, &correction); // "decay" scales the second-order taps
}

void EarlyReflectionStage::process (const juce::dsp::AudioBlock<float>& dry, const juce::dsp::AudioBlock<float>& wet) noexcept
{
    const auto length = juce::jmin (dry.getNumSamples(), wet.getNumSamples());

    for (size_t start = 0; start < length; start += (size_t) EarlyReflectionBank::maxBlockLength)
    {
        const auto part = juce::jmin ((size_t) EarlyReflectionBank::maxBlockLength, length - start);
        const auto wetPart = wet.getSubBlock (start, part);

        // The write comes before both banks because they read this part's input from the delay,
        // and it happens once per part so both see the same position. A block of 20000 samples
        // runs as 8192, 8192 and 3616.
        inputDelay.writeBlock (dry.getSubBlock (start, part));
        firstOrderBank.process (wetPart);
        secondOrderBank.process (wetPart);
    }
}

void EarlyReflectionStage::clearState() noexcept
{
    inputDelay.clear();
    firstOrderBank.clearState();
    secondOrderBank.clearState();
}
