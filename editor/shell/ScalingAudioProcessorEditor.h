#pragma once

#include "editor/shell/RepaintFallback.h"
#include "foundation/gui/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// The editor the host sees: one content of fixed natural size, scaled uniformly into whatever
// size the editor has, between a minimum and a maximum scale, and centred.
template <typename Content>
class ScalingAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    ScalingAudioProcessorEditor (juce::AudioProcessor& p, float minimumScale, float maximumScale)
        : juce::AudioProcessorEditor (p),
          minScale (minimumScale),
          maxScale (maximumScale),
          content (p),
          naturalWidth (content.getWidth()),
          naturalHeight (content.getHeight())
    {
        addAndMakeVisible (content);
        setLookAndFeel (&content.getLookAndFeel());
        setSize (naturalWidth, naturalHeight);
    }

    ~ScalingAudioProcessorEditor() override
    {
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (Palette::shellBackground));
    }

    void resized() override
    {
        const int w = getWidth(), h = getHeight();

        if (w < 1 || h < 1 || naturalWidth < 1 || naturalHeight < 1)
            return;

        auto s = std::min ((float) w / (float) naturalWidth, (float) h / (float) naturalHeight);

        if (s > maxScale)
            s = maxScale;
        else if (s < minScale)
            s = minScale;

        content.setTransform (juce::AffineTransform::scale (s));
        content.setCentreRelative (0.5f, 0.5f);
    }

    Content& getContent() noexcept { return content; }
    // The content is only ever scaled uniformly: its scale is the root of the determinant (exact).
    float getContentScale() const { return std::sqrt (std::abs (content.getTransform().getDeterminant())); }

private:
    const float minScale, maxScale;
    Content content;
    const int naturalWidth, naturalHeight;
    RepaintFallback repaintFallback { *this };

    JUCE_DECLARE_NON_COPYABLE (ScalingAudioProcessorEditor)
};
