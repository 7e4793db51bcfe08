#pragma once

#include "presets/PresetBackend.h"

// Factory presets only; the base of FactoryPresetBackend, which replaces its numbered operations.
class ReadOnlyFactoryPresetBackend : public PresetBackend
{
public:
    // Read-only factory presets by 0-based position.
    class Database
    {
    public:
        virtual ~Database() = default;

        virtual int getNumPresets() const = 0;
        virtual juce::String getPresetName (int position) const = 0;
        virtual bool loadPreset (int position, PresetBackend::PresetTarget& target) const = 0;
    };

    ReadOnlyFactoryPresetBackend (Database& factoryDatabase, PresetTarget& presetTarget);

    bool canLoad() const override { return true; }

    int getNumPresets() const override;
    juce::String getPresetName (int number) const override;
    bool loadPreset (int number) override;

protected:
    Database& factoryPresets;
    PresetTarget& target;
};

//==============================================================================
// The backend each processor owns: factory presets as 1 .. F, user presets as F+1 .. F+U.
class FactoryPresetBackend : public ReadOnlyFactoryPresetBackend
{
public:
    // Editable user presets by 0-based position; the backend cleans names before it calls these.
    class UserDatabase
    {
    public:
        virtual ~UserDatabase() = default;

        virtual void reload() = 0;
        virtual int getNumPresets() const = 0;
        virtual int indexOf (const juce::String& name) const = 0;
        virtual juce::String getPresetName (int position) const = 0;
        virtual bool renamePreset (int position, const juce::String& newName) = 0;
        virtual int addPreset (const juce::MemoryBlock& state, const juce::String& name) = 0;
        virtual bool overwritePreset (int position, const juce::MemoryBlock& state, const juce::String& name) = 0;
        virtual bool removePreset (int position) = 0;
        virtual bool loadPreset (int position, PresetBackend::PresetTarget& target) const = 0;
        virtual bool captureState (juce::MemoryBlock& out, PresetBackend::PresetSource& source) const = 0;
    };

    FactoryPresetBackend (Database& factoryDatabase, UserDatabase& userDatabase, PresetTarget& presetTarget, PresetSource& presetSource);

    bool canLoad() const override { return true; }
    bool canSaveAs() const override { return true; }
    bool canModify() const override { return true; }
    bool canDelete() const override { return true; }

    int getNumPresets() const override;
    bool isUserPreset (int number) const override;
    juce::String getPresetName (int number) const override;
    bool loadPreset (int number) override;
    bool renamePreset (int number, const juce::String& newName) override;
    int saveAs (const juce::String& name, bool overwriteIfExists) override;
    bool overwritePreset (int number, const juce::String& name) override;
    bool deletePreset (int number) override;

    // Rescans the user presets and finds the current user preset again by its name.
    void reloadUserPresets();

    // The name as it may be stored: trimmed, platform separators turned into the category
    // separator, blanks around separators and repeated separators removed, characters that no
    // file name may hold removed. Empty when nothing usable remains or it ends in a separator.
    static juce::String cleanPresetName (const juce::String& name);

private:
    bool isFactoryPresetName (const juce::String& cleanedName) const;

    // False when number is the current preset but no longer names it: the list changed under
    // this instance (another instance saved, deleted or rescanned), so acting on number would
    // act on some other preset.
    bool stillNamesCurrentPreset (int number) const;

    UserDatabase& userPresets;
    PresetSource& source;
};
