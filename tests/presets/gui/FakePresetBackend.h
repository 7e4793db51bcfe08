/*
 * Gives GUI tests a preset backend without files: a test fills the public fields, and
 * current-preset changes go through the base class's setCurrentPreset.
 */
#pragma once

#include "presets/PresetBackend.h"

#include <vector>

// A list of named presets in memory; loading makes a preset current, unchanged.
class FakePresetBackend : public PresetBackend
{
public:
    struct Preset
    {
        juce::String name;
        bool user = false;
    };

    bool canLoad() const override { return loadable; }
    int getNumPresets() const override { return (int) presets.size(); }
    // Numbers start at 1, so number 1 is presets[0]; the range check comes first and guards the
    // index.
    bool isUserPreset (int number) const override { return valid (number) && presets[(size_t) number - 1].user; }
    juce::String getPresetName (int number) const override { return valid (number) ? presets[(size_t) number - 1].name : juce::String(); }

    bool loadPreset (int number) override
    {
        // Recorded before the check, so that refused requests count too.
        loads.push_back (number);

        if (! valid (number))
            return false;

        setCurrentPreset (getPresetName (number), number, false);
        return true;
    }

    // Keeps name and number and sets just the modified flag.
    void modify() { setCurrentPreset (currentPresetName, currentPresetIndex, true); }

    std::vector<Preset> presets;
    std::vector<int> loads;
    bool loadable = true;

private:
    bool valid (int number) const { return number >= 1 && number <= getNumPresets(); }
};
