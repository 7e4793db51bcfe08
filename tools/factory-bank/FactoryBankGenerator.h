#pragma once

#include <string>

// Turns the readable factory preset table (resources/FactoryPresetTable.txt) into the bank XML
// that the module embeds (resources/FactoryPresets.xml). Plain C++, no JUCE.
namespace FactoryBank
{
struct Result
{
    bool ok = false;
    std::string xml;   // the bank document when ok
    std::string error; // what is wrong with the table otherwise, with its line number
};

Result generateBankXml (const std::string& tableText);

// A float as the bank writes it: the float's value with 16 significant digits, at least one
// decimal ("20.0", "0.6920000314712524").
std::string formatValue (float value);
} // namespace FactoryBank
