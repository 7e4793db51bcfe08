#pragma once

#include "presets/FactoryPresetBackend.h"

#include <vector>

// The user's presets: one XML file per preset below the user preset folder, sub-folders as
// categories. Shared by all instances of a module in the process; edited on the message thread,
// read from any thread (host program names), so the list is guarded by a lock.
class XmlUserPresetDatabase : public FactoryPresetBackend::UserDatabase
{
public:
    struct Preset
    {
        juce::File file;
        juce::String owner;
        juce::String name; // path below the folder without the extension, categories separated by a backslash
        juce::MemoryBlock state;
    };

    XmlUserPresetDatabase (const juce::String& ownerId, const juce::File& presetFolder, const juce::String& fileExtension);

    // Creates the folder when needed, then rescans it. False for an empty path, a path that is
    // not a folder or a folder that cannot be created; the folder is then unset.
    bool setFolder (const juce::File& newFolder);
    juce::File getFolder() const;

    void reload() override;
    int getNumPresets() const override;
    int indexOf (const juce::String& name) const override;
    juce::String getPresetName (int position) const override;
    bool renamePreset (int position, const juce::String& newName) override;
    int addPreset (const juce::MemoryBlock& state, const juce::String& name) override;
    bool overwritePreset (int position, const juce::MemoryBlock& state, const juce::String& name) override;
    bool removePreset (int position) override;
    bool loadPreset (int position, PresetBackend::PresetTarget& target) const override;
    bool captureState (juce::MemoryBlock& out, PresetBackend::PresetSource& source) const override;

    static const juce::String errorLogHeader;

private:
    void rescan();
    std::vector<Preset> sortedByFolder (std::vector<Preset> list) const;

    // The file a name is stored in, with the letter case of category folders that exist already.
    // changedName becomes the name derived from the file when a folder's case was adopted.
    juce::File makeFileForName (const juce::String& name, juce::String& changedName) const;
    juce::File adoptFolderCase (const juce::File& file) const;
    juce::String nameForFile (const juce::File& file) const;
    bool isInsideFolder (const juce::File& file) const;

    bool writePresetFile (const Preset& record, bool overwrite) const;
    void removeFolderIfEmpty (const juce::File& file) const;

    bool isValidPosition (int position) const { return position >= 0 && position < (int) presets.size(); }

    juce::CriticalSection listLock;
    const juce::String owner;
    juce::String folder;
    const juce::String extension;
    std::vector<Preset> presets;

    JUCE_DECLARE_NON_COPYABLE (XmlUserPresetDatabase)
};
