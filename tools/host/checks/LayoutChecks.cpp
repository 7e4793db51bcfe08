/*
 * Offers one instance every layout case in turn and compares its answer with what the format is
 * expected to accept; a layout wrongly accepted fails just as one wrongly refused does.
 */
#include "tools/host/checks/BatteryRunner.h"

namespace quenta::host::Battery
{
//==============================================================================
// Every layout case negotiated as the format allows it.
void Runner::checkLayoutNegotiation()
{
    auto instance = create ("layouts");
    if (instance == nullptr)
        return;

    // The full list, not the runner's own layouts, which hold only the cases expected to be
    // accepted.
    for (const auto& c : getLayoutCases())
    {
        const auto expected = c.isExpectedAccepted (options.format);
        const auto accepted = instance->setLayout (c.input, c.output);

        log.check (getFormatName (options.format) + " layout " + c.name + (expected ? ": accepted" : ": refused"),
                   accepted == expected,
                   juce::String (accepted ? "accepted" : "refused") + ", plug-in reports "
                       + juce::String (instance->getNumInputChannels()) + " in, "
                       + juce::String (instance->getNumOutputChannels()) + " out");
    }
}
} // namespace quenta::host::Battery
