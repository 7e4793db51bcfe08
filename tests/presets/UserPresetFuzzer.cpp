// libFuzzer target: any bytes as a user preset file. Reading, loading and writing the preset
// again must neither crash nor hang.
#include "presets/XmlUserPresetDatabase.h"
#include "tests/support/FuzzSandbox.h"

#include <cstdint>

namespace
{
struct DiscardingTarget : PresetBackend::PresetTarget
{
    void setPresetState (const void*, int) override {}
};
} // namespace

// libFuzzer's entry point, which it declares nowhere.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* sandbox = new FuzzSandbox ("quenta-user-preset-fuzzer");
    const auto folder = sandbox->folderWith ("Input.xmlpreset", data, size);

    XmlUserPresetDatabase database ("com.Halvenmark.Quenta", folder, ".xmlpreset");
    DiscardingTarget target;

    for (int i = 0; i < database.getNumPresets(); ++i)
    {
        database.loadPreset (i, target);
        database.renamePreset (i, "Renamed");
    }

    return 0;
}
