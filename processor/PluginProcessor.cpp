#include "processor/PluginProcessor.h"

#include "foundation/ChannelLayouts.h"
#include "foundation/Constants.h"

TzSurroundReverbAudioProcessor::TzSurroundReverbAudioProcessor()
    : juce::AudioProcessor (createBusesProperties())
{
}

TzSurroundReverbAudioProcessor::~TzSurroundReverbAudioProcessor() = default;

juce::AudioProcessor::BusesProperties TzSurroundReverbAudioProcessor::createBusesProperties()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

const juce::String TzSurroundReverbAudioProcessor::getName() const { return productName; }

juce::StringArray TzSurroundReverbAudioProcessor::getAlternateDisplayNames() const
{
    return { productName, productShortName };
}

void TzSurroundReverbAudioProcessor::prepareToPlay (double, int) {}
void TzSurroundReverbAudioProcessor::releaseResources() {}

void TzSurroundReverbAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

double TzSurroundReverbAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool TzSurroundReverbAudioProcessor::acceptsMidi() const { return false; }
bool TzSurroundReverbAudioProcessor::producesMidi() const { return false; }
bool TzSurroundReverbAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* TzSurroundReverbAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool TzSurroundReverbAudioProcessor::hasEditor() const { return true; }

int TzSurroundReverbAudioProcessor::getNumPrograms() { return 1; }
int TzSurroundReverbAudioProcessor::getCurrentProgram() { return 0; }
void TzSurroundReverbAudioProcessor::setCurrentProgram (int) {}
const juce::String TzSurroundReverbAudioProcessor::getProgramName (int) { return {}; }
void TzSurroundReverbAudioProcessor::changeProgramName (int, const juce::String&) {}

void TzSurroundReverbAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void TzSurroundReverbAudioProcessor::setStateInformation (const void*, int) {}

bool TzSurroundReverbAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    if (in.isDisabled() || out.isDisabled())
        return false;

    const bool stereoIntoLarger = in == juce::AudioChannelSet::stereo()
                                  && out.size() >= 3
                                  && out.getChannelIndexForType (juce::AudioChannelSet::left) >= 0
                                  && out.getChannelIndexForType (juce::AudioChannelSet::right) >= 0;
    if (in != out && ! stereoIntoLarger)
        return false;

    int lfeCount = 0;
    if (out.getChannelIndexForType (juce::AudioChannelSet::LFE) >= 0)
        ++lfeCount;
    if (out.getChannelIndexForType (juce::AudioChannelSet::LFE2) >= 0)
        ++lfeCount;
    if (out.size() > 11 + lfeCount)
        return false;

    return isSupportedChannelLayout (in) && isSupportedChannelLayout (out);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TzSurroundReverbAudioProcessor();
}
