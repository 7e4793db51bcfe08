/*
 * Drives a juce::AudioProcessor directly, with no plug-in format in between. A layout is set
 * first, then prepare, process and release follow in that order, and prepare records the block
 * size that process uses to split its buffers. The editor lives in a window owned by this object
 * and needs idle calls to run its messages. Parameter calls go through one bounds-checked lookup,
 * so a bad index gives an empty result.
 */
#include "tools/host/ProcessorInstance.h"

namespace quenta::host
{
ProcessorInstance::ProcessorInstance (std::unique_ptr<juce::AudioProcessor> p) : processor (std::move (p)) {}

ProcessorInstance::~ProcessorInstance()
{
    // The editor refers to the processor, so it goes first, then the resources are released, and
    // only then is the processor deleted.
    closeEditor();
    release();
    processor = nullptr;
}

bool ProcessorInstance::setLayout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    auto layout = processor->getBusesLayout();
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;

    // Only the main bus on each side is replaced; further buses keep their current layout.
    layout.inputBuses.getReference (0) = input;
    layout.outputBuses.getReference (0) = output;

    if (! processor->setBusesLayout (layout))
        return false;

    // Reads the layout back, so true means that exactly the requested sets are in force.
    return processor->getChannelLayoutOfBus (true, 0) == input
           && processor->getChannelLayoutOfBus (false, 0) == output;
}

int ProcessorInstance::getNumInputChannels() const { return processor->getTotalNumInputChannels(); }
int ProcessorInstance::getNumOutputChannels() const { return processor->getTotalNumOutputChannels(); }

bool ProcessorInstance::prepare (double sampleRate, int maximumBlockSize)
{
    release();
    return prepareAgain (sampleRate, maximumBlockSize);
}

// Prepares without releasing first, as for a second prepareToPlay in a row; prepare is the variant
// that releases.
bool ProcessorInstance::prepareAgain (double sampleRate, int maximumBlockSize)
{
    processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor->prepareToPlay (sampleRate, maximumBlockSize);
    // At least 1, because process advances by twice this value and a step of 0 would never end its
    // loop.
    preparedBlockSize = juce::jmax (1, maximumBlockSize);
    prepared = true;
    return true;
}

void ProcessorInstance::release()
{
    // Only a prepared processor is released, so repeated calls are harmless.
    if (prepared)
        processor->releaseResources();
    prepared = false;
}

void ProcessorInstance::process (juce::AudioBuffer<float>& buffer)
{
    // At most twice the prepared block in one call. (The wrappers hold the processor's callback
    // lock around processBlock; nothing else takes it, and here only the processor's own locks
    // are to be counted.)
    const auto total = buffer.getNumSamples();
    // Prepared for 512, a buffer of 2500 samples is processed as 1024, 1024 and 452.
    const auto most = 2 * preparedBlockSize;

    for (int start = 0; start < total; start += most)
    {
        const auto count = juce::jmin (most, total - start);
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, count);
        // processBlock may leave events in the buffer, which would otherwise be fed back as input
        // to the next part.
        midi.clear();
        processor->processBlock (part, midi);
    }
}

juce::MemoryBlock ProcessorInstance::getState()
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

void ProcessorInstance::setState (const juce::MemoryBlock& state)
{
    processor->setStateInformation (state.getData(), (int) state.getSize());
}

int ProcessorInstance::getNumPrograms() { return processor->getNumPrograms(); }
int ProcessorInstance::getCurrentProgram() { return processor->getCurrentProgram(); }
void ProcessorInstance::setCurrentProgram (int index) { processor->setCurrentProgram (index); }
juce::String ProcessorInstance::getProgramName (int index) { return processor->getProgramName (index); }

int ProcessorInstance::getNumParameters() { return processor->getParameters().size(); }

juce::AudioProcessorParameter* ProcessorInstance::parameter (int index) const
{
    const auto& parameters = processor->getParameters();
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters[index] : nullptr;
}

HostParameterInfo ProcessorInstance::getParameterInfo (int index)
{
    HostParameterInfo info;
    auto* p = parameter (index);
    if (p == nullptr)
        return info;

    info.name = p->getName (1024);
    info.label = p->getLabel();
    // Parameters without an ID leave the identifier at its initial value.
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
        info.identifier = withId->paramID;
    info.knowsAutomatable = true;
    info.automatable = p->isAutomatable();
    info.knowsDefault = true;
    info.defaultValue = p->getDefaultValue();
    info.knowsSteps = true;
    // JUCE's default step count stands for a parameter that declares no steps of its own, and is
    // reported as 0.
    info.numSteps = p->getNumSteps() == juce::AudioProcessor::getDefaultNumParameterSteps() ? 0 : p->getNumSteps();
    return info;
}

juce::String ProcessorInstance::getParameterText (int index)
{
    auto* p = parameter (index);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

float ProcessorInstance::getParameterValue (int index)
{
    auto* p = parameter (index);
    return p != nullptr ? p->getValue() : 0.0f;
}

void ProcessorInstance::setParameterValue (int index, float normalisedValue)
{
    if (auto* p = parameter (index))
        p->setValueNotifyingHost (normalisedValue);
}

bool ProcessorInstance::setParameterFromText (int index, const juce::String& text)
{
    auto* p = parameter (index);
    if (p == nullptr)
        return false;

    // The text is turned into a normalised value by the parameter itself.
    p->setValueNotifyingHost (p->getValueForText (text));
    return true;
}

int ProcessorInstance::findBypassParameter()
{
    auto* bypass = processor->getBypassParameter();
    // -1 when the processor names no bypass parameter.
    return bypass != nullptr ? processor->getParameters().indexOf (bypass) : -1;
}

double ProcessorInstance::getTailSeconds() { return processor->getTailLengthSeconds(); }

bool ProcessorInstance::openEditor()
{
    // createEditorIfNeeded returns an editor that is still open, which the old window owns, so
    // that one is closed first.
    closeEditor();
    auto* editor = processor->createEditorIfNeeded();
    if (editor == nullptr)
        return false;

    window = std::make_unique<juce::DocumentWindow> ("processor editor", juce::Colours::black, 0, true);
    window->setUsingNativeTitleBar (true);
    // The window takes ownership of the editor and, through the second argument, fits itself to
    // its size.
    window->setContentOwned (editor, true);
    window->setVisible (true);
    idle();
    return window->isShowing();
}

void ProcessorInstance::closeEditor()
{
    // Deletes the editor along with the window.
    window = nullptr;
}

void ProcessorInstance::idle()
{
    // Runs the message loop for about a millisecond, so it must be called on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}
} // namespace quenta::host
