/*
 * Keeps the plug-in state as an XML tree with a parameters section and two sections of named
 * values, persistent and discardable. A loaded document replaces the tree only after its version
 * and its value sections pass the checks; until then the old tree stays. Setters create sections
 * on demand and keep a tag in one value section at a time, which lets lookups search both without
 * being told where a value lives.
 */
#include "processor/PluginState.h"

#include "foundation/NumberText.h"

// These strings are the saved format: changing one stops existing states from being recognised or
// their values from being found.
const juce::String PluginState::rootTag { "PluginStateXml" };
const juce::String PluginState::parametersTag { "parameters" };
const juce::String PluginState::persistentTag { "persistent" };
const juce::String PluginState::discardableTag { "discardable" };
const juce::String PluginState::versionTag { "version" };
const juce::String PluginState::lastPresetNameTag { "lastPresetName" };
const juce::String PluginState::lastPresetChangedTag { "lastPresetChanged" };
const juce::String PluginState::restoreGuardLastProgramIdxTag { "restoreGuardLastProgramIdx" };

PluginState::PluginState()
{
    resetRoot();
}

// The version written here has to be the one setFromXml accepts, or saved documents would be
// refused on loading.
void PluginState::resetRoot()
{
    root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("verMaj", 1);
    root->setAttribute ("verMin", 0);
}

// Takes ownership of the document. On any status other than accepted it is destroyed and the
// current tree stays as it was.
int PluginState::setFromXml (std::unique_ptr<juce::XmlElement> xml)
{
    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return unknownDocument;

    // A missing attribute falls back to -1 and is caught by the check below.
    const auto major = readIntAttribute (*xml, "verMaj", -1);
    const auto minor = readIntAttribute (*xml, "verMin", -1);

    if (major < 0 || minor < 0)
        return badVersionAttributes;

    if (major != 1 || minor != 0)
        return unknownDocument;

    const auto* persistentSection = xml->getChildByName (persistentTag);
    const auto* discardableSection = xml->getChildByName (discardableTag);

    // Both value sections are optional; only those present are checked.
    if (persistentSection != nullptr)
        if (const auto status = checkSection (*persistentSection); status != accepted)
            return status;

    if (discardableSection != nullptr)
        if (const auto status = checkSection (*discardableSection); status != accepted)
            return status;

    // A tag found in both sections would be ambiguous, as findValueElement returns the persistent
    // one and would hide the other.
    if (persistentSection != nullptr && discardableSection != nullptr)
        for (const auto* a : persistentSection->getChildIterator())
            for (const auto* b : discardableSection->getChildIterator())
                if (a->getTagName() == b->getTagName())
                    return tagInBothSections;

    root = std::move (xml);
    return accepted;
}

// Accepts two shapes: a lone "value" attribute without children, or no attributes and exactly one
// child. Loose text in a section is rejected.
bool PluginState::isValueElement (const juce::XmlElement& element)
{
    const auto numAttributes = element.getNumAttributes();
    const auto numChildren = element.getNumChildElements();

    if (element.isTextElement())
        return false;

    return (numAttributes == 1 && element.getAttributeName (0) == "value" && numChildren == 0)
           || (numAttributes == 0 && numChildren == 1);
}

int PluginState::checkSection (const juce::XmlElement& section)
{
    for (const auto* child : section.getChildIterator())
        if (! isValueElement (*child))
            return malformedSection;

    return accepted;
}

// Returns the first child of the parameters section, still owned by the tree, or null if there is
// none. The pointer dies with the next setParameterState or accepted setFromXml.
juce::XmlElement* PluginState::getParameterState() const
{
    if (auto* parameters = root->getChildByName (parametersTag))
        return parameters->getFirstChildElement();

    return nullptr;
}

// Takes ownership and replaces what was there; null leaves the section empty.
void PluginState::setParameterState (std::unique_ptr<juce::XmlElement> state)
{
    auto& parameters = getOrCreateSection (parametersTag);
    parameters.deleteAllChildElements();

    if (state != nullptr)
        parameters.addChildElement (state.release());
}

// The result belongs to the tree and stays valid until the value is set again or the tree is
// replaced.
juce::XmlElement* PluginState::findValueElement (const juce::String& tag) const
{
    if (auto* section = root->getChildByName (persistentTag))
        if (auto* element = section->getChildByName (tag))
            return element;

    if (auto* section = root->getChildByName (discardableTag))
        if (auto* element = section->getChildByName (tag))
            return element;

    return nullptr;
}

juce::XmlElement& PluginState::getOrCreateSection (const juce::String& tag)
{
    if (auto* section = root->getChildByName (tag))
        return *section;

    return *root->createNewChildElement (tag);
}

// Takes ownership of the element and ignores null. A section number other than persistent means
// discardable.
void PluginState::setValueElement (std::unique_ptr<juce::XmlElement> element, int section)
{
    if (element == nullptr)
        return;

    const auto& targetTag = section == persistent ? persistentTag : discardableTag;
    const auto& otherTag = section == persistent ? discardableTag : persistentTag;
    const auto tag = element->getTagName();

    auto& target = getOrCreateSection (targetTag);

    // Removes the tag from the other section as well, so a value that moves does not leave a stale
    // copy behind.
    if (auto* other = root->getChildByName (otherTag))
        if (auto* old = other->getChildByName (tag))
            other->removeChildElement (old, true);

    if (auto* old = target.getChildByName (tag))
        target.removeChildElement (old, true);

    target.addChildElement (element.release());
}

void PluginState::setIntValue (const juce::String& tag, const int& value, int section)
{
    auto element = std::make_unique<juce::XmlElement> (tag);
    element->setAttribute ("value", value);
    setValueElement (std::move (element), section);
}

void PluginState::setBoolValue (const juce::String& tag, const bool& value)
{
    auto element = std::make_unique<juce::XmlElement> (tag);
    element->setAttribute ("value", value ? "1" : "0");
    setValueElement (std::move (element), discardable);
}

// The default is for a missing element; one that lacks the "value" attribute gives an empty
// string.
juce::String PluginState::getStringValue (const juce::String& tag, const juce::String& defaultValue) const
{
    if (const auto* element = findValueElement (tag))
        return element->getStringAttribute ("value");

    return defaultValue;
}

bool PluginState::getBoolValue (const juce::String& tag) const
{
    if (const auto* element = findValueElement (tag))
        return element->getBoolAttribute ("value");

    return false;
}

// Gives -1 for a missing element, the same value the processor saves when no factory program is
// current.
int PluginState::getIntValue (const juce::String& tag) const
{
    if (const auto* element = findValueElement (tag))
        return readIntAttribute (*element, "value", -1);

    return -1;
}

juce::String PluginState::getLastPresetName() const
{
    return getStringValue (lastPresetNameTag, {});
}

void PluginState::setLastPresetName (const juce::String& name)
{
    auto element = std::make_unique<juce::XmlElement> (lastPresetNameTag);
    element->setAttribute ("value", name);
    setValueElement (std::move (element), discardable);
}

bool PluginState::getLastPresetChanged() const
{
    return getBoolValue (lastPresetChangedTag);
}

void PluginState::setLastPresetChanged (bool changed)
{
    setBoolValue (lastPresetChangedTag, changed);
}

// A deep copy, so the caller can change or keep it without touching this state.
std::unique_ptr<juce::XmlElement> PluginState::createXmlCopy() const
{
    return std::make_unique<juce::XmlElement> (*root);
}
