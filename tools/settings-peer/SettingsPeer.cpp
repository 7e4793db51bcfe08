// The second process of the shared-settings round trip.
//   quenta_settings_peer peer <settings file>   one side, driven by the other process
//   quenta_settings_peer drive [settings file]  the whole round trip against a copy of this program;
//                                               ends with a "<n> passed, <m> failed" line
#include "tests/support/SettingsRoundTrip.h"

#include <iostream>

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (args.size() == 2 && args[0] == "peer")
        return SettingsRoundTrip::runPeer (juce::File (args[1]));

    if (args.size() < 1 || args.size() > 2 || args[0] != "drive")
    {
        std::cerr << "usage: quenta_settings_peer peer <settings file> | drive [settings file]" << std::endl;
        return 2;
    }

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("QuentaSettingsRoundTrip-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), "");
    const auto settingsFile = args.size() == 2 ? juce::File (args[1]) : folder.getChildFile ("QuentaSharedSettings.xml");
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    juce::String log;
    const auto failure = SettingsRoundTrip::drive (settingsFile, { self, "peer" }, log);
    folder.deleteRecursively();

    if (failure.isEmpty())
        std::cout << "settings round trip: " << log << std::endl
                  << "1 passed, 0 failed" << std::endl;
    else
        std::cout << "settings round trip FAILED: " << failure << std::endl
                  << "0 passed, 1 failed" << std::endl;

    return failure.isEmpty() ? 0 : 1;
}
