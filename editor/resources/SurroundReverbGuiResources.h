#pragma once

#include "editor/resources/AboutPopupSettings.h"

#include <memory>

// Process-wide, immutable GUI resources shared by every editor: the tinted logo and the about box.
class SurroundReverbGuiResources
{
public:
    SurroundReverbGuiResources();

    // The living instance or a new one. Message thread only.
    static std::shared_ptr<const SurroundReverbGuiResources> getSharedInstance();

    // "© <year> <company>"; the year of local time, 1900 when it cannot be read.
    static juce::String ownershipLine (int year);
    static int currentLocalYear();

    const ScaledImage logo;
    const AboutPopupSettings aboutSettings;
};
