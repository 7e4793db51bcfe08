// libFuzzer target: any bytes as a preset pack file. Reading it and loading its presets must
// neither crash nor hang.
#include "presets/XmlFactoryPresetDatabase.h"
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
    static auto* sandbox = new FuzzSandbox ("quenta-preset-pack-fuzzer");
    const auto folder = sandbox->folderWith ("Input.hvmPresetPack", data, size);

    XmlFactoryPresetDatabase database (nullptr, { folder });
    DiscardingTarget target;

    for (int i = 0; i < database.getNumPresets(); ++i)
        database.loadPreset (i, target);

    return 0;
}
