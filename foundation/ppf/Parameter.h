#pragma once

#include "foundation/ppf/MessageThreadDelivery.h"
#include "foundation/ppf/MultiWriterEventQueue.h"
#include "foundation/ppf/ParameterDef.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// ppf is the plug-in's own parameter framework, not JUCE's AudioProcessorValueTreeState and
// ParameterAttachment, because those have no lock that keeps a value through preset loads, no
// parameter hidden from the host ("analyzerMode") in the same set, no versioned state with a
// report of warnings and errors, and no one change notice held back until every gesture ends.
// And their message-thread side sees only the latest value, where ours gets each change and
// gesture, queued by the audio thread without waiting.
namespace ppf
{
class WarningsAndErrors;

// The restoreMode of restoreFromState and Bundle::setState, passed as these ints: a host's state
// load (and the impulse-response renderer's copy) restores locked parameters too; a preset load,
// like any other number, leaves them as they are.
enum RestoreMode : int
{
    keepLockedValues = 0,
    restoreLockedToo = 1
};

// The interface every parameter kind (Float, Bool, Choice) shares.
class Parameter
{
public:
    virtual ~Parameter();

    virtual void beginChangeGesture() = 0;
    virtual void endChangeGesture() = 0;
    virtual bool isChangeGestureActive() const = 0;
    virtual bool isConstant() const = 0;
    virtual int getPersistence() const = 0;
    virtual bool isSavedInState() const;
    virtual bool isRestoredFromState() const;
    virtual bool isNotPersistent() const;
    virtual void resetToDefault() = 0;
    virtual float getNormalisedDefaultValue() const = 0;
    virtual juce::Value getAsValue() = 0;
    virtual float getNormalisedValue() const = 0;
    virtual void setNormalisedValue (float normalisedValue) = 0;
    virtual juce::String getCurrentValueAsText (int maximumLength) const = 0;
    virtual juce::String getTextForNormalisedValue (float normalisedValue, int maximumLength) const = 0;
    virtual float getNormalisedValueForText (const juce::String& text) const = 0;
    virtual const juce::NormalisableRange<float>& getNormalisableRange() const = 0;

    // This parameter's element of the saved state, or null when it writes none.
    virtual std::unique_ptr<juce::XmlElement> createXml (WarningsAndErrors& warnings) const = 0;

    // Skips a locked parameter unless restoreMode is restoreLockedToo, otherwise calls restore.
    virtual void restoreFromState (const juce::XmlElement& stateElement, WarningsAndErrors& warnings, int restoreMode);

    // Reads this parameter's element of stateElement, appending entries to warnings.
    virtual void restore (const juce::XmlElement& stateElement, WarningsAndErrors& warnings) = 0;

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getParamID() const noexcept { return paramID; }

    // A locked parameter keeps its value when a preset is loaded. Safe on any thread.
    bool isLocked() const noexcept;
    void lock();

    // A juce::Value on the lock flag's source, for a widget to refer its own value to
    // (juce::Value::referTo); both then share the flag.
    juce::Value getLockValue() const;

protected:
    Parameter (const juce::String& displayName, const juce::String& parameterID);

    // What every kind's createXml and restore share; the kinds read and write the "val" attribute.

    // A new element "param_" + ID for the saved state, or null when this parameter is not saved.
    std::unique_ptr<juce::XmlElement> createStateElement() const;

    // This parameter's element of stateElement (the tag in any case). Without one, a parameter
    // that is restored from the state is reset to its default with a valueMissing entry.
    const juce::XmlElement* findStateElement (const juce::XmlElement& stateElement, WarningsAndErrors& warnings);

    // The element's value cannot be read: reset to the default, with a valueMissing entry.
    void resetForIncompatibleData (WarningsAndErrors& warnings);

    // The value read lay outside the parameter's values: a valueAdjusted entry, the translated
    // message followed by ('read' -> 'held').
    void addAdjustedEntry (WarningsAndErrors& warnings, const juce::String& message, const juce::String& readText);

    // The current value as the restore entries quote it.
    virtual juce::String getValueTextForEntries() const = 0;

private:
    class LockValueSource;

    void resetWithEntry (WarningsAndErrors& warnings, const juce::String& message);

    const juce::String name;
    const juce::String paramID;
    juce::ReferenceCountedObjectPtr<LockValueSource> lockSource;
    juce::Value lockValue;

    JUCE_DECLARE_NON_COPYABLE (Parameter)
};

namespace detail
{
//==========================================================================
// Listener pointers under their own lock; the lock is held for a whole walk. The number of
// listeners can be read on any thread without the lock.
template <typename ListenerType>
class ParameterListenerList
{
public:
    bool add (ListenerType* listener)
    {
        if (listener == nullptr)
            return false;

        const juce::ScopedLock sl (lock);

        if (listeners.contains (listener))
            return false;

        listeners.add (listener);
        count.store (listeners.size(), std::memory_order_release);
        return true;
    }

    void remove (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);
        listeners.removeFirstMatchingValue (listener);
        count.store (listeners.size(), std::memory_order_release);
    }

    bool contains (ListenerType* listener) const
    {
        const juce::ScopedLock sl (lock);
        return listeners.contains (listener);
    }

    int size() const noexcept { return count.load (std::memory_order_acquire); }

    // Calls fn on each listener, last to first; listeners removed during the walk are skipped.
    template <typename Function>
    void call (Function&& fn)
    {
        const juce::ScopedLock sl (lock);

        for (int i = listeners.size(); --i >= 0;)
        {
            const int numListeners = listeners.size();

            if (i >= numListeners)
            {
                i = numListeners - 1;

                if (i < 0)
                    break;
            }

            fn (*listeners.getUnchecked (i));
        }
    }

private:
    juce::CriticalSection lock;
    juce::Array<ListenerType*> listeners;
    std::atomic<int> count { 0 };
};
} // namespace detail

//==============================================================================
// What every kind shares: the two listener lists, the event queue delivered on the message
// thread and the gesture counter. ValueType is the kind's value (float, bool, int).
//
// Events queued on the message thread are delivered through the AsyncUpdater; events queued on
// any other thread (host automation on the audio thread) only mark the parameter, and the
// process's delivery timer hands them over within one period: no message is posted there.
template <typename ValueType, typename ListenerType>
class NotifyingParameter : public Parameter,
                           private juce::AsyncUpdater,
                           private MessageThreadDelivery::Client
{
public:
    // 100 slots, one always empty: at most 99 events wait for the message thread.
    static constexpr int eventQueueSize = 100;
    static constexpr int maxPendingEvents = eventQueueSize - 1;

    ~NotifyingParameter() override
    {
        deliveryTimer->remove (*this);
        cancelPendingUpdate();
    }

    void beginChangeGesture() override
    {
        bool outermost = false;

        {
            const juce::SpinLock::ScopedLockType sl (gestureLock);
            outermost = (gestureCount.fetch_add (1, std::memory_order_relaxed) == 0);
        }

        if (outermost)
        {
            hostGestureBegan();
            notify (&NotifyingParameter::deliverGestureBegan, ValueType {});
        }
    }

    void endChangeGesture() override
    {
        bool outermost = false;

        {
            const juce::SpinLock::ScopedLockType sl (gestureLock);
            const auto count = gestureCount.load (std::memory_order_relaxed);

            if (count <= 0)
                return;

            gestureCount.store (count - 1, std::memory_order_relaxed);
            outermost = (count == 1);
        }

        if (outermost)
        {
            hostGestureEnded();
            notify (&NotifyingParameter::deliverGestureEnded, ValueType {});
        }
    }

    bool isChangeGestureActive() const override
    {
        return gestureCount.load (std::memory_order_relaxed) > 0;
    }

    // Synchronous listeners are called at once, on the thread that changes the parameter.
    void addListener (ListenerType* listener, bool skipInitialCallbacks = false)
    {
        addTo (listeners, listener, skipInitialCallbacks);
    }

    void removeListener (ListenerType* listener)
    {
        listeners.remove (listener);
    }

    // Asynchronous listeners are called on the message thread.
    void addAsyncListener (ListenerType* listener, bool skipInitialCallbacks = false)
    {
        addTo (asyncListeners, listener, skipInitialCallbacks);
    }

    void removeAsyncListener (ListenerType* listener)
    {
        asyncListeners.remove (listener);
    }

    // For views that must leave no listener behind.
    int getNumAsyncListeners() const noexcept { return asyncListeners.size(); }

protected:
    NotifyingParameter (const juce::String& displayName, const juce::String& parameterID)
        : Parameter (displayName, parameterID),
          deliveryTimer (MessageThreadDelivery::getInstance())
    {
        deliveryTimer->add (*this);
    }

    // The value passed to listeners for an initial callback.
    virtual ValueType getValueForListeners() const = 0;

    // Calls the listener's parameterChanged with this kind's arguments.
    virtual void callParameterChanged (ListenerType& listener, ValueType newValue) = 0;

    // Called at the outermost begin and end, before the listeners hear of them.
    virtual void hostGestureBegan() {}
    virtual void hostGestureEnded() {}

    // Queues the change for the asynchronous listeners (when there are any), then calls the
    // synchronous ones on this thread.
    void notifyValueChanged (ValueType newValue)
    {
        notify (&NotifyingParameter::deliverValueChanged, newValue);
    }

private:
    using Delivery = void (NotifyingParameter::*) (ValueType);

    struct NotificationEvent
    {
        Delivery deliver = nullptr;
        ValueType value {};
    };

    void notify (Delivery delivery, ValueType value)
    {
        if (asyncListeners.size() > 0)
        {
            eventQueue.push ({ delivery, value });

            if (MessageThreadDelivery::isMessageThread())
                triggerAsyncUpdate();
            else
                markPending();
        }

        if (delivery == &NotifyingParameter::deliverValueChanged)
            listeners.call ([this, value] (ListenerType& l) { callParameterChanged (l, value); });
        else if (delivery == &NotifyingParameter::deliverGestureBegan)
            listeners.call ([this] (ListenerType& l) { l.changeGestureBegan (getParamID()); });
        else
            listeners.call ([this] (ListenerType& l) { l.changeGestureEnded (getParamID()); });
    }

    void deliverValueChanged (ValueType value)
    {
        asyncListeners.call ([this, value] (ListenerType& l) { callParameterChanged (l, value); });
    }

    void deliverGestureBegan (ValueType)
    {
        asyncListeners.call ([this] (ListenerType& l) { l.changeGestureBegan (getParamID()); });
    }

    void deliverGestureEnded (ValueType)
    {
        asyncListeners.call ([this] (ListenerType& l) { l.changeGestureEnded (getParamID()); });
    }

    void handleAsyncUpdate() override
    {
        if (deliverQueuedEvents())
            triggerAsyncUpdate();
    }

    bool deliverPending() override
    {
        return deliverQueuedEvents();
    }

    // Delivers at most one queue's worth, so writers that keep the queue filled cannot hold the
    // message thread here. True when events are left.
    bool deliverQueuedEvents()
    {
        NotificationEvent event;

        for (int i = 0; i < maxPendingEvents; ++i)
        {
            if (! eventQueue.pop (event))
                return false;

            (this->*event.deliver) (event.value);
        }

        return true;
    }

    void addTo (detail::ParameterListenerList<ListenerType>& list, ListenerType* listener, bool skipInitialCallbacks)
    {
        if (listener == nullptr)
            return;

        list.add (listener);

        if (skipInitialCallbacks)
            return;

        callParameterChanged (*listener, getValueForListeners());

        const juce::SpinLock::ScopedLockType sl (gestureLock);

        if (gestureCount.load (std::memory_order_relaxed) > 0)
            listener->changeGestureBegan (getParamID());
    }

    detail::MultiWriterEventQueue<NotificationEvent, maxPendingEvents> eventQueue;
    detail::ParameterListenerList<ListenerType> listeners;
    detail::ParameterListenerList<ListenerType> asyncListeners;
    juce::SpinLock gestureLock;
    std::atomic<int> gestureCount { 0 };
    const std::shared_ptr<MessageThreadDelivery> deliveryTimer;
};

} // namespace ppf
