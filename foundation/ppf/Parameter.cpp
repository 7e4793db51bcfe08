#include "foundation/ppf/Parameter.h"

#include "foundation/Constants.h"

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
    if (restoreMode != 1 && isLocked())
        return;

    restore (stateElement, warnings);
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
    return lockValue;
}

} // namespace ppf
