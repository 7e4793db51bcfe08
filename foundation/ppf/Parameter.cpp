/*
 * Implements what the parameter kinds share: the ID, the lock flag and the common steps of saving
 * and restoring. The ID is filtered once at construction, so createStateElement and
 * findStateElement build the same tag from it. restoreFromState checks the lock, then hands over
 * to the kind's restore, which looks up its element here and falls back to the default with a
 * warning entry.
 */
#include "foundation/ppf/Parameter.h"

#include "foundation/Constants.h"
#include "foundation/ppf/FrameworkMessages.h"
#include "foundation/ppf/WarningsAndErrors.h"

namespace ppf
{
// The lock flag's value source: an atomic, so isLocked can be read on any thread while a widget
// that shares the source changes it on the message thread.
class Parameter::LockValueSource final : public juce::Value::ValueSource
{
public:
    juce::var getValue() const override { return locked.load (std::memory_order_acquire); }

    void setValue (const juce::var& newValue) override
    {
        const bool newLocked = (bool) newValue;

        // The exchange stores and compares in one step, so a value equal to the old one sends no
        // message. Passing false makes the message asynchronous.
        if (locked.exchange (newLocked, std::memory_order_acq_rel) != newLocked)
            sendChangeMessage (false);
    }

    bool isLocked() const noexcept { return locked.load (std::memory_order_acquire); }

private:
    std::atomic<bool> locked { false };
};

Parameter::Parameter (const juce::String& displayName, const juce::String& parameterID)
    : name (displayName),
      paramID (parameterID.retainCharacters (parameterIdAlphabet)),
      lockSource (new LockValueSource()),
      lockValue (lockSource.get())
{
}

Parameter::~Parameter() = default;

bool Parameter::isSavedInState() const
{
    return getPersistence() == 0;
}

bool Parameter::isRestoredFromState() const
{
    return getPersistence() == 0;
}

bool Parameter::isNotPersistent() const
{
    return getPersistence() != 0;
}

void Parameter::restoreFromState (const juce::XmlElement& stateElement, WarningsAndErrors& warnings, int restoreMode)
{
    // Returning before restore means a locked parameter is neither reset nor reported when its
    // element is missing.
    if (restoreMode != restoreLockedToo && isLocked())
        return;

    restore (stateElement, warnings);
}

std::unique_ptr<juce::XmlElement> Parameter::createStateElement() const
{
    if (! isSavedInState())
        return nullptr;

    return std::make_unique<juce::XmlElement> ("param_" + paramID);
}

const juce::XmlElement* Parameter::findStateElement (const juce::XmlElement& stateElement, WarningsAndErrors& warnings)
{
    const auto* element = stateElement.getChildByName ("param_" + paramID);

    // A parameter with non-zero persistence gets null without an entry and keeps its value, so
    // callers must return on null.
    if (element == nullptr && isRestoredFromState())
        resetWithEntry (warnings, FrameworkMessages::noDataResetToDefault);

    return element;
}

void Parameter::resetForIncompatibleData (WarningsAndErrors& warnings)
{
    resetWithEntry (warnings, FrameworkMessages::incompatibleDataResetToDefault);
}

void Parameter::resetWithEntry (WarningsAndErrors& warnings, const juce::String& message)
{
    // Reset first: the entry quotes the value held at that moment, which has to be the default.
    resetToDefault();
    warnings.add ({ WarningsAndErrors::valueMissing, name, paramID,
                    juce::translate (message) + "'" + getValueTextForEntries() + "'" + juce::translate (".") });
}

// Call it after the new value is set, because the right-hand side of the arrow is read from the
// parameter here.
void Parameter::addAdjustedEntry (WarningsAndErrors& warnings, const juce::String& message, const juce::String& readText)
{
    warnings.add ({ WarningsAndErrors::valueAdjusted, name, paramID,
                    juce::translate (message) + "('" + readText + "' -> '" + getValueTextForEntries() + "')"
                        + juce::translate (".") });
}

bool Parameter::isLocked() const noexcept
{
    return lockSource->isLocked();
}

void Parameter::lock()
{
    lockSource->setValue (true);
}

juce::Value Parameter::getLockValue() const
{
    // The copy refers to the same source, so setting it to false unlocks the parameter.
    return lockValue;
}

} // namespace ppf
