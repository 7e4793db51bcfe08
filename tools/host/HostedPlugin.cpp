#include "tools/host/HostedPlugin.h"

#include "tools/host/Vst2Host.h"
#include "tools/host/Vst3Host.h"

namespace quenta::host
{
std::unique_ptr<PluginModule> PluginModule::open (const juce::File& path, juce::String& error)
{
    // A VST3 bundle, a file inside one, or (on Windows) a lone .vst3 library.
    const bool insideBundle = path.getParentDirectory().getParentDirectory().getParentDirectory().hasFileExtension ("vst3");
    if (path.hasFileExtension ("vst3") || insideBundle)
        return Vst3Module::open (path, error);

    return Vst2Module::open (path, error);
}
} // namespace quenta::host
