/*
 * Collects the problems met with a parameter state and turns them into one translated report.
 * Copies share a list until one of them is changed, and the kind number alone decides whether an
 * entry counts as an error, a warning or a missing value. The filters build separate collections
 * from that list, while showReport derives a text and an icon from it and opens an alert window if
 * there is a display.
 */
#include "foundation/ppf/WarningsAndErrors.h"

#include "foundation/ppf/FrameworkMessages.h"

namespace ppf
{
namespace
{
bool isError (int kind) { return kind >= WarningsAndErrors::firstErrorKind; }
bool isWarning (int kind) { return kind < WarningsAndErrors::firstErrorKind; }
bool isValueMissing (int kind) { return kind == WarningsAndErrors::valueMissing; }

const char* const crlf = "\r\n";
} // namespace

WarningsAndErrors::WarningsAndErrors()
    : entries (std::make_shared<EntryList>())
{
}

// Has to run before entries is modified, otherwise the change would show up in the copies too.
// With two copies sharing a list use_count is 2, so the one being changed moves to its own clone
// and the other keeps the old list.
void WarningsAndErrors::makeListPrivate()
{
    if (entries.use_count() > 1)
        entries = std::make_shared<EntryList> (*entries);
}

void WarningsAndErrors::add (const Entry& entry)
{
    makeListPrivate();
    entries->push_back (entry);
}

WarningsAndErrors::Entry WarningsAndErrors::getEntry (int index) const
{
    if (index < 0 || index >= getNumEntries())
        return {};

    return (*entries)[(size_t) index];
}

int WarningsAndErrors::getNumEntries() const noexcept
{
    return (int) entries->size();
}

bool WarningsAndErrors::hasEntries() const noexcept
{
    return ! entries->empty();
}

bool WarningsAndErrors::hasErrors() const noexcept
{
    for (const auto& entry : *entries)
        if (isError (entry.kind))
            return true;

    return false;
}

WarningsAndErrors WarningsAndErrors::filtered (bool (*keep) (int)) const
{
    // A new collection shares its list with nobody, so it is filled without makeListPrivate.
    WarningsAndErrors result;

    for (const auto& entry : *entries)
        if (keep (entry.kind))
            result.entries->push_back (entry);

    return result;
}

WarningsAndErrors WarningsAndErrors::getErrors() const { return filtered (isError); }
WarningsAndErrors WarningsAndErrors::getWarnings() const { return filtered (isWarning); }
WarningsAndErrors WarningsAndErrors::getValueMissingEntries() const { return filtered (isValueMissing); }

juce::String WarningsAndErrors::getReportText (juce::StringRef introText) const
{
    juce::String text;

    if (entries->empty())
        return text;

    EntryList remaining;

    for (const auto& entry : *entries)
        if (! isValueMissing (entry.kind))
            remaining.push_back (entry);

    // The sizes differ only if a missing value was left out above. However many there are, they
    // add a single resave request and are not listed one by one.
    if (remaining.size() != entries->size())
        text = FrameworkMessages::resaveRequest;

    if (remaining.empty())
        return text;

    if (text.isNotEmpty())
        text << crlf << crlf;

    text << introText;

    const auto parameterLine = [] (const Entry& entry) {
        return juce::translate ("Parameter") + juce::translate (":") + " " + entry.parameterName + crlf;
    };

    // Writes the heading only if some remaining entry belongs under it. valueMissing (2) also
    // counts as a warning, but those entries are no longer in remaining.
    const auto appendList = [&] (bool (*belongs) (int), const juce::String& heading, bool errors) {
        bool any = false;

        for (const auto& entry : remaining)
            any = any || belongs (entry.kind);

        if (! any)
            return;

        text << crlf << crlf << juce::translate (heading);

        for (const auto& entry : remaining)
        {
            if (! belongs (entry.kind) || entry.kind == none)
                continue;

            text << crlf << crlf;

            // An incompatibleFormat error appears without a parameter line; other errors and the
            // warnings name their parameter.
            if (! errors || entry.kind != incompatibleFormat)
                text << parameterLine (entry);

            text << entry.message;
        }
    };

    appendList (isError, FrameworkMessages::listOfErrors, true);
    appendList (isWarning, FrameworkMessages::listOfWarnings, false);

    return text;
}

// One error among many warnings is enough for the warning icon.
juce::MessageBoxIconType WarningsAndErrors::getReportIconType() const noexcept
{
    return hasErrors() ? juce::MessageBoxIconType::WarningIcon : juce::MessageBoxIconType::InfoIcon;
}

void WarningsAndErrors::showReport (juce::StringRef title, juce::StringRef introText, juce::Component* associatedComponent) const
{
    const auto text = getReportText (introText);

    if (text.isEmpty())
        return;

    showMessageBoxIfPossible (getReportIconType(), juce::String (title), text, associatedComponent);
}

bool showMessageBoxIfPossible (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                               juce::Component* associatedComponent)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return false;

    juce::AlertWindow::showMessageBoxAsync (icon, title, text, {}, associatedComponent);
    return true;
}

} // namespace ppf
