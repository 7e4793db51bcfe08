/*
 * Holds the factory bank to one content in three places: the text table, the committed XML file
 * and the data built into the program. The generator turns the table into XML that must equal both
 * of the others. Further tests parse the embedded text, compare its structure with bankTable, and
 * load each preset through the database into a target. The order of bankTable matters there,
 * because a database index is also used as an index into it. bankValues() supplies the written
 * texts by preset name and parameter ID for the tests on single values and on relations between
 * presets.
 */
#include "PresetTestSupport.h"

#include "FactoryBankGenerator.h"
#include "foundation/Constants.h"
#include "presets/XmlFactoryPresetDatabase.h"
#include "resources/FactoryPresetBank.h"

#include <gtest/gtest.h>

#include <map>

using namespace presettest;

namespace
{
// One expected preset. The count in values is 22 for a state with just the common IDs, 24 when the
// two low-frequency decay values are added, and 0 for the default preset, which has no state of
// its own.
struct BankEntry
{
    const char* name;
    int values; // 0: "DEFAULT_PRESET"
};

// The bank in its sorted order.
const BankEntry bankTable[] = {
    { "-- Default --", 0 },
    { "Studios\\Big Studio", 22 },
    { "Studios\\Big Studio Bright", 22 },
    { "Studios\\Big Studio Dark", 24 },
    { "Studios\\Small Studio", 24 },
    { "Studios\\Small Studio Bright", 22 },
    { "Studios\\Small Studio Dark", 24 },
    { "Halls\\Big Hall", 24 },
    { "Halls\\Big Hall Bright", 22 },
    { "Halls\\Big Hall Dark", 24 },
    { "Halls\\Hall Boomy", 24 },
    { "Halls\\Large Hall 24", 24 },
    { "Halls\\Large Hall 48", 24 },
    { "Rooms\\Medium Room", 22 },
    { "Rooms\\Medium Room Bright", 24 },
    { "Rooms\\Medium Room Dark", 24 },
    { "Rooms\\Piano Room", 24 },
    { "Rooms\\Small Room", 24 },
    { "Rooms\\Small Room Bright", 24 },
    { "Rooms\\Small Room Dark", 24 },
    { "Chambers\\Chamber", 22 },
    { "Chambers\\Chamber Boomy", 24 },
    { "Chambers\\Chamber Wide", 24 },
    { "Cathedrals\\Cathedral", 24 },
    { "Cathedrals\\Cathedral Dark", 24 },
    { "Plates\\Long Plate", 22 },
    { "Plates\\Medium Plate", 22 },
    { "Special\\Andromeda Galaxy", 22 },
    { "Special\\Bright Magellanic Cloud", 22 },
    { "Special\\Chorus Verb Warm", 22 },
    { "Special\\Distant Sparkles", 24 },
    { "Special\\Freeze Cold", 22 },
    { "Special\\Freeze Warm", 22 },
    { "Special\\Gentle Air", 24 },
    { "Special\\Guitar Chorus", 24 },
    { "Special\\In The Attic", 24 },
    { "Special\\Slow Glow", 24 },
    { "Special\\Steel Basin", 24 },
    { "Special\\Sweet Verb", 22 },
    { "Special\\Vox Male Big", 22 },
};

// Builds the key expected in nameForSorting from the category's position and the full name, so
// "Halls\Big Hall" gives "__1__Halls\Big Hall". The position puts Studios ahead of Halls, which
// the alphabet would not. In plain character order the default's key comes before "__0__", because
// after the common "__0" a further zero is lower than an underscore.
juce::String sortKeyOf (const juce::String& name)
{
    if (name == "-- Default --")
        return "__00000000__" + name;

    // The order of this list is the order of the categories in the bank. Positions run from 0 to
    // 6, one digit each, so text order equals number order; a position of 10 would sort ahead of
    // 2. A category that is not listed gives -1 and so a key that matches nothing in the bank.
    const juce::StringArray categories { "Studios", "Halls", "Rooms", "Chambers", "Cathedrals", "Plates", "Special" };
    return "__" + juce::String (categories.indexOf (name.upToFirstOccurrenceOf ("\\", false, false))) + "__" + name;
}

// The size is passed along, so the text does not depend on a terminating zero in the data.
juce::String embeddedBank()
{
    return juce::String::fromUTF8 (factoryPresetBankData, factoryPresetBankSize);
}

// Resolves a path inside the source tree, whose location is fixed when the test is built. The
// tests that use it need that tree to be present when they run.
juce::File sourceFile (const char* relativePath)
{
    return juce::File (QUENTA_SOURCE_DIR).getChildFile (relativePath);
}

// The 22 values every state holds; the 24-value ones add the two low-frequency decay values.
const juce::StringArray commonIds { "bellDampFreqInHz", "bellDampGainInDecibels", "bellDampQ", "bypass", "decay", "density", "diffusion",
                                    "earlyLateMix", "highDampFreqInHz", "highEQFreqInHz", "highEQGainInDecibels", "lowCutFreqInHz",
                                    "lowDampFreqInHz", "lowEQFreqInHz", "lowEQGainInDecibels", "mix", "movementAmt",
                                    "movementSpeedInHz", "size", "spatialBalanceFrontBack", "spatialBalanceLeftRight",
                                    "spatialBalanceUpDown" };

// The values of each preset's state by parameter ID, as the bank writes them.
std::map<juce::String, std::map<juce::String, juce::String>> bankValues()
{
    // Keyed by preset name, then by ID without its "param_" prefix, with the text exactly as
    // written. The default preset has no PluginStateXml child and so gets no entry: calling at()
    // with its name throws, and callers have to leave it out.
    std::map<juce::String, std::map<juce::String, juce::String>> result;
    const auto bank = juce::parseXML (embeddedBank());

    for (auto* preset : bank->getChildIterator())
        if (auto* state = preset->getChildByName ("PluginStateXml"))
            for (auto* param : state->getChildByName ("parameters")->getChildByName ("STATE")->getChildIterator())
                result[preset->getStringAttribute ("name")][param->getTagName().fromFirstOccurrenceOf ("param_", false, false)] =
                    param->getStringAttribute ("val");

    return result;
}
} // namespace

TEST (FactoryBank, TheEmbeddedBankIsTheGeneratedTable)
{
    const auto generated = FactoryBank::generateBankXml (sourceFile ("resources/FactoryPresetTable.txt").loadFileAsString().toStdString());
    ASSERT_TRUE (generated.ok) << generated.error;

    // Loaded as raw bytes, so the line endings take part in the comparison as they are on disk.
    juce::MemoryBlock committed;
    ASSERT_TRUE (sourceFile ("resources/FactoryPresets.xml").loadFileAsData (committed));

    EXPECT_EQ (committed.toString(), juce::String (generated.xml)) << "build quenta_regenerate_factory_bank after editing the table";
    // A separate check, because the file on disk can be up to date while the data built into the
    // program still comes from an earlier one.
    EXPECT_EQ (embeddedBank(), juce::String (generated.xml));
}

TEST (FactoryBank, TheGeneratorRefusesABrokenTableNamingTheLine)
{
    // The header names 24 columns, and the row of values below has 24 entries to match. Each
    // broken table in this test differs from that good pair in one respect.
    const std::string header = "columns size decay lfDecay lfXover diff dense early movAmt movHz lowDamp highDamp bellF bellG bellQ "
                               "lowG lowF highG highF lowCut front right up mix bypass\n";
    // The leading space separates the row from the quoted name put in front of it. The two dashes
    // stand under lfDecay and lfXover and mean that the preset has no such value. The replacements
    // below count characters in this string: 1 to 3 are the first "0.5", and 15 is the "1" under
    // dense.
    const std::string values = " 0.5 2 - - 0.5 1 0.5 0.2 1 20 3000 1000 0 0.7 -4 100 -4 1000 20 0 0 0 1 0\n";

    struct Case
    {
        std::string table;
        // The beginning of the expected message, not the whole of it.
        const char* error;
    };

    const Case cases[] = {
        { "\"Halls\\X\"" + values, "line 1:" },
        { "columns size decay\n", "line 1:" },
        { header + "\n\"Halls\\X\" 0.5 2\n", "line 3: 2 values" },
        { header + "\"Halls\\X\"" + std::string (values).replace (1, 3, "0,5"), "line 2: not a number: 0,5" },
        { header + "\"Halls\\X\"" + std::string (values).replace (15, 1, "2"), "line 2: column dense takes 0 or 1" },
        { header + "\"Hall\\X\"" + values, "line 2: unknown category Hall" },
        { header + "\"X\"" + values, "line 2: no category" },
    };

    for (const auto& c : cases)
    {
        const auto result = FactoryBank::generateBankXml (c.table);
        EXPECT_FALSE (result.ok) << c.table;
        // Searching backwards from position 0 can only match at the very start, so the result is 0
        // exactly when the message begins with the expected text.
        EXPECT_EQ (result.error.rfind (c.error, 0), 0u) << result.error;
    }

    const auto good = FactoryBank::generateBankXml (header + "\"Halls\\X\"" + values);
    ASSERT_TRUE (good.ok) << good.error;
    // The table says "2", but the bank writes a float with a decimal point.
    EXPECT_NE (good.xml.find ("<param_decay val=\"2.0\"/>"), std::string::npos);
    // One search covers both IDs, since lowFreqDecayCrossoverFreq begins with the same text. The
    // dashes must leave the parameters out altogether, not write them as zero.
    EXPECT_EQ (good.xml.find ("lowFreqDecay"), std::string::npos);
}

TEST (FactoryBank, ValuesAreWrittenAsTheFloatsTheyLoadAs)
{
    for (const auto value : { 0.0f, 20.0f, -0.25f, 0.692f, 1.683783173561096f, 2425.46533203125f, 22000.0f, 0.1f, -6.0f })
    {
        const auto text = FactoryBank::formatValue (value);
        // Compared without a tolerance: reading the text back must give the very same float.
        EXPECT_EQ (juce::String (text).getFloatValue(), value) << text;
        EXPECT_NE (text.find ('.'), std::string::npos) << text;
    }

    // The float nearest to 0.692 lies slightly below it, and the text shows that float to 16
    // significant digits. Whole numbers still get their ".0".
    EXPECT_EQ (FactoryBank::formatValue (0.692f), "0.6919999718666077");
    EXPECT_EQ (FactoryBank::formatValue (20.0f), "20.0");
}

TEST (FactoryBank, TheTextIsAsciiWithCrLfAndFourSpaceIndentation)
{
    const auto text = embeddedBank();

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" ?>\r\n<AggregatedPresets>\r\n"));
    EXPECT_TRUE (text.endsWith ("</AggregatedPresets>\r\n"));
    // The length counts characters and the size counts bytes. A character outside ASCII takes at
    // least two bytes in UTF-8 and would make the length the smaller one.
    EXPECT_EQ (text.length(), factoryPresetBankSize) << "ASCII only";

    // Splitting at the line feed alone leaves the carriage return at the end of each line, where
    // the loop looks for it.
    auto lines = juce::StringArray::fromTokens (text, "\n", {});
    // Passing false removes only strings that are really empty. A blank line survives as a lone
    // carriage return, which then counts as an indent of 1 and fails, so the bank may not contain
    // blank lines.
    lines.removeEmptyStrings (false);

    for (const auto& line : lines)
    {
        ASSERT_TRUE (line.endsWithChar ('\r')) << "a bare LF: " << line;
        // Only the start is trimmed, so the carriage return at the end is in both lengths and
        // cancels out.
        const auto indent = line.length() - line.trimStart().length();
        ASSERT_EQ (indent % 4, 0) << line;
    }
}

TEST (FactoryBank, EveryPresetHasItsKeyAndTheValuesItsSizeCalls)
{
    const auto bank = juce::parseXML (embeddedBank());
    ASSERT_NE (bank, nullptr);
    EXPECT_TRUE (bank->hasTagName ("AggregatedPresets"));
    ASSERT_EQ (bank->getNumChildElements(), 40);

    // Looked up by name, so this test says nothing about the order of the presets. The database
    // test compares the names index by index.
    std::map<juce::String, int> expected;

    for (const auto& entry : bankTable)
        expected[entry.name] = entry.values;

    for (auto* preset : bank->getChildIterator())
    {
        const auto name = preset->getStringAttribute ("name");
        SCOPED_TRACE (name);

        ASSERT_EQ (expected.count (name), 1u);
        EXPECT_TRUE (preset->hasTagName ("Preset"));
        EXPECT_EQ (preset->getStringAttribute ("nameForSorting"), sortKeyOf (name));
        ASSERT_EQ (preset->getNumChildElements(), 1);

        const auto* state = preset->getFirstChildElement();

        // The default preset is a bare marker element without parameters, so the checks on a state
        // do not apply to it.
        if (expected[name] == 0)
        {
            EXPECT_TRUE (state->hasTagName ("DEFAULT_PRESET"));
            EXPECT_EQ (state->getNumChildElements(), 0);
            continue;
        }

        ASSERT_TRUE (state->hasTagName ("PluginStateXml"));
        EXPECT_EQ (state->getStringAttribute ("verMaj"), "1");
        EXPECT_EQ (state->getStringAttribute ("verMin"), "0");
        ASSERT_EQ (state->getNumChildElements(), 1);

        const auto* parameters = state->getChildByName ("parameters");
        ASSERT_NE (parameters, nullptr);
        ASSERT_EQ (parameters->getNumChildElements(), 1);
        const auto* values = parameters->getChildByName ("STATE");
        ASSERT_NE (values, nullptr);
        EXPECT_EQ (values->getStringAttribute ("verMajor"), "1");
        EXPECT_EQ (values->getStringAttribute ("verMinor"), "0");

        // A copy, because the list is extended and sorted for each preset.
        auto ids = commonIds;

        if (expected[name] == 24)
            ids.addArray ({ "lowFreqDecay", "lowFreqDecayCrossoverFreq" });

        // The two additions were appended at the end. Sorting brings them to their place between
        // lowEQGainInDecibels and mix; without it every 24-value preset would fail the comparison
        // below.
        ids.sort (false);

        juce::StringArray found;

        for (auto* param : values->getChildIterator())
        {
            // "param_decay" becomes "decay". A tag without the prefix gives an empty string, which
            // no expected list contains, so it fails as well.
            found.add (param->getTagName().fromFirstOccurrenceOf ("param_", false, false));
            EXPECT_TRUE (param->hasAttribute ("val"));
        }

        // Alphabetical (code-point) order of parameter ID, as written.
        EXPECT_EQ (found, ids);
    }
}

TEST (FactoryBank, TheDatabaseListsTheFortyInOrderAndEachLoadsWithValuesInRange)
{
    XmlFactoryPresetDatabase database (XmlFactoryPresetDatabase::parseXmlText (embeddedBank()), {});
    ASSERT_EQ (database.getNumPresets(), 40);

    // The written texts are what the loaded parameter values are measured against.
    const auto written = bankValues();

    // The database counts from 0, so i serves both the database and bankTable.
    for (int i = 0; i < 40; ++i)
    {
        const juce::String name (bankTable[i].name);
        SCOPED_TRACE (name);
        ASSERT_EQ (database.getPresetName (i), name);

        // A fresh target for each preset, so that the load count, the report and the parameter
        // values cannot carry over from the one before.
        BundleTarget target;
        ASSERT_TRUE (database.loadPreset (i, target));
        ASSERT_EQ (target.loads, 1);

        // Nothing clipped, nothing refused: only the parameters a state leaves out are reported
        // (the state reader fills those in from the defaults).
        juce::StringArray missing;

        for (int e = 0; e < target.report.getNumEntries(); ++e)
        {
            const auto entry = target.report.getEntry (e);
            // Any other kind of entry, such as one for a value out of range, fails here.
            EXPECT_EQ (entry.kind, (int) ppf::WarningsAndErrors::valueMissing) << entry.parameterID << ": " << entry.message;
            missing.add (entry.parameterID);
        }

        // Sorted so that the order in which the parameters were reported does not matter.
        missing.sort (false);

        // No state in the bank holds analyzerMode or wetLevel, so both are missing from each of
        // them. A 22-value state also lacks the two low-frequency decay values, which makes four.
        // The default preset must report nothing at all.
        if (bankTable[i].values == 0)
            EXPECT_TRUE (missing.isEmpty());
        else if (bankTable[i].values == 22)
            EXPECT_EQ (missing, juce::StringArray ({ "analyzerMode", "lowFreqDecay", "lowFreqDecayCrossoverFreq", "wetLevel" }));
        else
            EXPECT_EQ (missing, juce::StringArray ({ "analyzerMode", "wetLevel" }));

        // bankValues() has no entry for the default preset, and at() below would throw.
        if (bankTable[i].values == 0)
            continue;

        // The tolerance grows with the value but never falls below 0.000002: a frequency of
        // 2425.465 may be off by about 0.005, a mix of 0.5 by 0.000002.
        for (const auto& [id, text] : written.at (name))
        {
            if (id == "density" || id == "bypass")
                EXPECT_EQ (target.boolValue (id), text == "true") << id;
            else // host parameters hold normalised values: a rounding step away at most
                EXPECT_NEAR (target.floatValue (id), text.getFloatValue(), 2.0e-6f * juce::jmax (1.0f, std::abs (text.getFloatValue()))) << id;
        }

        // Checked apart from the comparison with the text, because a state whose own text said
        // "true" would pass that one.
        EXPECT_FALSE (target.boolValue (ParameterIDs::bypass));
    }
}

TEST (FactoryBank, TheTwoPresetsGivenInFullHoldTheirValues)
{
    const auto written = bankValues();

    const std::map<juce::String, std::map<juce::String, const char*>> given {
        { "Studios\\Big Studio Bright",
          { { "bellDampFreqInHz", "2425.46533203125" }, { "bellDampGainInDecibels", "-2.769230842590332" }, { "bellDampQ", "0.699999988079071" }, { "bypass", "false" }, { "decay", "1.683783173561096" }, { "density", "true" }, { "diffusion", "0.671999990940094" }, { "earlyLateMix", "0.5" }, { "highDampFreqInHz", "6676.734375" }, { "highEQFreqInHz", "1027.735473632813" }, { "highEQGainInDecibels", "2.769229888916016" }, { "lowCutFreqInHz", "20.0" }, { "lowDampFreqInHz", "25.75104522705078" }, { "lowEQFreqInHz", "116.7419891357422" }, { "lowEQGainInDecibels", "-0.25" }, { "mix", "0.5" }, { "movementAmt", "0.215999960899353" }, { "movementSpeedInHz", "0.9999998211860657" }, { "size", "0.6920000314712524" }, { "spatialBalanceFrontBack", "0.0" }, { "spatialBalanceLeftRight", "0.0" }, { "spatialBalanceUpDown", "0.0" } } },
        { "Halls\\Big Hall",
          { { "bellDampFreqInHz", "4616.09326171875" }, { "bellDampGainInDecibels", "-0.3076934814453125" }, { "bellDampQ", "1.500000238418579" }, { "bypass", "false" }, { "decay", "3.44669508934021" }, { "density", "true" }, { "diffusion", "0.8960000276565552" }, { "earlyLateMix", "0.5" }, { "highDampFreqInHz", "3713.16796875" }, { "highEQFreqInHz", "1123.17626953125" }, { "highEQGainInDecibels", "-0.5538463592529297" }, { "lowCutFreqInHz", "20.0" }, { "lowDampFreqInHz", "20.0" }, { "lowEQFreqInHz", "125.6443405151367" }, { "lowEQGainInDecibels", "-2.769230842590332" }, { "lowFreqDecay", "1.00000011920929" }, { "lowFreqDecayCrossoverFreq", "100.0" }, { "mix", "1.0" }, { "movementAmt", "0.1279999613761902" }, { "movementSpeedInHz", "0.9999998211860657" }, { "size", "0.5239999890327454" }, { "spatialBalanceFrontBack", "0.0" }, { "spatialBalanceLeftRight", "0.0" }, { "spatialBalanceUpDown", "0.0" } } },
    };

    for (const auto& [name, values] : given)
    {
        // Equal sizes together with a lookup of every given ID prove that both sets of IDs are the
        // same. An extra parameter fails here, and a missing one makes at() throw.
        ASSERT_EQ (written.at (name).size(), values.size()) << name;

        for (const auto& [id, text] : values)
        {
            const auto& actual = written.at (name).at (id);

            // Flags are compared as text. Numbers go through float on both sides, so only a
            // difference that survives loading counts.
            if (id == "density" || id == "bypass")
                EXPECT_EQ (actual, text) << name << " " << id;
            else
                EXPECT_EQ (actual.getFloatValue(), juce::String (text).getFloatValue()) << name << " " << id;
        }
    }
}

// What the names promise, in the settings themselves; the rendered impulse responses are checked
// where the whole engine is built.
TEST (FactoryBank, TheSettingsKeepWhatTheNamesPromise)
{
    const auto written = bankValues();

    // Reads a setting as a number: "true" becomes 1, "false" parses as 0, and an ID that the state
    // does not hold gives the fallback. An unknown preset name throws.
    const auto value = [&] (const juce::String& name, const juce::String& id, float fallback = 0.0f) {
        const auto& values = written.at (name);
        const auto found = values.find (id);
        return found == values.end() ? fallback : (found->second == "true" ? 1.0f : found->second.getFloatValue());
    };

    const auto decay = [&] (const char* name) { return value (name, "decay"); };
    // A state without lowFreqDecay counts as 1, so presets with 22 and with 24 values can be
    // compared with each other.
    const auto lowDecay = [&] (const char* name) { return value (name, "lowFreqDecay", 1.0f); };

    // Adds the separator to the category so that only whole category names match. At least one
    // preset has to match: without one this returns the starting value 0, and shortestOf returns
    // its 100.
    const auto longestOf = [&] (const juce::String& category) {
        float longest = 0.0f;
        for (const auto& [name, values] : written)
            if (name.startsWith (category + "\\"))
                longest = juce::jmax (longest, value (name, "decay"));
        return longest;
    };

    const auto shortestOf = [&] (const juce::String& category) {
        float shortest = 100.0f;
        for (const auto& [name, values] : written)
            if (name.startsWith (category + "\\"))
                shortest = juce::jmin (shortest, value (name, "decay"));
        return shortest;
    };

    // The ranges may not overlap: every chamber decays longer than the longest studio or room,
    // every hall longer than the longest chamber, and every cathedral longer than the longest
    // hall. Plates and Special have no place in this order.
    EXPECT_LT (juce::jmax (longestOf ("Studios"), longestOf ("Rooms")), shortestOf ("Chambers"));
    EXPECT_LT (longestOf ("Chambers"), shortestOf ("Halls"));
    EXPECT_LT (longestOf ("Halls"), shortestOf ("Cathedrals"));
    EXPECT_LT (longestOf ("Studios"), 2.0f);
    EXPECT_LT (longestOf ("Rooms"), 1.5f);

    for (const auto* name : { "Special\\Freeze Cold", "Special\\Freeze Warm" })
        EXPECT_GE (decay (name), 29.0f) << name;

    // Variant against base: the high damping and the high shelf open up or close down.
    const std::pair<const char*, const char*> bright[] = { { "Studios\\Big Studio Bright", "Studios\\Big Studio" },
                                                           { "Studios\\Small Studio Bright", "Studios\\Small Studio" },
                                                           { "Halls\\Big Hall Bright", "Halls\\Big Hall" },
                                                           { "Rooms\\Medium Room Bright", "Rooms\\Medium Room" },
                                                           { "Rooms\\Small Room Bright", "Rooms\\Small Room" } };
    const std::pair<const char*, const char*> dark[] = { { "Studios\\Big Studio Dark", "Studios\\Big Studio" },
                                                         { "Studios\\Small Studio Dark", "Studios\\Small Studio" },
                                                         { "Halls\\Big Hall Dark", "Halls\\Big Hall" },
                                                         { "Rooms\\Medium Room Dark", "Rooms\\Medium Room" },
                                                         { "Rooms\\Small Room Dark", "Rooms\\Small Room" },
                                                         { "Cathedrals\\Cathedral Dark", "Cathedrals\\Cathedral" } };

    // For Big Hall, with a high damping of 3713.17 Hz and a high shelf of -0.55 dB, the bright
    // variant must lie above 4827 Hz and above 1.45 dB. The low decay may be equal, as it is when
    // neither state holds one.
    for (const auto& [variant, base] : bright)
    {
        EXPECT_GT (value (variant, "highDampFreqInHz"), 1.3f * value (base, "highDampFreqInHz")) << variant;
        EXPECT_GT (value (variant, "highEQGainInDecibels"), value (base, "highEQGainInDecibels") + 2.0f) << variant;
        EXPECT_LE (lowDecay (variant), lowDecay (base)) << variant;
    }

    // The mirror image: against the same Big Hall, the dark variant must lie below 2785 Hz and
    // below -2.55 dB, and its lows may not decay faster than those of the base.
    for (const auto& [variant, base] : dark)
    {
        EXPECT_LT (value (variant, "highDampFreqInHz"), 0.75f * value (base, "highDampFreqInHz")) << variant;
        EXPECT_LT (value (variant, "highEQGainInDecibels"), value (base, "highEQGainInDecibels") - 2.0f) << variant;
        EXPECT_GE (lowDecay (variant), lowDecay (base)) << variant;
    }

    // Both values have to be written in the state. Without them the fallbacks of 1 for the decay
    // and 0 for the crossover fail the limits.
    for (const auto* name : { "Halls\\Hall Boomy", "Chambers\\Chamber Boomy" })
    {
        EXPECT_GE (lowDecay (name), 2.0f) << name;
        EXPECT_GE (value (name, "lowFreqDecayCrossoverFreq"), 150.0f) << name;
    }

    for (const auto* name : { "Plates\\Long Plate", "Plates\\Medium Plate" })
    {
        EXPECT_GE (value (name, "diffusion"), 0.9f) << name;
        // density is a flag, which value() turns into 1 when it is set.
        EXPECT_EQ (value (name, "density"), 1.0f) << name;
        EXPECT_GE (value (name, "earlyLateMix"), 0.9f) << name;
    }

    // A clear movement: the pitch swing follows the amount alone (the depth is amount / speed),
    // so the amount is far above the default 0.25, at an audible rate.
    for (const auto* name : { "Special\\Chorus Verb Warm", "Special\\Guitar Chorus" })
    {
        EXPECT_GE (value (name, "movementAmt"), 0.8f) << name;
        EXPECT_GE (value (name, "movementSpeedInHz"), 0.5f) << name;
    }
}
