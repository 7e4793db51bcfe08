#include "tools/host/checks/BatteryRunner.h"

#include "tools/host/StateChunks.h"

#include <algorithm>
#include <cmath>

namespace quenta::host::Battery
{
//==============================================================================
// 9. The same state and input give the same output, bit for bit: in two instances, one with
// another history before it took the other's state, and in one instance prepared again. A
// bounce done twice, or a frozen track bounced again, must give the same file.
void Runner::checkReproducibleRenders()
{
    std::vector<const LayoutCase*> cases { &stereoLayout() };
    const auto largest = std::max_element (layouts.begin(), layouts.end(),
                                           [] (const LayoutCase& x, const LayoutCase& y) { return x.output.size() < y.output.size(); });
    if (largest != layouts.end() && largest->output.size() > cases.front()->output.size())
        cases.push_back (&*largest);

    // Settings away from the defaults, with movement, as host edits.
    const std::pair<const char*, float> settings[] = { { "Size", 0.35f }, { "Decay", 0.45f }, { "Movement", 0.8f }, { "Diffusion", 0.8f }, { "Mix", 0.6f } };
    const auto apply = [&] (PluginInstance& instance, float offset) {
        for (const auto& [name, value] : settings)
            if (const auto index = findParameterByName (instance, name); index >= 0)
                instance.setParameterValue (index, std::fmod (value + offset, 1.0f));
        settle (instance);
    };

    const Config config { 48000.0, 512 };
    const Plan plan { { Part::noise, samplesFor (1.0, config.sampleRate) }, { Part::silence, samplesFor (0.5, config.sampleRate) } };
    RunSettings runSettings;
    runSettings.blockSize = config.blockSize;
    runSettings.seed = 5;

    for (const auto* layout : cases)
    {
        auto a = createWithLayout (*layout, "reproducible renders");
        auto b = createWithLayout (*layout, "reproducible renders");
        if (a == nullptr || b == nullptr)
            continue;

        // `b` plays at another rate and block size with other settings first.
        b->prepare (44100.0, 64);
        apply (*b, 0.3f);
        RunSettings other;
        other.blockSize = 64;
        other.seed = 9;
        runOnAudioThread (*b, { { Part::noise, 20000 } }, other, *layout);
        b->release();

        a->prepare (config.sampleRate, config.blockSize);
        apply (*a, 0.0f);
        a->release();

        const auto state = a->getState();
        b->setState (state);
        b->idle();
        const auto sameState = sameBytes (b->getState(), state);

        a->prepare (config.sampleRate, config.blockSize);
        const auto first = runOnAudioThread (*a, plan, runSettings, *layout);
        a->release();

        b->prepare (config.sampleRate, config.blockSize);
        const auto fromOther = runOnAudioThread (*b, plan, runSettings, *layout);
        b->release();

        a->prepare (config.sampleRate, config.blockSize);
        const auto again = runOnAudioThread (*a, plan, runSettings, *layout);
        a->release();

        const auto prefix = layout->name + ", " + config.describe() + ", 1 s of noise: ";
        const auto playing = first.finite && levelsOf (first, 1, layout->output).quietest >= audible;
        log.check (prefix + "two instances with byte-identical state give bit-identical output",
                   sameState && playing && fromOther.outputHash == first.outputHash,
                   ! sameState ? juce::String ("the states differ after the restore")
                               : (! playing ? juce::String ("no reverb tail to compare") : juce::String()));
        log.check (prefix + "one instance prepared again gives bit-identical output", playing && again.outputHash == first.outputHash);
    }
}
} // namespace quenta::host::Battery
