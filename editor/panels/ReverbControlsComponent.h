/*
 * Declares the lower control area of the editor as one component holding three groups, plus the
 * looks those groups draw with. The outer class creates the looks first and then builds the
 * groups, whose constructors take looks by reference along with the processor and a shared label
 * mode value. ColourGroup, MainRoomGroup and OutputGroup derive from Group, which supplies the
 * common geometry and a cached caption font. The two groups with an EQ also pass their five value
 * labels to Group's helpers for layout and captions.
 */
#pragma once

#include "editor/widgets/DampingEqControl.h"
#include "editor/widgets/OutputEqControl.h"
#include "editor/widgets/SliderWithAttachedLabel.h"
#include "editor/widgets/SpatialBalanceControl.h"
#include "editor/looks/SurroundReverbKnobLookAndFeel.h"
#include "editor/looks/SurroundReverbSliderLookAndFeel.h"
#include "foundation/gui/attachments/AttachedLabel.h"
#include "foundation/gui/attachments/AttachedTextButton.h"
#include "foundation/gui/attachments/ParameterLockIconButton.h"

// A forward declaration is enough because this header uses the processor only by reference.
class TzSurroundReverbAudioProcessor;

// The controls below the analyzer: the Room, Color and Output groups with a control for every
// sound parameter. The looks are declared before the groups so that they outlive them.
class ReverbControlsComponent : public juce::Component
{
public:
    using LargeKnobLook = SurroundReverbKnobLookAndFeel<1>;
    using KnobLook = SurroundReverbKnobLookAndFeel<0>;

    // Title strip, inner area and caption font shared by the three groups.
    class Group : public juce::GroupComponent
    {
    public:
        explicit Group (const juce::String& title);

        juce::Rectangle<int> getInnerArea() const;
        // Capped by the height, so the strip is never taller than the group: a group 200 high
        // gives 29, one 20 high gives 20.
        int getTitleHeight() const { return std::min (getHeight(), 29); }
        juce::Colour getDarkerTextColour() const;
        juce::Font getCaptionFont() const { return captionFont; }

    protected:
        // Caption font from the look-and-feel; true when it changed.
        void updateCaptionFont();
        static void setFontIfDifferent (juce::Label&, const juce::Font&);
        // The EQ display, the five value fields below it and their captions.
        void layoutEqAndFields (juce::Component& eq, std::array<juce::Label*, 5> fields);
        // Draws the captions straight into the group instead of keeping child labels for them, so
        // a group that uses it has to call it from paint().
        void paintFieldCaptions (juce::Graphics&, std::array<juce::Label*, 5> fields, const juce::StringArray& captions);
        static void setupField (juce::Label&);

        // A copy, only as current as the last updateCaptionFont() call. A change of look has to
        // refresh it before getCaptionFont() is used for layout or drawing.
        juce::Font captionFont;
    };

    class ColourGroup : public Group
    {
    public:
        ColourGroup (TzSurroundReverbAudioProcessor&, juce::Value& labelMode, SurroundReverbSliderLookAndFeel& sliderLook,
                     KnobLook& smallKnobLook, KnobLook& mediumKnobLook);
        ~ColourGroup() override;
        // JUCE calls this when the look of the group or of a parent changes, which is when the
        // cached font can go stale.
        void lookAndFeelChanged() override;
        void resized() override;

        SliderWithAttachedLabel reflectionsSlider;
        // Plain labels with no attachment type, unlike the sliders and the button around them.
        juce::Label earlyLabel, lateLabel;
        SliderWithAttachedLabel diffusionSlider, movementSlider, speedSlider;
        ppf::AttachedTextButton<juce::TextButton> densityButton;
        juce::Label densityLabel;
    };

    class MainRoomGroup : public Group
    {
    public:
        MainRoomGroup (TzSurroundReverbAudioProcessor&, juce::Value& labelMode, LargeKnobLook& largeKnobLook,
                       KnobLook& smallKnobLook, KnobLook& smallKnobLook2);
        ~MainRoomGroup() override;
        void lookAndFeelChanged() override;
        void resized() override;
        void paint (juce::Graphics&) override;

        // Pointers to members, valid only as long as the group. The array type fixes the count at
        // five, as layoutEqAndFields() and paintFieldCaptions() expect, and both helpers take the
        // labels in this order.
        std::array<juce::Label*, 5> fields() { return { &lowDampLabel, &bellDampFreqLabel, &bellDampGainLabel, &bellDampQLabel, &highDampLabel }; }

        DampingEqControl dampingEq;
        ppf::AttachedLabel<juce::Label> lowDampLabel, bellDampFreqLabel, bellDampGainLabel, bellDampQLabel, highDampLabel;
        SliderWithAttachedLabel sizeSlider, decaySlider, lfDecaySlider, lfCrossoverSlider;
    };

    class OutputGroup : public Group
    {
    public:
        OutputGroup (TzSurroundReverbAudioProcessor&, juce::Value& labelMode, LargeKnobLook& largeKnobLook,
                     KnobLook& mediumKnobLook, SurroundReverbSliderLookAndFeel& sliderLook);
        ~OutputGroup() override;
        void lookAndFeelChanged() override;
        void resized() override;
        void paint (juce::Graphics&) override;

        // Same form as in MainRoomGroup, here for the output EQ: the low cut first, then frequency
        // and gain of the low shelf, then of the high shelf.
        std::array<juce::Label*, 5> fields() { return { &lowCutLabel, &lowShelfFreqLabel, &lowShelfGainLabel, &highShelfFreqLabel, &highShelfGainLabel }; }

        OutputEqControl outputEq;
        ppf::AttachedLabel<juce::Label> lowCutLabel, lowShelfFreqLabel, lowShelfGainLabel, highShelfFreqLabel, highShelfGainLabel;
        SpatialBalanceControl spatialBalance;
        ppf::AttachedSlider<juce::Slider> upDownSlider;
        juce::Label spatialBalanceLabel, upLabel, downLabel;
        SliderWithAttachedLabel wetLevelSlider, mixSlider;
        ppf::ParameterLockIconButton mixLockButton;
    };

    ReverbControlsComponent (TzSurroundReverbAudioProcessor& processor, juce::Value& labelMode);
    ~ReverbControlsComponent() override;

    void resized() override;

private:
    // Members are built from top to bottom and destroyed in reverse. Below the groups, the looks
    // would be handed over before they are constructed and destroyed while sliders still point to
    // them, so the split into private and public sections must stay.
    SurroundReverbSliderLookAndFeel sliderLookAndFeel;
    LargeKnobLook largeKnobLookAndFeel;
    // The two small looks are separate objects of one type because MainRoomGroup takes two of
    // them.
    KnobLook mediumKnobLookAndFeel, smallKnobLookAndFeel, smallKnobLookAndFeel2;

public:
    ColourGroup colourGroup;
    MainRoomGroup mainRoomGroup;
    OutputGroup outputGroup;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbControlsComponent)
};
