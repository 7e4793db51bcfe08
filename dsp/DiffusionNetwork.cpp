#include "dsp/DiffusionNetwork.h"

#include "foundation/Constants.h"
#include "foundation/ppf/Bundle.h"

#include <algorithm>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
#include <cmath>

// The first ten factors shape the lines' delays; the last six are chosen in the same band
// (0.95 .. 1.06, which the stage capacities allow) and differ from the others.
const std::array<float, DiffusionNetwork::numLines> DiffusionNetwork::lineFactors {
    1.02f, 0.98f, 1.01f, 0.95f, 1.04f, 0.99f, 1.03f, 0.96f, 1.06f, 0.97f,
    1.005f, 0.965f, 1.025f, 0.955f, 1.045f, 0.985f
};

int DiffusionNetwork::stageCapacity (int stage, float highestRate) noexcept
{
    // 1.696: the largest exponent of the delay formula, size 1 (1.6) times the largest line factor (1.06).
    const auto prime = (float) stagePrimes[(size_t) stage];
    return (int) std::ceil (std::pow (prime, 1.696f) * engineRate::limitHighest (highestRate) / 44100.0f * 1.05f);
}

DiffusionNetwork::Stage::Stage (int lineCapacity)
    : capacity (lineCapacity),
      buffer ((size_t) (numLines * lineCapacity), 0.0f)
{
    delay.fill (capacity);
}

DiffusionNetwork::DiffusionNetwork (ppf::Bundle& bundle, float highestRate)
    : parameters (bundle)
{
    stages.reserve ((size_t) numStages);

    for (int k = 0; k < numStages; ++k)
        stages.emplace_back (stageCapacity (k, highestRate));

    timing.setTiming (0, DiffusionDelayLine::switchPeriod, DiffusionDelayLine::crossfadeLength);

    scratch = std::make_unique<Scratch>();
}

void DiffusionNetwork::prepare (float internalSampleRate)
{
    sampleRate = internalSampleRate;

    parameters.startSmoothers (sampleRate, highDampFreq, lowDampFreq, allpassGain);

    lowDampState.clear();
    highDampState.clear();

    updateDamping (true);
    updateDelays (true);
    clear();

    // The heads where a switch would place them for the current delays.
    timing.restart (0);

    for (auto& stage : stages)
    {
        stage.writeIndex = 0;

        for (int j = 0; j < numLines; ++j)
        {
            const auto distance = stage.delay[(size_t) j] + 1;
            stage.offsetA[(size_t) j] = stage.offsetB[(size_t) j] = distance >= stage.capacity ? distance - stage.capacity : distance;
        }
    }

    // The gains start at the current "diffusion" rather than waiting for it to move; "diffusion"
    // 0 .. 1 gives allpass gains 0 .. 0.5.
    allpassGain.setCurrentAndTargetValue (diffusionParameter->getValue() * 0.5f);
    setAllpassGains (allpassGain.getTargetValue());
}

void DiffusionNetwork::updateDamping (bool force) noexcept
{
    highDampFreq.setTargetValue (highDampFreqParameter->getValue());

    if (force || highDampFreq.isSmoothing())
        FilterDesign::setFirstOrderLowPass (highDampFilter, FilterDesign::prewarp (highDampFreq.getNextValue(), sampleRate));

    lowDampFreq.setTargetValue (lowDampFreqParameter->getValue());

    if (force || lowDampFreq.isSmoothing())
        FilterDesign::setFirstOrderHighPass (lowDampFilter, FilterDesign::prewarp (lowDampFreq.getNextValue(), sampleRate));
}

void DiffusionNetwork::updateDelays (bool force) noexcept
{
    const auto z = sizeParameter->getValue();

    if (! force && z == lastSize)
        return;

    lastSize = z;

    // The delays' exponent runs from 1 (size 0) to 1.6 (size 1) times the line factor.
    const auto s = 1.0f + 0.6f * z;

    for (int k = 0; k < numStages; ++k)
    {
        auto& stage = stages[(size_t) k];
        const auto prime = (float) stagePrimes[(size_t) k];

        for (int j = 0; j < numLines; ++j)
        {
            // Even stages lengthen with a factor above 1, odd stages shorten.
            const auto factor = lineFactors[(size_t) j];
            const auto exponent = (k % 2 == 0) ? s * factor : s / factor;
            const auto samples = std::pow (prime, exponent) * sampleRate / 44100.0f;
            const auto limited = samples > 0.0f ? std::fmin (samples, (float) stage.capacity) : 0.0f;
            stage.delay[(size_t) j] = (int) std::nearbyint (limited);
        }
    }
}

void DiffusionNetwork::updateAllpassGainTarget() noexcept
{
    allpassGain.setTargetValue (diffusionParameter->getValue() * 0.5f);
}

void DiffusionNetwork::updateAllpassGains() noexcept
{
    if (allpassGain.isSmoothing())
        setAllpassGains (allpassGain.getNextValue());
}

void DiffusionNetwork::setAllpassGains (float gain) noexcept
{
    for (int k = 0; k < numStages; ++k)
        stages[(size_t) k].gain = k == 3 ? 0.5f : gain; // stage 3 keeps diffusing at "diffusion" 0
}

void DiffusionNetwork::clear() noexcept
{
    for (auto& stage : stages)
        std::fill (stage.buffer.begin(), stage.buffer.end(), 0.0f);
}

void DiffusionNetwork::resetFilterStates() noexcept
{
    lowDampState.clear();
    highDampState.clear();
}

void DiffusionNetwork::process (const float* in, float* out) noexcept
{
    float frame[numLines];
    std::copy (in, in + numLines, frame);
    run (frame, 1, false);
    std::copy (frame, frame + numLines, out);
}

void DiffusionNetwork::processFrames (float* frames, int length) noexcept
{
    jassert (length <= maxBlockLength);
    run (frames, juce::jmin (length, maxBlockLength), true);
}

int DiffusionNetwork::planSegments (int length) noexcept
{
    // The shared step of every line's read, sample by sample: the counter, the crossfade and the
    // switch point. A segment ends where the heads read change and after a switch.
    auto& s = *scratch;
    int count = 0;

    for (int i = 0; i < length; ++i)
    {
        bool switchHeads = false;
        const auto x = timing.step (0, switchHeads);
        const auto fadeToB = switchHeads && timing.turn (0);
        const auto heads = timing.audibleHeads (0, x);

        s.weightsA[i] = 1.0f - x;
        s.weightsB[i] = x;

        if (count == 0 || s.segments[count - 1].heads != heads || s.segments[count - 1].switchAfter)
            s.segments[count++] = { i, i + 1, heads, false, false };
        else
            s.segments[count - 1].end = i + 1;

        if (switchHeads)
        {
            s.segments[count - 1].switchAfter = true;
            s.segments[count - 1].fadeToB = fadeToB;
        }
    }

    return count;
}

namespace
{
#if defined(__SSE2__) || defined(_M_X64)
// Frames of 16 (frames[s * 16 + j]) to rows (rows[j][s], rows stride apart) and back, four by
// four.
void framesToRows (const float* frames, float* rows, int stride, int length) noexcept
{
    int s = 0;

    for (; s + 4 <= length; s += 4)
    {
        for (int j = 0; j < 16; j += 4)
        {
            auto r0 = _mm_loadu_ps (frames + (s + 0) * 16 + j);
            auto r1 = _mm_loadu_ps (frames + (s + 1) * 16 + j);
            auto r2 = _mm_loadu_ps (frames + (s + 2) * 16 + j);
            auto r3 = _mm_loadu_ps (frames + (s + 3) * 16 + j);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            _mm_storeu_ps (rows + (j + 0) * stride + s, r0);
            _mm_storeu_ps (rows + (j + 1) * stride + s, r1);
            _mm_storeu_ps (rows + (j + 2) * stride + s, r2);
            _mm_storeu_ps (rows + (j + 3) * stride + s, r3);
        }
    }

    for (; s < length; ++s)
        for (int j = 0; j < 16; ++j)
            rows[j * stride + s] = frames[s * 16 + j];
}

void rowsToFrames (const float* rows, float* frames, int stride, int length) noexcept
{
    int s = 0;

    for (; s + 4 <= length; s += 4)
    {
        for (int j = 0; j < 16; j += 4)
        {
            auto r0 = _mm_loadu_ps (rows + (j + 0) * stride + s);
            auto r1 = _mm_loadu_ps (rows + (j + 1) * stride + s);
            auto r2 = _mm_loadu_ps (rows + (j + 2) * stride + s);
            auto r3 = _mm_loadu_ps (rows + (j + 3) * stride + s);
            _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
            _mm_storeu_ps (frames + (s + 0) * 16 + j, r0);
            _mm_storeu_ps (frames + (s + 1) * 16 + j, r1);
            _mm_storeu_ps (frames + (s + 2) * 16 + j, r2);
            _mm_storeu_ps (frames + (s + 3) * 16 + j, r3);
        }
    }

    for (; s < length; ++s)
        for (int j = 0; j < 16; ++j)
            frames[s * 16 + j] = rows[j * stride + s];
}
#else
void framesToRows (const float* frames, float* rows, int stride, int length) noexcept
{
    for (int s = 0; s < length; ++s)
        for (int j = 0; j < 16; ++j)
            rows[j * stride + s] = frames[s * 16 + j];
}

void rowsToFrames (const float* rows, float* frames, int stride, int length) noexcept
{
    for (int s = 0; s < length; ++s)
        for (int j = 0; j < 16; ++j)
            frames[s * 16 + j] = rows[j * stride + s];
}
#endif
} // namespace

void DiffusionNetwork::runLine (float* line, int capacity, int writeIndex, int offsetA, int offsetB, Heads heads,
                                const float* weightsA, const float* weightsB, const float* gains, float* samples,
                                int count) noexcept
{
    while (count > 0)
    {
        // A run ends where the write position or a head wraps. Its steps run in order, four
        // samples at a time, each reading before it writes, so a head reads what the run wrote
        // before it unless it is fewer than four samples behind: then the run is that short and
        // goes one sample at a time (a distance of 0 reads a full buffer back).
        const auto shortest = [capacity] (int distance) { return distance > 0 && distance < 4 ? distance : capacity; };
        auto length = juce::jmin (count, capacity - writeIndex);
        auto headA = writeIndex - offsetA;
        auto headB = writeIndex - offsetB;
        headA += headA < 0 ? capacity : 0;
        headB += headB < 0 ? capacity : 0;

        if (heads != Heads::b)
            length = juce::jmin (length, capacity - headA, shortest (offsetA));

        if (heads != Heads::a)
            length = juce::jmin (length, capacity - headB, shortest (offsetB));

        // The allpass: d from the heads, v = x + g d into the line, y = d - g v out.
        const auto* a = line + headA;
        const auto* b = line + headB;
        auto* written = line + writeIndex;
        int i = 0;

#if defined(__SSE2__) || defined(_M_X64)
        for (; i + 4 <= length; i += 4)
        {
            __m128 d;

            if (heads == Heads::both)
                d = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (weightsA + i), _mm_loadu_ps (a + i)),
                                _mm_mul_ps (_mm_loadu_ps (weightsB + i), _mm_loadu_ps (b + i)));
            else
                d = _mm_loadu_ps ((heads == Heads::a ? a : b) + i);

            const auto g = _mm_loadu_ps (gains + i);
            const auto v = _mm_add_ps (_mm_loadu_ps (samples + i), _mm_mul_ps (g, d));
            _mm_storeu_ps (written + i, v);
            _mm_storeu_ps (samples + i, _mm_sub_ps (d, _mm_mul_ps (g, v)));
        }
#endif

        for (; i < length; ++i)
        {
            const auto d = heads == Heads::both ? weightsA[i] * a[i] + weightsB[i] * b[i]
                                                : (heads == Heads::a ? a[i] : b[i]);
            const auto v = samples[i] + gains[i] * d;
            written[i] = v;
            samples[i] = d - gains[i] * v;
        }

        writeIndex = writeIndex + length >= capacity ? 0 : writeIndex + length;
        weightsA += length;
        weightsB += length;
        gains += length;
        samples += length;
        count -= length;
    }
}

void DiffusionNetwork::run (float* frames, int length, bool takeUpRamps) noexcept
{
    auto& s = *scratch;

    // Gains and damping sample by sample; the damping on all lines of a sample at once.
    const auto gainRamps = takeUpRamps && allpassGain.isSmoothing();

    for (int i = 0; i < length; ++i)
    {
        if (gainRamps)
        {
            updateAllpassGains();

            for (int k = 0; k < numStages; ++k)
                s.gains[k][i] = stages[(size_t) k].gain;
        }

        if (takeUpRamps)
            updateDamping (false);

        auto* frame = frames + i * numLines;
        lowDampState.processFirstOrder (lowDampFilter, frame);
        highDampState.processFirstOrder (highDampFilter, frame);
    }

    if (! gainRamps)
        for (int k = 0; k < numStages; ++k)
            std::fill (s.gains[k], s.gains[k] + length, stages[(size_t) k].gain);

    const auto numSegments = planSegments (length);
    framesToRows (frames, &s.lines[0][0], maxBlockLength, length);

    // Stage by stage, each line over the block's segments.
    for (int k = 0; k < numStages; ++k)
    {
        auto& stage = stages[(size_t) k];
        const auto capacity = stage.capacity;
        auto* buffer = stage.buffer.data();

        for (int n = 0; n < numSegments; ++n)
        {
            const auto& segment = s.segments[n];
            const auto start = segment.start;
            const auto count = segment.end - segment.start;

            for (int j = 0; j < numLines; ++j)
                runLine (buffer + j * capacity, capacity, stage.writeIndex, stage.offsetA[(size_t) j],
                         stage.offsetB[(size_t) j], segment.heads, s.weightsA + start, s.weightsB + start,
                         s.gains[k] + start, s.lines[j] + start, count);

            if (segment.switchAfter)
            {
                // The head being faded in is placed at the line's new delay behind the last
                // sample's write position; from the next sample on it reads delay + 1 samples
                // behind.
                auto& offsets = segment.fadeToB ? stage.offsetB : stage.offsetA;

                for (int j = 0; j < numLines; ++j)
                {
                    const auto distance = stage.delay[(size_t) j] + 1;
                    offsets[(size_t) j] = distance >= capacity ? distance - capacity : distance;
                }
            }

            const auto next = stage.writeIndex + count;
            stage.writeIndex = next >= capacity ? next - capacity : next;
        }
    }

    rowsToFrames (&s.lines[0][0], frames, maxBlockLength, length);
}
