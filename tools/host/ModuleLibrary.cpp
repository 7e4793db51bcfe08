/*
 * Wraps the platform's dynamic loader around one handle, where null means nothing is loaded.
 * Opening first unloads the previous library, and the destructor unloads the last one, so
 * addresses from findSymbol are valid only until then.
 */
#include "tools/host/ModuleLibrary.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quenta::host
{
ModuleLibrary::~ModuleLibrary()
{
    close();
}

bool ModuleLibrary::open (const juce::File& file, juce::String& error)
{
    close();

#if JUCE_WINDOWS
    handle = (void*) LoadLibraryW (file.getFullPathName().toWideCharPointer());
    if (handle == nullptr)
        error = "LoadLibrary failed for " + file.getFullPathName() + " (error "
                + juce::String ((int) GetLastError()) + ")";
#else
    // RTLD_NOW makes unresolved symbols fail here, not in a later call; RTLD_LOCAL keeps this
    // library's symbols from resolving those of others.
    handle = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        error = "dlopen failed: " + juce::String (reason != nullptr ? reason : "unknown error");
    }
#endif

    return handle != nullptr;
}

void ModuleLibrary::close()
{
    if (handle == nullptr)
        return;

#if JUCE_WINDOWS
    FreeLibrary ((HMODULE) handle);
#else
    dlclose (handle);
#endif
    // Makes a second close, such as the destructor's, do nothing.
    handle = nullptr;
}

void* ModuleLibrary::findSymbol (const char* name) const
{
    if (handle == nullptr)
        return nullptr;

#if JUCE_WINDOWS
    return (void*) GetProcAddress ((HMODULE) handle, name);
#else
    return dlsym (handle, name);
#endif
}
} // namespace quenta::host
