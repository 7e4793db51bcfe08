/*
 * Splits preset names into category path and leaf, and defines the order in which the combo box
 * lists them. The sorting puts sub-categories before their parents, because the menu is built from
 * the innermost level outwards.
 */
#include "presets/gui/PresetMenuOrder.h"

#include "foundation/Constants.h"

#include <algorithm>

namespace presetmenu
{
namespace
{
juce::StringArray componentsOf (const juce::String& category)
{
    juce::StringArray parts;
    // Lower case makes the category order ignore case. No quote characters are given, so quotes in
    // a name do not hold parts together.
    parts.addTokens (category.toLowerCase(), presetBarCategorySeparator, {});
    return parts;
}

// Natural order, with plain code-point order deciding between names it finds equal ("01" and "1"),
// so that only identical strings are equivalent.
int compareNaturally (const juce::String& a, const juce::String& b)
{
    if (const auto natural = a.compareNatural (b); natural != 0)
        return natural;

    return a.compare (b);
}
} // namespace

juce::String categoryOf (const juce::String& name)
{
    // Cuts at the last separator: "Lead\Soft\Air" gives "Lead\Soft".
    return name.contains (presetBarCategorySeparator) ? name.upToLastOccurrenceOf (presetBarCategorySeparator, false, false)
                                                      : juce::String();
}

juce::String leafOf (const juce::String& name)
{
    // A name without a separator comes back whole.
    return name.fromLastOccurrenceOf (presetBarCategorySeparator, false, false);
}

juce::String parentOf (const juce::String& category)
{
    // Empty for a top-level category, which ends the parent loop in collectCategories().
    return categoryOf (category);
}

bool isSubCategoryOf (const juce::String& path, const juce::String& category)
{
    // The added separator keeps "Bass2" from counting as part of "Bass".
    return path.startsWith (category + presetBarCategorySeparator);
}

// Compares level by level: "Arp", "Bass\Sub", "Bass" is sorted.
bool categoryLess (const juce::String& a, const juce::String& b)
{
    const auto partsA = componentsOf (a);
    const auto partsB = componentsOf (b);
    const auto common = std::min (partsA.size(), partsB.size());

    for (int i = 0; i < common; ++i)
        if (const auto c = compareNaturally (partsA[i], partsB[i]); c != 0)
            return c < 0;

    // One path continues the other: the deeper one (the sub-category) comes first.
    return partsA.size() > partsB.size();
}

bool presetMenuEntryLess (const juce::String& a, const juce::String& b)
{
    const auto categoryA = categoryOf (a);
    const auto categoryB = categoryOf (b);

    // Presets with a category come before those without.
    if (categoryA.isEmpty() != categoryB.isEmpty())
        return categoryB.isEmpty();

    if (categoryLess (categoryA, categoryB))
        return true;

    if (categoryLess (categoryB, categoryA))
        return false;

    return compareNaturally (a.toLowerCase(), b.toLowerCase()) < 0;
}

juce::StringArray collectCategories (const std::vector<Entry>& entries, bool reorder)
{
    juce::StringArray categories;

    // Duplicates are dropped case-sensitively, so "Pads" and "pads" remain separate.
    for (const auto& entry : entries)
        if (const auto category = categoryOf (entry.second); category.isNotEmpty())
            categories.addIfNotAlreadyThere (category);

    // Gathered separately, since adding to categories would disturb the loop over it. A lone
    // "Synth\Pads\Warm" yields "Synth\Pads", then "Synth".
    juce::StringArray collected;

    for (const auto& category : categories)
        for (auto parent = parentOf (category); parent.isNotEmpty(); parent = parentOf (parent))
            if (! categories.contains (parent) && ! collected.contains (parent))
                collected.add (parent);

    categories.addArray (collected);

    if (reorder)
        std::sort (categories.begin(), categories.end(), categoryLess);

    return categories;
}
} // namespace presetmenu
