/*
 * Parses a text table of presets line by line and builds the bank's XML as one string. The first
 * row that is neither blank nor a comment has to name the columns in the fixed order kept here;
 * each later row is a quoted name followed by one value per column, or by DEFAULT alone. Values go
 * through the number reader and formatValue into a state element, which a preset element wraps
 * together with its sort key. Helpers report bad input by throwing Failure, and generateBankXml
 * turns that into an error with a line number, so the caller gets a whole document or none.
 */
#include "FactoryBankGenerator.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace FactoryBank
{
namespace
{
// The alias is the heading in the table and the parameterID goes into the XML after "param_". Bool
// columns take 0 or 1 and are written as false or true.
struct Column
{
    const char* alias;
    const char* parameterID;
    bool isBool;
};

// The table's columns in their order.
const Column columns[] = {
    { "size", "size", false },
    { "decay", "decay", false },
    { "lfDecay", "lowFreqDecay", false },
    { "lfXover", "lowFreqDecayCrossoverFreq", false },
    { "diff", "diffusion", false },
    { "dense", "density", true },
    { "early", "earlyLateMix", false },
    { "movAmt", "movementAmt", false },
    { "movHz", "movementSpeedInHz", false },
    { "lowDamp", "lowDampFreqInHz", false },
    { "highDamp", "highDampFreqInHz", false },
    { "bellF", "bellDampFreqInHz", false },
    { "bellG", "bellDampGainInDecibels", false },
    { "bellQ", "bellDampQ", false },
    { "lowG", "lowEQGainInDecibels", false },
    { "lowF", "lowEQFreqInHz", false },
    { "highG", "highEQGainInDecibels", false },
    { "highF", "highEQFreqInHz", false },
    { "lowCut", "lowCutFreqInHz", false },
    { "front", "spatialBalanceFrontBack", false },
    { "right", "spatialBalanceLeftRight", false },
    { "up", "spatialBalanceUpDown", false },
    { "mix", "mix", false },
    { "bypass", "bypass", true },
};

// Follows the array, so a new entry there also changes what the header and each row must contain.
constexpr size_t numColumns = sizeof (columns) / sizeof (columns[0]);

// Sort keys put the categories in this order.
const char* const categories[] = { "Studios", "Halls", "Rooms", "Chambers", "Cathedrals", "Plates", "Special" };

// The same on each platform. The text has to be written in binary mode, or Windows would expand
// the "\n" once more.
const std::string eol = "\r\n";

struct Failure
{
    std::string message;
};

std::string trim (const std::string& s)
{
    const auto begin = s.find_first_not_of (" \t\r\n");

    // A blank string has no first character to keep, and substr throws on a start of npos.
    if (begin == std::string::npos)
        return {};

    return s.substr (begin, s.find_last_not_of (" \t\r\n") - begin + 1);
}

std::vector<std::string> tokens (const std::string& s)
{
    std::istringstream in (s);
    std::vector<std::string> result;

    for (std::string token; in >> token;)
        result.push_back (token);

    return result;
}

std::string escape (const std::string& text)
{
    std::string result;

    // One pass over the original characters, so the '&' of an inserted entity is not escaped
    // again. Apostrophes can stay, since the attributes are in double quotes.
    for (const auto c : text)
    {
        switch (c)
        {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            case '"': result += "&quot;"; break;
            default: result += c; break;
        }
    }

    return result;
}

float readFloat (const std::string& token)
{
    // strtof sets errno on a range error but does not clear it on success.
    errno = 0;
    char* end = nullptr;
    const auto value = std::strtof (token.c_str(), &end);

    // Turns away text without a number, trailing characters as in "1.5x", values out of range, and
    // the "inf" and "nan" that strtof accepts.
    if (end == token.c_str() || *end != 0 || errno != 0 || ! std::isfinite (value))
        throw Failure { "not a number: " + token };

    return value;
}

std::string sortKeyFor (const std::string& name)
{
    const auto separator = name.find ('\\');

    if (separator == std::string::npos)
        throw Failure { "no category in the name " + name };

    const auto category = name.substr (0, separator);

    // The key starts with the category's index: "Halls\Large" becomes "__1__Halls\Large". Seven
    // categories need one digit; compared as text, an index of 10 would come before 2.
    for (size_t i = 0; i < sizeof (categories) / sizeof (categories[0]); ++i)
        if (category == categories[i])
            return "__" + std::to_string (i) + "__" + name;

    throw Failure { "unknown category " + category };
}

std::string presetElement (const std::string& name, const std::string& sortKey, const std::string& state)
{
    return "    <Preset name=\"" + escape (name) + "\" nameForSorting=\"" + escape (sortKey) + "\">" + eol + state + "    </Preset>" + eol;
}

std::string stateElement (const std::vector<std::string>& values)
{
    // Has to come first, because the loop below indexes the values by column.
    if (values.size() != numColumns)
        throw Failure { std::to_string (values.size()) + " values where the table has " + std::to_string (numColumns) + " columns" };

    std::vector<std::pair<std::string, std::string>> params;

    for (size_t c = 0; c < numColumns; ++c)
    {
        const auto& token = values[c];

        // A dash leaves the parameter out of the state altogether.
        if (token == "-")
            continue;

        std::string text;

        if (columns[c].isBool)
        {
            if (token != "0" && token != "1")
                throw Failure { std::string ("column ") + columns[c].alias + " takes 0 or 1, not " + token };

            text = token == "1" ? "true" : "false";
        }
        else
        {
            text = formatValue (readFloat (token));
        }

        params.emplace_back (columns[c].parameterID, text);
    }

    // Alphabetical order of parameter ID within the state.
    std::sort (params.begin(), params.end());

    std::string result = "        <PluginStateXml verMaj=\"1\" verMin=\"0\">" + eol + "            <parameters>" + eol
                         + "                <STATE verMajor=\"1\" verMinor=\"0\">" + eol;

    for (const auto& p : params)
        result += "                    <param_" + p.first + " val=\"" + p.second + "\"/>" + eol;

    return result + "                </STATE>" + eol + "            </parameters>" + eol + "        </PluginStateXml>" + eol;
}
} // namespace

std::string formatValue (float value)
{
    // Also catches -0.0, which compares equal to zero but would print as "-0".
    if (value == 0.0f)
        return "0.0";

    char buffer[64];
    // The g format drops trailing zeros, so 20 prints as "20" and gets its ".0" below. Text with
    // an exponent is left alone, as a suffix after the exponent would spoil the number.
    std::snprintf (buffer, sizeof (buffer), "%.16g", (double) value);
    std::string text (buffer);

    if (text.find_first_of (".e") == std::string::npos)
        text += ".0";

    return text;
}

Result generateBankXml (const std::string& tableText)
{
    Result result;
    std::istringstream in (tableText);
    std::string body;
    bool haveColumns = false;
    size_t lineNumber = 0;

    try
    {
        for (std::string line; std::getline (in, line);)
        {
            // Blank and comment lines count too, so the number in an error matches the line in the
            // table.
            ++lineNumber;
            line = trim (line);

            if (line.empty() || line[0] == '#')
                continue;

            if (! haveColumns)
            {
                const auto header = tokens (line);

                if (header.size() != numColumns + 1 || header[0] != "columns")
                    throw Failure { "the first row must be \"columns\" and the " + std::to_string (numColumns) + " column names" };

                // Values are matched to parameters by position alone, so a swapped heading has to
                // be an error.
                for (size_t c = 0; c < numColumns; ++c)
                    if (header[c + 1] != columns[c].alias)
                        throw Failure { std::string ("column ") + std::to_string (c + 1) + " must be " + columns[c].alias };

                haveColumns = true;
                continue;
            }

            if (line[0] != '"')
                throw Failure { "a row begins with the preset name in double quotes" };

            // The search starts after the opening quote. The next quote ends the name, so a name
            // can't contain one; a position of 1 means the name is empty.
            const auto nameEnd = line.find ('"', 1);

            if (nameEnd == std::string::npos || nameEnd == 1)
                throw Failure { "the preset name is not closed or empty" };

            const auto name = line.substr (1, nameEnd - 1);
            const auto values = tokens (line.substr (nameEnd + 1));

            // A default row needs no known category. Its zeros put it ahead of the others in plain
            // character order, since '0' comes before the '_' that follows a category's single
            // digit.
            if (values.size() == 1 && values[0] == "DEFAULT")
                body += presetElement (name, "__00000000__" + name, "        <DEFAULT_PRESET/>" + eol);
            else
                body += presetElement (name, sortKeyFor (name), stateElement (values));
        }

        if (! haveColumns)
            throw Failure { "no \"columns\" row" };
    }
    catch (const Failure& failure)
    {
        // When the columns row is absent this is the number of the last line read, or 0 for an
        // empty table.
        result.error = "line " + std::to_string (lineNumber) + ": " + failure.message;
        return result;
    }

    result.ok = true;
    result.xml = "<?xml version=\"1.0\" ?>" + eol + "<AggregatedPresets>" + eol + body + "</AggregatedPresets>" + eol;
    return result;
}
} // namespace FactoryBank
