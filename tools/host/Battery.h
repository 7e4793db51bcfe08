#pragma once

#include "tools/host/CheckLog.h"
#include "tools/host/HostedPlugin.h"

namespace quenta::host
{
// The identity every module of the plug-in reports.
namespace Expected
{
inline constexpr const char* productName = "Quenta";
inline constexpr const char* vendor = "HALVENMARK";
// From the VERSION file, through the build.
inline constexpr const char* version = QUENTA_VERSION_STRING;
inline constexpr int versionCode = QUENTA_VERSION_CODE;
inline constexpr const char* manufacturerCode = "OVRN";
inline constexpr const char* pluginCode = "QVR7";
inline constexpr const char* subCategories = "Fx|Reverb";
inline constexpr const char* vst3SdkVersion = "VST 3.7.2";
inline constexpr const char* audioClassCategory = "Audio Module Class";
inline constexpr const char* controllerClassCategory = "Component Controller Class";
inline constexpr int vst2SurroundCategory = 7;
} // namespace Expected

// The checks of `validate` on a module, each on its own so that more can be added per format.
void checkEntryPoints (PluginModule& module, CheckLog& log);
void checkIdentity (PluginModule& module, CheckLog& log);
// The host's layout names cover the plug-in's own table, in its order.
void checkLayoutTable (CheckLog& log);

// Everything `validate` checks: the module's entry points and identity, then the instance checks
// (tools/host/InstanceBattery.h) of the groups named (all when none). `baseline`, the null
// plug-in's module in the same format, gives the allocations the host and the format's wrapper
// make themselves; without it none are allowed.
void runValidation (PluginModule& module, PluginModule* baseline, const juce::StringArray& groups, CheckLog& log);
} // namespace quenta::host
