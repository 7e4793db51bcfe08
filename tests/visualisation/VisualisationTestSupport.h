#pragma once

#include "dsp/AudioBridge.h"
#include "foundation/ChannelLayouts.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <vector>

// Synthetic bridge traffic and headless rendering for the analysis tests. JUCE's GUI is
// initialised by the test main.
namespace vistest
{
using Infos = std::vector<AudioBridgeChannelInfo>;

// The bridge's channel list as the processor builds it: inputs, then outputs.
inline Infos channelList (const juce::AudioChannelSet& inputs, const juce::AudioChannelSet& outputs)
{
    Infos infos;
    for (int i = 0; i < inputs.size(); ++i)
        infos.push_back ({ juce::AudioChannelSet::getAbbreviatedChannelTypeName (inputs.getTypeOfChannel (i)), AudioBridgeChannelInfo::input });
    for (int i = 0; i < outputs.size(); ++i)
        infos.push_back ({ juce::AudioChannelSet::getAbbreviatedChannelTypeName (outputs.getTypeOfChannel (i)), AudioBridgeChannelInfo::output });
    return infos;
}

// A block of audio whose sample s of channel c is fn (c, s).
struct Block
{
    Block (int numChannels, int numSamples, const std::function<float (int, int)>& fn = {}) : buffer (numChannels, numSamples)
    {
        buffer.clear();
        if (fn)
            for (int c = 0; c < numChannels; ++c)
                for (int s = 0; s < numSamples; ++s)
                    buffer.setSample (c, s, fn (c, s));
    }

    juce::dsp::AudioBlock<const float> block() const
    {
        return juce::dsp::AudioBlock<const float> (buffer.getArrayOfReadPointers(), (size_t) buffer.getNumChannels(),
                                                   (size_t) buffer.getNumSamples());
    }

    juce::AudioBuffer<float> buffer;
};

inline float sineAt (float frequency, double sampleRate, int s, float phase = 0.0f)
{
    return std::sin (juce::MathConstants<float>::twoPi * frequency * (float) ((double) s / sampleRate) + phase);
}

// The component at 1x over the window background that the editor paints behind it.
inline juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (component.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    component.paintEntireComponent (g, true);
    return image;
}

// Saved beside the test binary, for a look by eye.
inline juce::File savePng (const juce::Image& image, const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("rendered");
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return file;
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// A look whose label font has a known height.
struct FixedFontLook : juce::LookAndFeel_V4
{
    explicit FixedFontLook (float height) : fontHeight (height) {}
    juce::Font getLabelFont (juce::Label&) override { return juce::Font (fontHeight); }
    float fontHeight;
};
} // namespace vistest
