#pragma once

#include "foundation/ppf/ParameterBool.h"
#include "foundation/ppf/ParameterChoice.h"
#include "foundation/ppf/ParameterDef.h"
#include "foundation/ppf/ParameterFloat.h"
#include "foundation/ppf/WarningsAndErrors.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
#include <memory>

namespace ppf
{
// Owns the parameters of one plug-in instance, finds them by ID, announces their changes as one
// notification on the message thread, and saves and restores them as XML.
class Bundle
{
public:
    class ChangeListener
    {
    public:
        virtual ~ChangeListener() = default;

        // On the message thread, once for any number of changes; fromStateRestore is true when
        // the changes came from setState.
        virtual void bundleChanged (bool fromStateRestore) = 0;
    };

    // Automatable parameters hand their host parameters to processor.addParameter, in list order.
    Bundle (juce::AudioProcessor& processor, const juce::Array<ParameterDefNode>& definitions);

    // For bundles without a host: give it non-automatable definitions only.
    explicit Bundle (const juce::Array<ParameterDefNode>& definitions);

    ~Bundle();

    // The parameter with exactly this ID, or null. Safe on any thread.
    Parameter* getParameter (juce::StringRef paramID) const;

    template <typename T>
    T* getParameterAs (juce::StringRef paramID) const
    {
        return dynamic_cast<T*> (getParameter (paramID));
    }

    // All IDs in map order.
    juce::StringArray getParameterIDs() const;

    void addChangeListener (ChangeListener* listener);
    void removeChangeListener (ChangeListener* listener);

    // A "STATE" element holding every parameter's element, in map order.
    std::unique_ptr<juce::XmlElement> getState (WarningsAndErrors& warnings) const;

    // Restores from a "STATE" or "DEFAULT_PRESET" element (state may be null). restoreMode
    // restoreLockedToo restores locked parameters too; any other value leaves them alone.
    WarningsAndErrors setState (const juce::XmlElement* state, int restoreMode);

    // True while a setState runs on some thread.
    bool isRestoring() const noexcept { return restoring.load (std::memory_order_acquire) > 0; }

private:
    class ChangeTracker;

    void createParameters (const juce::Array<ParameterDefNode>& definitions, const HostParameterSink& sink);

    std::atomic<int> restoring { 0 };
    ParameterMap parameters;
    juce::ListenerList<ChangeListener, juce::Array<ChangeListener*, juce::CriticalSection>> changeListeners;
    std::unique_ptr<ChangeTracker> changeTracker;

    JUCE_DECLARE_NON_COPYABLE (Bundle)
};

} // namespace ppf
