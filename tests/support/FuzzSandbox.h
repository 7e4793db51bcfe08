#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** A folder of its own for a fuzzer's files, never the machine user's: HOME points into it. */
class FuzzSandbox
{
public:
    explicit FuzzSandbox (const juce::String& name)
        : home (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + "-" + juce::String (juce::Time::currentTimeMillis())))
    {
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    }

    // The input as the only file of a fresh folder.
    juce::File folderWith (const char* fileName, const void* data, size_t size) const
    {
        const auto folder = home.getChildFile ("inputs");
        folder.deleteRecursively();
        folder.createDirectory();
        folder.getChildFile (fileName).replaceWithData (data, size);
        return folder;
    }

    const juce::File home;
};
