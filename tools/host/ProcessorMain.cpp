// quenta-processor-check: the instance checks of quenta-host's `validate` on the plug-in's
// processor itself, created in this process without a format wrapper: what the modules owe their
// hosts, without what JUCE's wrappers add (their allocations above all: here none is allowed).

#include "tests/support/AudioThreadCounter.h"
#include "tools/host/CheckLog.h"
#include "tools/host/InstanceBattery.h"
#include "tools/host/ProcessorInstance.h"
#include "tools/host/ToolMain.h"

#include <cstdio>

namespace quenta::host
{
namespace
{
const char* const usage = R"(quenta-processor-check: the checks of quenta-host validate on the processor itself.

Usage:
  quenta-processor-check validate [--only GROUP,...]
  quenta-processor-check --help

Every run ends with one line "N passed, N failed" and exits with 0 only when nothing failed.
)";

int run (const juce::StringArray& args)
{
    if (args.isEmpty() || args[0] != "validate")
    {
        std::fputs (usage, stdout);
        return args.isEmpty() || args[0] != "--help" ? 2 : 0;
    }

    CheckLog log;
    Battery::Options options;
    options.format = PluginFormat::processor;
    options.createInstance = [] (juce::String& error) -> std::unique_ptr<PluginInstance> {
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        if (processor == nullptr)
        {
            error = "createPluginFilter returned null";
            return nullptr;
        }
        return std::make_unique<ProcessorInstance> (std::move (processor));
    };

    for (int i = 1; i < args.size(); i += 2)
    {
        if (args[i] == "--only" && i + 1 < args.size())
            options.groups = juce::StringArray::fromTokens (args[i + 1], ",", "");
        else
            log.check ("command line", false, "unknown option " + args[i]);
    }
    for (const auto& group : options.groups)
        if (! Battery::getGroupNames().contains (group))
            log.check ("command line", false, "unknown check group " + group);

    if (log.getNumFailed() == 0)
        Battery::run (options, log);

    log.printSummary();
    return log.getNumFailed() == 0 ? 0 : 1;
}
} // namespace
} // namespace quenta::host

int main (int argc, char* argv[])
{
    return quenta::host::runTool (argc, argv, quenta::host::run);
}
