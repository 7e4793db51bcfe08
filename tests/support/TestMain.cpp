#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>

// Every test binary runs with JUCE initialised on the main thread, which is its message thread.
// It ends with one summary line, by which runs under wine are judged.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    const auto& unit = *::testing::UnitTest::GetInstance();
    std::printf ("%d passed, %d failed\n", unit.successful_test_count(), unit.failed_test_count());
    return result;
}
