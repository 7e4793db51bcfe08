/*
 * Holds the reference data that a hosted plug-in is compared with: host-visible parameters,
 * program names and a few values that programs set. Each table is a function-local static, built
 * on the first call and kept until the program ends, so the returned references stay valid. The
 * tables are tied together by position and by parameter id.
 */
#include "tools/host/ExpectedPlugin.h"

namespace quenta::host::Expected
{
const std::vector<Parameter>& getHostParameters()
{
    // Filtering keeps the order of the shared list, so an index here counts only host-visible
    // parameters: one hidden entry shifts each later entry down by one.
    static const auto parameters = [] {
        std::vector<Parameter> seen;
        for (const auto& parameter : expected::getParameters())
            if (parameter.seenByHost)
                seen.push_back (parameter);
        return seen;
    }();
    return parameters;
}

const juce::StringArray& getProgramNames()
{
    // The position in this list is the program number that getProgramSettings() uses: 0 is "--
    // Default --", 2 is "Big Studio Bright", 7 is "Big Hall". Inserting a name in the middle means
    // renumbering those rows.
    static const juce::StringArray names {
        "-- Default --",
        "Big Studio",
        "Big Studio Bright",
        "Big Studio Dark",
        "Small Studio",
        "Small Studio Bright",
        "Small Studio Dark",
        "Big Hall",
        "Big Hall Bright",
        "Big Hall Dark",
        "Hall Boomy",
        "Large Hall 24",
        "Large Hall 48",
        "Medium Room",
        "Medium Room Bright",
        "Medium Room Dark",
        "Piano Room",
        "Small Room",
        "Small Room Bright",
        "Small Room Dark",
        "Chamber",
        "Chamber Boomy",
        "Chamber Wide",
        "Cathedral",
        "Cathedral Dark",
        "Long Plate",
        "Medium Plate",
        "Andromeda Galaxy",
        "Bright Magellanic Cloud",
        "Chorus Verb Warm",
        "Distant Sparkles",
        "Freeze Cold",
        "Freeze Warm",
        "Gentle Air",
        "Guitar Chorus",
        "In The Attic",
        "Slow Glow",
        "Steel Basin",
        "Sweet Verb",
        "Vox Male Big",
    };
    return names;
}

const std::vector<ProgramSetting>& getProgramSettings()
{
    static const std::vector<ProgramSetting> settings {
        // "Studios\Big Studio Bright": mix 0.5 in the preset, but locked: it stays at 1.
        { 2, "decay", 1.683783173561096f },
        { 2, "size", 0.6920000314712524f },
        { 2, "mix", 1.0f },
        // "Halls\Big Hall".
        { 7, "decay", 3.44669508934021f },
        { 7, "size", 0.5239999890327454f },
        // "-- Default --": every unlocked parameter back to its default.
        { 0, "decay", 4.0f },
        { 0, "size", 0.7f },
    };
    return settings;
}

// The search is linear and compares ids exactly, including case. Check for -1 before using the
// result as an index.
int findHostParameter (const juce::String& id)
{
    const auto& parameters = getHostParameters();
    for (size_t i = 0; i < parameters.size(); ++i)
        if (id == parameters[i].id)
            return (int) i;
    return -1;
}
} // namespace quenta::host::Expected
