#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

// How the preset bar orders and groups preset names ("Category\Sub\Leaf") into nested menus.
namespace presetmenu
{
using Entry = std::pair<int, juce::String>; // preset number, full name

juce::String categoryOf (const juce::String& name); // empty without a separator
juce::String leafOf (const juce::String& name);
juce::String parentOf (const juce::String& category); // empty for a top-level category
bool isSubCategoryOf (const juce::String& path, const juce::String& category);

// Category paths compared component by component in natural, case-blind order; a sub-category
// comes before its parent, so every category's tree stays together. A strict weak ordering.
bool categoryLess (const juce::String& a, const juce::String& b);

// Names with a category first, ordered by categoryLess, then by the natural order of the names;
// names without a category last, in natural order. A strict weak ordering.
bool presetMenuEntryLess (const juce::String& a, const juce::String& b);

// The categories of the entries in the order met, followed by the parents that hold no preset
// themselves; with reorder the list is sorted so that each sub-category precedes its parent.
juce::StringArray collectCategories (const std::vector<Entry>& entries, bool reorder);
} // namespace presetmenu
