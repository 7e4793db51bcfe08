#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace ppf
{
// Problems met while a parameter state is saved or restored. Copies share one list until one of
// them changes it (copy on write). A collection is used by one thread at a time.
class WarningsAndErrors
{
public:
    // Kinds below firstErrorKind are warnings, the others errors.
    enum Kind : int
    {
        none = 0,
        valueAdjusted = 1,
        valueMissing = 2,
        incompatibleFormat = 7
    };

    static constexpr int firstErrorKind = 7;

    struct Entry
    {
        int kind = none;
        juce::String parameterName { "Invalid" };
        juce::String parameterID { "__Invalid__" };
        juce::String message { "Invalid" };
    };

    WarningsAndErrors();

    void add (const Entry& entry);

    // A copy of the entry, or a default Entry for an index outside the list.
    Entry getEntry (int index) const;
    int getNumEntries() const noexcept;

    bool hasEntries() const noexcept;
    bool hasErrors() const noexcept;

    WarningsAndErrors getErrors() const;
    WarningsAndErrors getWarnings() const;
    WarningsAndErrors getValueMissingEntries() const;

    // Shows the report in an asynchronous alert window; does nothing when there is nothing to say.
    // Call on the message thread.
    void showReport (juce::StringRef title, juce::StringRef introText, juce::Component* associatedComponent) const;

    // The text and the icon showReport uses (an empty text means nothing is shown).
    juce::String getReportText (juce::StringRef introText) const;
    juce::MessageBoxIconType getReportIconType() const noexcept;

private:
    using EntryList = std::vector<Entry>;

    void makeListPrivate();
    WarningsAndErrors filtered (bool (*keep) (int kind)) const;

    std::shared_ptr<EntryList> entries;
};

// An asynchronous alert window, or nothing where there is no display to show it on (a host
// running without one): JUCE's alert window would dereference the missing display. Returns
// whether it was shown. Call on the message thread.
bool showMessageBoxIfPossible (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                               juce::Component* associatedComponent);
} // namespace ppf
