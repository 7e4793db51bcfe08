#include "foundation/ppf/Bundle.h"

#include "foundation/ppf/FrameworkMessages.h"
#include "foundation/NumberText.h"

namespace ppf
{
//==============================================================================
// Listens synchronously to every parameter and turns their changes into one bundleChanged call on
// the message thread, held back while any change gesture is open. Changes on other threads (host
// automation on the audio thread) only mark the tracker for the process's delivery timer.
class Bundle::ChangeTracker final : public juce::AsyncUpdater,
                                    private MessageThreadDelivery::Client,
                                    private ParameterFloat::Listener,
                                    private ParameterBool::Listener,
                                    private ParameterChoice::Listener
{
public:
    explicit ChangeTracker (Bundle& owner)
        : bundle (owner),
          deliveryTimer (MessageThreadDelivery::getInstance())
    {
        deliveryTimer->add (*this);
        forEachPersistentParameter ([this] (auto& parameter) { parameter.addListener (this, true); });
    }

    ~ChangeTracker() override
    {
        forEachPersistentParameter ([this] (auto& parameter) { parameter.removeListener (this); });
        deliveryTimer->remove (*this);
        cancelPendingUpdate();
    }

    void handleAsyncUpdate() override
    {
        // Taken before the walk, so a restore that arrives during it is reported by the next call.
        const bool fromStateRestore = pendingRestoring.exchange (false);
        bundle.changeListeners.call ([fromStateRestore] (ChangeListener& l) { l.bundleChanged (fromStateRestore); });
    }

private:
    bool deliverPending() override
    {
        // One notification for everything since the last one, whichever way it was announced.
        cancelPendingUpdate();
        handleAsyncUpdate();
        return false;
    }

    void announce()
    {
        if (MessageThreadDelivery::isMessageThread())
            triggerAsyncUpdate();
        else
            markPending();
    }

    template <typename Function>
    void forEachPersistentParameter (Function&& fn)
    {
        for (auto& [id, parameter] : bundle.parameters)
        {
            if (parameter->getPersistence() != 0)
                continue;

            if (auto* f = dynamic_cast<ParameterFloat*> (parameter.get()))
                fn (*f);
            else if (auto* b = dynamic_cast<ParameterBool*> (parameter.get()))
                fn (*b);
            else if (auto* c = dynamic_cast<ParameterChoice*> (parameter.get()))
                fn (*c);
        }
    }

    void changed()
    {
        if (openGestures.load() > 0)
            return;

        const bool nowRestoring = bundle.isRestoring();

        if (pendingRestoring.load() != nowRestoring)
            pendingRestoring.exchange (nowRestoring);

        announce();
    }

    void gestureBegan()
    {
        ++openGestures;
    }

    void gestureEnded()
    {
        if (--openGestures > 0)
            return;

        const bool nowRestoring = bundle.isRestoring();

        if (pendingRestoring.load() != nowRestoring)
            pendingRestoring.exchange (nowRestoring);

        announce();
    }

    void parameterChanged (juce::StringRef, float) override { changed(); }
    void parameterChanged (juce::StringRef, bool) override { changed(); }
    void parameterChanged (juce::StringRef, int, const juce::String&) override { changed(); }

    // The three listener interfaces share these.
    void changeGestureBegan (juce::StringRef) override { gestureBegan(); }
    void changeGestureEnded (juce::StringRef) override { gestureEnded(); }

    Bundle& bundle;
    const std::shared_ptr<MessageThreadDelivery> deliveryTimer;
    std::atomic<int> openGestures { 0 };
    std::atomic<bool> pendingRestoring { false };
};

//==============================================================================
Bundle::Bundle (juce::AudioProcessor& processor, const juce::Array<ParameterDefNode>& definitions)
{
    createParameters (definitions, [&processor] (std::unique_ptr<juce::AudioProcessorParameter> hostParameter) {
        processor.addParameter (hostParameter.release());
    });
}

Bundle::Bundle (const juce::Array<ParameterDefNode>& definitions)
{
    createParameters (definitions, [] (std::unique_ptr<juce::AudioProcessorParameter>) {});
}

Bundle::~Bundle()
{
    changeTracker.reset();
}

void Bundle::createParameters (const juce::Array<ParameterDefNode>& definitions, const HostParameterSink& sink)
{
    for (const auto& node : definitions)
        if (! node.definition->createParameter (parameters, sink))
            throw std::runtime_error (juce::translate (FrameworkMessages::couldNotCreateParameter).toStdString());

    changeTracker = std::make_unique<ChangeTracker> (*this);
}

Parameter* Bundle::getParameter (juce::StringRef paramID) const
{
    const auto it = parameters.find (juce::String (paramID));
    return it != parameters.end() ? it->second.get() : nullptr;
}

juce::StringArray Bundle::getParameterIDs() const
{
    juce::StringArray ids;

    for (const auto& entry : parameters)
        ids.add (entry.first);

    return ids;
}

void Bundle::addChangeListener (ChangeListener* listener)
{
    if (listener != nullptr)
        changeListeners.add (listener);
}

void Bundle::removeChangeListener (ChangeListener* listener)
{
    if (listener != nullptr)
        changeListeners.remove (listener);
}

std::unique_ptr<juce::XmlElement> Bundle::getState (WarningsAndErrors& warnings) const
{
    auto state = std::make_unique<juce::XmlElement> ("STATE");
    state->setAttribute ("verMajor", "1");
    state->setAttribute ("verMinor", "0");

    for (const auto& entry : parameters)
        if (auto element = entry.second->createXml (warnings))
            state->addChildElement (element.release());

    return state;
}

WarningsAndErrors Bundle::setState (const juce::XmlElement* state, int restoreMode)
{
    WarningsAndErrors result;

    // A counter rather than a flag, so overlapping restores on two threads cannot leave it set.
    struct RestoringScope
    {
        explicit RestoringScope (std::atomic<int>& c) : counter (c) { ++counter; }
        ~RestoringScope() { --counter; }
        std::atomic<int>& counter;
    } restoringScope (restoring);

    if (state != nullptr && state->getTagName() == "DEFAULT_PRESET")
    {
        for (auto& entry : parameters)
            if (restoreMode == restoreLockedToo || ! entry.second->isLocked())
                entry.second->resetToDefault();

        return result;
    }

    if (state == nullptr
        || state->getTagName() != "STATE"
        || readIntAttribute (*state, "verMajor", -1) != 1
        || readIntAttribute (*state, "verMinor", -1) != 0)
    {
        result.add ({ WarningsAndErrors::incompatibleFormat, {}, {}, juce::translate (FrameworkMessages::incompatibleFormat) });
        return result;
    }

    for (auto& entry : parameters)
        entry.second->restoreFromState (*state, result, restoreMode);

    return result;
}

} // namespace ppf
