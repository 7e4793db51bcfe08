// After a state restore every host parameter reads exactly the restored value, also when the
// kept value already equals it while the host parameter holds another one.
#include "PpfTestSupport.h"

#include <gtest/gtest.h>

using namespace ppftest;

namespace
{
struct Case
{
    const char* name;
    // What the host does to the parameter between the save and the restore.
    void (*hostEdit) (juce::AudioProcessorParameter&, float savedNormalised);
};

// An edit that reached the host parameter but not yet this parameter (its echo is on its way).
void editNotYetHeard (juce::AudioProcessorParameter& host, float saved)
{
    host.setValue (saved < 0.5f ? 0.9f : 0.1f);
}

// For a switch a value that reads as the same state (0.65 reads as true); for a continuous
// parameter a value a rounding step away.
void editReadingTheSame (juce::AudioProcessorParameter& host, float saved)
{
    if (host.isBoolean())
        host.setValueNotifyingHost (saved >= 0.5f ? 0.645664f : 0.3f);
    else
        host.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, saved + 1.0e-7f));
}

// An ordinary host edit that the parameter heard.
void editHeard (juce::AudioProcessorParameter& host, float saved)
{
    host.setValueNotifyingHost (saved < 0.5f ? 0.8f : 0.2f);
}

void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

class RestoreOverHostValue : public ::testing::TestWithParam<Case>
{};
} // namespace

TEST_P (RestoreOverHostValue, EveryHostParameterReadsTheRestoredValue)
{
    TestProcessor processor;
    ppf::Bundle bundle (processor, pluginLikeDefinitions (false));

    // Away from the defaults first, so that restored values differ between parameters.
    for (auto* host : processor.getParameters())
        host->setValueNotifyingHost (host->isBoolean() ? 1.0f : 0.37f);

    ppf::WarningsAndErrors warnings;
    const auto saved = bundle.getState (warnings);

    std::vector<float> expected;
    for (auto* host : processor.getParameters())
        expected.push_back (host->getValue());

    for (auto* host : processor.getParameters())
        GetParam().hostEdit (*host, host->getValue());

    bundle.setState (saved.get(), 1);

    const auto& hosts = processor.getParameters();
    for (int i = 0; i < hosts.size(); ++i)
    {
        // A switch reads exactly 0 or 1; a continuous value may move by a float rounding step on
        // its way through the normalised range.
        const auto tolerance = hosts[i]->isBoolean() ? 0.0f : 1.0e-6f;
        EXPECT_NEAR (hosts[i]->getValue(), expected[(size_t) i], tolerance) << hosts[i]->getName (100).toStdString();
    }

    // The kept values agree with the host parameters.
    const auto again = bundle.getState (warnings);
    EXPECT_TRUE (again->isEquivalentTo (saved.get(), false));
}

INSTANTIATE_TEST_SUITE_P (HostEdits, RestoreOverHostValue,
                          ::testing::Values (Case { "NotYetHeard", editNotYetHeard },
                                             Case { "ReadingTheSame", editReadingTheSame },
                                             Case { "Heard", editHeard }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
