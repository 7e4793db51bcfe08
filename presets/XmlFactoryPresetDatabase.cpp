/*
 * Gathers presets from XML documents into one sorted list and hands a chosen entry to a target as
 * a state block. The constructor runs the whole pipeline: the bank first, then each pack file that
 * can be read and parsed, and one sort at the end. List entries point into the parsed documents,
 * which the object keeps for its own lifetime. Positions here count from 0.
 */
#include "presets/XmlFactoryPresetDatabase.h"

#include "foundation/TextFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

const juce::String XmlFactoryPresetDatabase::packFilePattern { "*.hvmPresetPack" };

XmlFactoryPresetDatabase::XmlFactoryPresetDatabase (std::unique_ptr<juce::XmlElement> bank, const juce::Array<juce::File>& packFolders)
    : factoryBank (std::move (bank))
{
    if (factoryBank != nullptr)
        addDocument (*factoryBank);

    for (const auto& folder : packFolders)
    {
        // Just the folder's own files are looked at, not its sub-folders. A file that cannot be
        // read or parsed is skipped without affecting the others.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, packFilePattern))
        {
            juce::String text;
            if (! loadTextFile (file, text))
                continue;

            if (auto document = parseXmlText (text))
            {
                addDocument (*document);
                // The entries just added hold raw pointers into this document, so it has to be
                // kept. Moving the unique_ptr does not move the element, and the pointers stay
                // valid.
                packDocuments.push_back (std::move (document));
            }
        }
    }

    sortPresets();
}

XmlFactoryPresetDatabase::~XmlFactoryPresetDatabase() = default;

const juce::XmlElement* XmlFactoryPresetDatabase::getOnlyChildElement (const juce::XmlElement& element)
{
    const juce::XmlElement* only = nullptr;

    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            continue;

        // A second element makes the choice ambiguous, so the result is null, just as for no
        // element at all.
        if (only != nullptr)
            return nullptr;

        only = child;
    }

    return only;
}

std::unique_ptr<juce::XmlElement> XmlFactoryPresetDatabase::parseXmlText (const juce::String& text)
{
    // The check comes before the parser sees the text. Callers get null both for refused text and
    // for text that does not parse.
    if (! isSafeXmlText (text))
        return {};

    // A document made from a string has no input source, so SYSTEM references resolve to nothing.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

int XmlFactoryPresetDatabase::getNumPresets() const
{
    return (int) presets.size();
}

juce::String XmlFactoryPresetDatabase::getPresetName (int position) const
{
    if (position < 0 || position >= getNumPresets())
        return {};

    return presets[(size_t) position].name;
}

bool XmlFactoryPresetDatabase::loadPreset (int position, PresetBackend::PresetTarget& target) const
{
    if (position < 0 || position >= getNumPresets())
        return false;

    juce::MemoryBlock block;
    // The block is built anew from the stored element on each load, so the target gets its own
    // bytes and the shared document stays unchanged.
    writeXmlChunk (*presets[(size_t) position].state, block);
    target.setPresetState (block.getData(), (int) block.getSize());
    return true;
}

void XmlFactoryPresetDatabase::addDocument (const juce::XmlElement& root)
{
    // Entries are collected aside and appended after the loop, so the early return leaves the list
    // as it was. With two good presets followed by an element without a name, nothing is added.
    std::vector<Preset> collected;

    for (auto* child : root.getChildIterator())
    {
        if (child->isTextElement())
            continue;

        const auto* state = getOnlyChildElement (*child);

        if (! child->hasTagName ("Preset") || ! child->hasAttribute ("name") || state == nullptr)
            return;

        const auto name = child->getStringAttribute ("name");
        // Without a nameForSorting attribute the preset sorts by its visible name.
        collected.push_back ({ state, name, child->getStringAttribute ("nameForSorting", name) });
    }

    presets.insert (presets.end(), collected.begin(), collected.end());
}

void XmlFactoryPresetDatabase::sortPresets()
{
    // Keys beginning with "__" first; code-point order within each group.
    const auto byKey = [] (const Preset& a, const Preset& b) { return a.nameForSorting.compare (b.nameForSorting) < 0; };
    const auto marked = [] (const Preset& p) { return p.nameForSorting.startsWith ("__"); };

    // Partitioning is needed because "_" lies between the capital and the small letters in
    // code-point order. The keys "b", "A" and "__z" become "__z", "A", "b"; a plain sort would put
    // "__z" after "A". The order among equal keys is not fixed.
    const auto firstUnmarked = std::partition (presets.begin(), presets.end(), marked);
    std::sort (presets.begin(), firstUnmarked, byKey);
    std::sort (firstUnmarked, presets.end(), byKey);
}
