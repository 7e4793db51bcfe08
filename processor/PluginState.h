#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The plug-in state document, "PluginStateXml": the bundle's parameter state under "parameters",
// value elements of the format under "persistent", value elements about the current preset and
// program under "discardable". Builds a document for a save and checks one for a restore.
class PluginState
{
public:
    // Results of setFromXml.
    enum Status
    {
        badVersionAttributes = 0,
        unknownDocument = 1,
        malformedSection = 2,
        tagInBothSections = 3,
        accepted = 4
    };

    enum Section
    {
        discardable = 0,
        persistent = 1
    };

    PluginState();

    // An empty document: the root with its version attributes and no children.
    void resetRoot();

    // Checks xml and, when it is accepted (status 4), makes it the document. xml is consumed in
    // every case.
    int setFromXml (std::unique_ptr<juce::XmlElement> xml);

    // 4 when every child of section is a value element, else 2.
    static int checkSection (const juce::XmlElement& section);

    // The element under "parameters", or null.
    juce::XmlElement* getParameterState() const;

    // Replaces what "parameters" holds (creating it when missing) by state, which may be null.
    void setParameterState (std::unique_ptr<juce::XmlElement> state);

    // The value element of that tag, "persistent" first, then "discardable"; null when absent.
    juce::XmlElement* findValueElement (const juce::String& tag) const;

    // Puts element into a section (1 "persistent", anything else "discardable"); an element of
    // the same tag is first removed from both sections.
    void setValueElement (std::unique_ptr<juce::XmlElement> element, int section);

    void setIntValue (const juce::String& tag, const int& value, int section);
    void setBoolValue (const juce::String& tag, const bool& value);

    juce::String getStringValue (const juce::String& tag, const juce::String& defaultValue) const;
    bool getBoolValue (const juce::String& tag) const;
    int getIntValue (const juce::String& tag) const;

    juce::String getLastPresetName() const;
    void setLastPresetName (const juce::String& name);
    bool getLastPresetChanged() const;
    void setLastPresetChanged (bool changed);

    std::unique_ptr<juce::XmlElement> createXmlCopy() const;
    const juce::XmlElement& getRoot() const noexcept { return *root; }

    static const juce::String rootTag;
    static const juce::String parametersTag;
    static const juce::String persistentTag;
    static const juce::String discardableTag;
    static const juce::String versionTag;
    static const juce::String lastPresetNameTag;
    static const juce::String lastPresetChangedTag;
    static const juce::String restoreGuardLastProgramIdxTag;

private:
    // A child is a value element when it holds exactly one attribute, "value", and no child
    // elements, or no attribute and exactly one child element.
    static bool isValueElement (const juce::XmlElement& element);

    juce::XmlElement& getOrCreateSection (const juce::String& tag);

    std::unique_ptr<juce::XmlElement> root;

    JUCE_DECLARE_NON_COPYABLE (PluginState)
};
