#pragma once

#include <juce_core/juce_core.h>

namespace quenta::host
{
// A loaded shared library (dlopen / LoadLibrary) and its exported symbols.
class ModuleLibrary
{
public:
    ModuleLibrary() = default;
    ~ModuleLibrary();

    // Loads the library at an absolute path; on failure returns false and describes why.
    bool open (const juce::File& file, juce::String& error);
    void close();

    bool isOpen() const noexcept { return handle != nullptr; }
    void* getNativeHandle() const noexcept { return handle; }

    // The address of an exported symbol, or null.
    void* findSymbol (const char* name) const;

    template <typename Function>
    Function findFunction (const char* name) const
    {
        return reinterpret_cast<Function> (findSymbol (name));
    }

private:
    void* handle = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ModuleLibrary)
};
} // namespace quenta::host
