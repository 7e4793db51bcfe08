#pragma once

#include "tools/host/BatteryRun.h"
#include "tools/host/CheckLog.h"
#include "tools/host/HostedPlugin.h"

namespace quenta::host::Battery
{
// A state restore right after a host edit: for every parameter, `rounds` times and in each way
// the format's hosts edit (VST3: through the edit controller, and through a process call's
// parameter changes; VST2 and the processor: from another thread and from the message thread),
// save, set a random value, restore, and read every parameter back at once and again after the
// message loop and a process call ran. The instance must be prepared.
void checkRestoreOverHostEdits (PluginInstance& instance, AudioThread& audioThread, CheckLog& log, int rounds);
} // namespace quenta::host::Battery
