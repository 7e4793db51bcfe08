/*
 * Pins the preset menu's order from three sides: hand-picked pairs, properties checked over
 * generated names, and the category list built from a few entries. Names are paths in which
 * backslashes part the categories from the preset name at the end. The comparators
 * presetMenuEntryLess and categoryLess go through the same property checks, because std::sort has
 * undefined behaviour with a comparator that is not a strict weak ordering.
 */
#include "presets/gui/PresetMenuOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace presetmenu;

TEST (PresetMenuOrder, DocumentedOrderOfUserEntries)
{
    struct Case
    {
        const char* a;
        const char* b;
    };

    // a comes strictly before b.
    const Case cases[] = {
        // clang-format off
        { "A\\y", "z" },                 // categorised before uncategorised
        { "a2", "a10" },                 // natural order without category
        { "A\\x 2", "A\\x 10" },         // same category: natural order of the names
        { "A\\Sub\\w", "A\\y" },         // sub-category before its parent's presets
        // clang-format on
        { "A\\B\\C\\x", "A\\B\\y" },
        { "A\\Sub\\w", "B\\x" }, // otherwise natural order of categories
        { "Cat 2\\x", "Cat 10\\x" },
        { "drums\\x", "Drums\\y" }, // case is ignored
        { "Drums\\Kick\\x", "Drums\\y" },
        { "Drums\\y", "Drums 2\\z" },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (presetMenuEntryLess (c.a, c.b)) << c.a << " < " << c.b;
        EXPECT_FALSE (presetMenuEntryLess (c.b, c.a)) << c.b << " < " << c.a;
    }
}

// The third comparison does not follow from the first two passing: a comparator that judges each
// pair by a different rule can satisfy both and still put z before kick.
TEST (PresetMenuOrder, OnceCyclicNamesAreOrderedTransitively)
{
    const juce::String kick ("Drums\\Kick\\x"), y ("Drums\\y"), z ("Drums 2\\z");
    EXPECT_TRUE (presetMenuEntryLess (kick, y));
    EXPECT_TRUE (presetMenuEntryLess (y, z));
    EXPECT_TRUE (presetMenuEntryLess (kick, z));
}

TEST (PresetMenuOrder, BothOrdersAreStrictWeakOrderingsOverRandomNames)
{
    // The fixed seed yields the same 300 names on every run, so a failing triple can be
    // reproduced.
    std::mt19937 random (17);
    const juce::StringArray parts { "a", "A", "b", "Drums", "drums", "Drums 2", "x1", "x01", "x10", "x 2", "Kick", "" };
    const auto pick = [&] { return parts[(int) (random() % (unsigned) parts.size())]; };

    std::vector<juce::String> names;

    for (int i = 0; i < 300; ++i)
    {
        juce::String name = pick();

        // Depth runs from 0 to 3, so a name has one to four parts; depth 2 gives, say,
        // "a\\Kick\\x1".
        for (auto depth = random() % 4; depth > 0; --depth)
            name << "\\" << pick();

        names.push_back (name.isEmpty() ? "n" : name);
    }

    for (const auto& less : { presetMenuEntryLess, categoryLess })
    {
        const auto equivalent = [&] (const auto& a, const auto& b) { return ! less (a, b) && ! less (b, a); };

        // The strides thin out the triples: 60 * 100 * 43 = 258,000 for each comparator instead of
        // 300^3 = 27 million.
        for (size_t i = 0; i < 60; ++i)
        {
            const auto& a = names[i];
            EXPECT_FALSE (less (a, a)) << a;

            for (size_t j = 0; j < names.size(); j += 3)
            {
                const auto& b = names[j];
                EXPECT_FALSE (less (a, b) && less (b, a)) << a << " | " << b;

                for (size_t k = 1; k < names.size(); k += 7)
                {
                    const auto& c = names[k];

                    if (less (a, b) && less (b, c))
                    {
                        ASSERT_TRUE (less (a, c)) << a << " | " << b << " | " << c;
                    }

                    if (equivalent (a, b) && equivalent (b, c))
                    {
                        ASSERT_TRUE (equivalent (a, c)) << a << " | " << b << " | " << c;
                    }
                }
            }
        }

        auto sorted = names;
        std::sort (sorted.begin(), sorted.end(), less);
        EXPECT_TRUE (std::is_sorted (sorted.begin(), sorted.end(), less));
    }
}

TEST (PresetMenuOrder, CategoriesGetTheirParentsAndSubCategoriesComeFirst)
{
    const std::vector<Entry> entries { { 1, "A\\Sub\\Deep\\w" }, { 2, "B\\x" }, { 3, "z" }, { 4, "A\\y" } };

    // Unsorted, the entries' own categories come in entry order, and "A\\Sub", which no entry
    // names directly, follows at the end. Entry 3 has no category and adds nothing.
    EXPECT_EQ (collectCategories (entries, false), (juce::StringArray { "A\\Sub\\Deep", "B", "A", "A\\Sub" }));
    EXPECT_EQ (collectCategories (entries, true), (juce::StringArray { "A\\Sub\\Deep", "A\\Sub", "A", "B" }));
    EXPECT_TRUE (collectCategories ({ { 1, "plain" } }, true).isEmpty());
}
