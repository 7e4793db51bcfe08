#pragma once

#include "presets/FactoryPresetBackend.h"

#include <memory>
#include <vector>

// The built-in factory bank and the presets of the preset packs, read once and sorted. Read-only
// afterwards, so any thread may read it.
class XmlFactoryPresetDatabase : public ReadOnlyFactoryPresetBackend::Database
{
public:
    struct Preset
    {
        const juce::XmlElement* state = nullptr; // inside the bank or a pack document
        juce::String name;
        juce::String nameForSorting;
    };

    // bank may be null. Pack files ("*.hvmPresetPack") directly inside each folder are added.
    XmlFactoryPresetDatabase (std::unique_ptr<juce::XmlElement> bank, const juce::Array<juce::File>& packFolders);
    ~XmlFactoryPresetDatabase() override;

    int getNumPresets() const override;
    juce::String getPresetName (int position) const override;
    bool loadPreset (int position, PresetBackend::PresetTarget& target) const override;

    // Parses XML from its text only: a DOCTYPE's external references are never followed.
    static std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text);

    // The single child element (text is not counted), or null when there are none or several.
    static const juce::XmlElement* getOnlyChildElement (const juce::XmlElement& element);

    static const juce::String packFilePattern;

private:
    // All or nothing: a document with one bad "Preset" child adds nothing.
    void addDocument (const juce::XmlElement& root);
    void sortPresets();

    std::unique_ptr<juce::XmlElement> factoryBank;
    std::vector<std::unique_ptr<juce::XmlElement>> packDocuments;
    std::vector<Preset> presets;

    JUCE_DECLARE_NON_COPYABLE (XmlFactoryPresetDatabase)
};
