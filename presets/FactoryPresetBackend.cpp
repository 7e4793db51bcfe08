/*
 * Presents the factory and user preset databases as one numbered list and keeps the current preset
 * in step with it. Numbers start at 1 while both databases count from 0, so an operation checks
 * the number, turns it into a position and calls the matching database. Renaming, saving,
 * overwriting and deleting notify listeners only once the database has reported success. States
 * are captured from source when a preset is stored and go to target when one is loaded.
 */
#include "presets/FactoryPresetBackend.h"

#include "foundation/Constants.h"

ReadOnlyFactoryPresetBackend::ReadOnlyFactoryPresetBackend (Database& factoryDatabase, PresetTarget& presetTarget)
    : factoryPresets (factoryDatabase), target (presetTarget)
{
}

int ReadOnlyFactoryPresetBackend::getNumPresets() const
{
    return factoryPresets.getNumPresets();
}

juce::String ReadOnlyFactoryPresetBackend::getPresetName (int number) const
{
    return factoryPresets.getPresetName (number - 1);
}

bool ReadOnlyFactoryPresetBackend::loadPreset (int number)
{
    if (number < 1 || number > factoryPresets.getNumPresets())
        return false;

    if (! factoryPresets.loadPreset (number - 1, target))
        return false;

    // Reached only after a successful load, so a failed one leaves the current preset's name,
    // number and flag as they were.
    setCurrentPreset (getPresetName (number), number, false);
    return true;
}

//==============================================================================
FactoryPresetBackend::FactoryPresetBackend (Database& factoryDatabase, UserDatabase& userDatabase, PresetTarget& presetTarget,
                                            PresetSource& presetSource)
    : ReadOnlyFactoryPresetBackend (factoryDatabase, presetTarget), userPresets (userDatabase), source (presetSource)
{
}

int FactoryPresetBackend::getNumPresets() const
{
    return factoryPresets.getNumPresets() + userPresets.getNumPresets();
}

bool FactoryPresetBackend::isUserPreset (int number) const
{
    return number > factoryPresets.getNumPresets() && number <= getNumPresets();
}

juce::String FactoryPresetBackend::getPresetName (int number) const
{
    const auto numFactory = factoryPresets.getNumPresets();

    if (number >= 1 && number <= numFactory)
        return factoryPresets.getPresetName (number - 1);

    // With 10 factory presets, number 12 is user position 12 - 1 - 10 = 1. Numbers beyond the last
    // user preset are passed on as well, so the user database decides what name they give.
    if (number > numFactory)
        return userPresets.getPresetName (number - 1 - numFactory);

    return {};
}

bool FactoryPresetBackend::loadPreset (int number)
{
    const auto numFactory = factoryPresets.getNumPresets();

    if (number < 1 || number > numFactory + userPresets.getNumPresets())
        return false;

    const auto loaded = number <= numFactory ? factoryPresets.loadPreset (number - 1, target)
                                             : userPresets.loadPreset (number - 1 - numFactory, target);

    if (loaded)
        setCurrentPreset (getPresetName (number), number, false);

    return loaded;
}

bool FactoryPresetBackend::renamePreset (int number, const juce::String& newName)
{
    // Cleaned before the comparison, so that a spelling with extra outer blanks cannot slip past
    // the check against factory names.
    const auto cleaned = cleanPresetName (newName);

    if (isFactoryPresetName (cleaned) || ! isUserPreset (number) || ! stillNamesCurrentPreset (number))
        return false;

    if (! userPresets.renamePreset (number - 1 - factoryPresets.getNumPresets(), cleaned))
        return false;

    // The name is read back from the database, and a rename leaves the modified flag as it was.
    if (number == currentPresetIndex.get())
        setCurrentPreset (getPresetName (number), number, currentPresetModified.get());

    notifyPresetListChanged();
    return true;
}

// Returns the number of the stored preset, -1 if the name belongs to a factory preset, or 0 if
// capturing or storing failed. A newly added preset does not become the current one.
int FactoryPresetBackend::saveAs (const juce::String& name, bool overwriteIfExists)
{
    const auto cleaned = cleanPresetName (name);

    if (isFactoryPresetName (cleaned))
        return -1;

    juce::MemoryBlock state;

    // Captured before the user database is changed, so that a failure here leaves the stored
    // presets alone.
    if (! userPresets.captureState (state, source))
        return 0;

    const auto numFactory = factoryPresets.getNumPresets();

    if (overwriteIfExists)
    {
        const auto position = userPresets.indexOf (cleaned);

        if (position >= 0)
        {
            if (! userPresets.overwritePreset (position, state, cleaned))
                return 0;

            // Back from position to number: with 10 factory presets, position 2 becomes 2 + 10 + 1
            // = 13.
            const auto result = position + numFactory + 1;

            if (result == currentPresetIndex.get())
                setCurrentPreset (getPresetName (result), result, currentPresetModified.get());

            notifyPresetListChanged();
            return result;
        }
    }

    const auto position = userPresets.addPreset (state, cleaned);

    if (position < 0)
        return 0;

    notifyPresetListChanged();
    return position + numFactory + 1;
}

bool FactoryPresetBackend::overwritePreset (int number, const juce::String& name)
{
    const auto cleaned = cleanPresetName (name);

    if (isFactoryPresetName (cleaned) || ! isUserPreset (number) || ! stillNamesCurrentPreset (number))
        return false;

    juce::MemoryBlock state;

    if (! userPresets.captureState (state, source))
        return false;

    if (! userPresets.overwritePreset (number - 1 - factoryPresets.getNumPresets(), state, cleaned))
        return false;

    // The preset now holds the state just captured, so it counts as unmodified.
    if (number == currentPresetIndex.get())
        setCurrentPreset (getPresetName (number), number, false);

    notifyPresetListChanged();
    return true;
}

bool FactoryPresetBackend::deletePreset (int number)
{
    if (! isUserPreset (number) || ! stillNamesCurrentPreset (number))
        return false;

    // Read before the removal, since afterwards the number may belong to another preset or to
    // none.
    const auto name = getPresetName (number);

    if (! userPresets.removePreset (number - 1 - factoryPresets.getNumPresets()))
        return false;

    // The current preset keeps its name but gets number 0, which no preset has, and counts as
    // modified.
    if (number == currentPresetIndex.get())
        setCurrentPreset (name, 0, true);

    notifyPresetListChanged();
    return true;
}

void FactoryPresetBackend::reloadUserPresets()
{
    // Reloading can renumber the user presets, so the current one is noted first and looked up by
    // name afterwards. If it was number 12 behind 10 factory presets and is now at user position
    // 0, it becomes number 11 and keeps its flag. Factory numbers do not move and need no search.
    const auto noted = getCurrentPreset();

    userPresets.reload();

    const auto numFactory = factoryPresets.getNumPresets();

    if (noted.index > numFactory)
    {
        int found = 0;

        for (int number = numFactory + 1; number <= getNumPresets(); ++number)
        {
            if (getPresetName (number) == noted.name)
            {
                found = number;
                break;
            }
        }

        if (found > 0)
            setCurrentPreset (noted.name, found, noted.modified);
        else
            setCurrentPreset (noted.name, 0, true);
    }

    notifyPresetListChanged();
}

bool FactoryPresetBackend::isFactoryPresetName (const juce::String& cleanedName) const
{
    for (int position = 0; position < factoryPresets.getNumPresets(); ++position)
        if (factoryPresets.getPresetName (position) == cleanedName)
            return true;

    return false;
}

bool FactoryPresetBackend::stillNamesCurrentPreset (int number) const
{
    const auto current = getCurrentPreset();
    return number != current.index || getPresetName (number) == current.name;
}

juce::String FactoryPresetBackend::cleanPresetName (const juce::String& name)
{
    const auto& separator = presetCategorySeparator;

    auto cleaned = name.trim();

    // Both separators of the platform ("/" is one on every platform we build for).
    cleaned = cleaned.replace (juce::File::getSeparatorString(), separator).replace ("/", separator);

    // Blanks go before repeated separators are merged: two separators with a blank between them
    // become neighbours only here.
    cleaned = cleaned.replace (" " + separator, separator, true).replace (separator + " ", separator, true);

    // One pass is not enough for longer runs: three separators become two, then one.
    while (cleaned.contains (separator + separator))
        cleaned = cleaned.replace (separator + separator, separator);

    cleaned = juce::File::createLegalPathName (cleaned);

    // Done after the illegal characters are gone, because removing one at the front can bring a
    // separator to the start.
    while (cleaned.startsWith (separator))
        cleaned = cleaned.substring (separator.length());

    if (cleaned.isEmpty() || cleaned.endsWith (separator))
        return {};

    return cleaned;
}
