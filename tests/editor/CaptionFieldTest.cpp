/*
 * Drives one knob widget, a slider with a caption that swaps between the parameter's name and its
 * value, through layout, display modes, teardown and colour. Each test builds the widget on the
 * fixture's own parameter bundle and shared mode value, then acts as host or user by writing the
 * parameter or sending mouse events. Parameter and mode changes arrive through the message loop,
 * so tests pump before they check. Idle time is simulated by calling the label's timer callback
 * directly, which makes the fade points exact counts.
 */
#include "editor/widgets/SliderWithAttachedLabel.h"
#include "foundation/ParameterDefinitions.h"
#include "foundation/gui/Metrics.h"
#include "tests/foundation/PpfTestSupport.h"
#include "tests/support/GuiTest.h"

class CaptionFieldTest : public GuiTest
{
protected:
    ppftest::TestProcessor processor;
    // The bundle takes the processor in its constructor, so it has to stay declared after it;
    // members are built in declaration order.
    ppf::Bundle bundle { processor, createParameterDefinitions (false) };
    // 0 is Dynamic, 1 always shows the value, 2 always shows the name. The widget refers to this
    // shared value, so assigning it here switches a knob that already exists.
    juce::Value labelMode { juce::var (0) };

    ppf::ParameterFloat& decay() { return *bundle.getParameterAs<ppf::ParameterFloat> ("decay"); }

    // An id the bundle does not know is allowed and gives a widget without attachments. The
    // caption text is "Decay" whatever the id is.
    std::unique_ptr<SliderWithAttachedLabel> knob (const juce::String& id = "decay", int w = 80, int h = 104)
    {
        auto k = std::make_unique<SliderWithAttachedLabel> (bundle, id, "Decay", labelMode);
        k->slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        k->setupAsKnob();
        k->setSize (w, h);
        return k;
    }

    // Counts idle time in callbacks instead of milliseconds, so a test can stop exactly one tick
    // before a fade starts.
    static void ticks (AttachedCrossfadingLabel& label, int n)
    {
        for (int i = 0; i < n; ++i)
            label.timerCallback();
    }

    // Alpha must be exactly 1, so a value label that is still fading in or out does not pass.
    static bool showsValue (AttachedCrossfadingLabel& label)
    {
        return label.getShownState() == 1 && label.getValueLabel()->isVisible() && label.getValueLabel()->getAlpha() == 1.0f
               && ! label.getNameLabel()->isVisible();
    }

    // The shown state turns to 0 when the fade begins, not when it ends. The animator check is
    // what tells a running fade from a name already at rest.
    static bool fadingToName (AttachedCrossfadingLabel& label)
    {
        return label.getShownState() == 0 && juce::Desktop::getInstance().getAnimator().isAnimating (label.getNameLabel());
    }
};

TEST_F (CaptionFieldTest, KnobLayouts)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> slider, caption;
    };
    using namespace Metrics;
    constexpr auto cw = knobCaptionWidth, ch = knobCaptionHeight;
    constexpr auto l = largeKnob.size, m = mediumKnob.size, s = smallKnob.size;
    // Each knob is a square at the top with the caption directly below it. Only the large one is
    // wider than its caption, which is centred by (l - cw) / 2.
    const Case cases[] {
        { largeKnob.cellWidth(), largeKnob.cellHeight(), { 0, 0, l, l }, { (l - cw) / 2, l, cw, ch } },
        { mediumKnob.cellWidth(), mediumKnob.cellHeight(), { 0, 0, m, m }, { 0, m, cw, ch } },
        // Narrower than the caption: the caption narrows to the component.
        { smallKnob.cellWidth(), smallKnob.cellHeight(), { 0, 0, s, s }, { 0, s, s, ch } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        auto k = knob ("decay", c.w, c.h);
        EXPECT_EQ (k->slider.getBounds(), c.slider);
        EXPECT_EQ (k->label.getBounds(), c.caption);
        // Both inner labels fill the caption field in its own coordinates, hence the zero origin.
        EXPECT_EQ (k->label.getNameLabel()->getBounds(), c.caption.withZeroOrigin());
        EXPECT_EQ (k->label.getValueLabel()->getBounds(), c.caption.withZeroOrigin());
        EXPECT_EQ (k->slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    }
}

TEST_F (CaptionFieldTest, DynamicShowsTheValueWhileUsedAndFadesBack)
{
    auto k = knob();
    auto& label = k->label;
    EXPECT_EQ (label.getNameLabel()->getText(), "Decay");
    EXPECT_TRUE (label.isListeningToParameter());
    EXPECT_TRUE (label.isTimerRunning());
    EXPECT_EQ (label.getShownState(), 0);

    // Turning: a gesture shows the value at once and keeps it while it lasts.
    decay().beginChangeGesture();
    decay().setValue (5.0f);
    // The change is delivered asynchronously, so the state is polled and not read straight after
    // setValue.
    ASSERT_TRUE (pumpUntil ([&] { return label.getShownState() == 1; }));
    EXPECT_TRUE (showsValue (label));
    EXPECT_EQ (label.getValueLabel()->getText(), decay().getCurrentValueAsText (0));
    // Eight ticks are twice the four that start a fade when idle, so only the open gesture can be
    // holding the value.
    ticks (label, 8);
    EXPECT_TRUE (showsValue (label)) << "held while the gesture is open";
    decay().endChangeGesture();
    pump();
    ticks (label, 3);
    EXPECT_TRUE (showsValue (label));
    ticks (label, 1);
    EXPECT_TRUE (fadingToName (label)) << "the fade starts at the fourth idle tick";

    // Hovering the field.
    label.mouseMove (mouseEvent (label, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (label.getNameLabel())) << "ignored while fading";
    // Passing true sends the components to their final position and alpha, which finishes the fade
    // without waiting for real time.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    label.mouseMove (mouseEvent (label, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    EXPECT_TRUE (showsValue (label));
    ticks (label, 4);
    EXPECT_TRUE (fadingToName (label));

    // Typing into the value field keeps the value up.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    label.getValueLabel()->showEditor();
    ASSERT_TRUE (label.getValueLabel()->isBeingEdited());
    ticks (label, 1);
    EXPECT_TRUE (showsValue (label)) << "editing counts as activity";
    ticks (label, 8);
    EXPECT_TRUE (showsValue (label));
    // True discards the typed text, so no parameter change follows that could count as new
    // activity and delay the fade.
    label.getValueLabel()->hideEditor (true);
    ticks (label, 4);
    EXPECT_TRUE (fadingToName (label));
}

TEST_F (CaptionFieldTest, ValueAndNameModes)
{
    // Set before the knob is built, so the constructor itself has to pick up the mode; nothing is
    // pumped before the first check.
    labelMode = 1;
    auto k = knob();
    auto& label = k->label;
    EXPECT_TRUE (showsValue (label)) << "Value mode shows the value from the start";
    EXPECT_FALSE (label.isTimerRunning());
    EXPECT_FALSE (label.isListeningToParameter());
    decay().setValue (7.0f);
    // The label is not listening for activity here, yet the text must still follow the parameter.
    ASSERT_TRUE (pumpUntil ([&] { return label.getValueLabel()->getText() == decay().getCurrentValueAsText (0); }));
    ticks (label, 10);
    EXPECT_TRUE (showsValue (label));

    // Back to Dynamic: timers start and the field fades to its caption.
    labelMode = 0;
    // The mode change is asynchronous too; the cached mode shows when the label has handled it.
    ASSERT_TRUE (pumpUntil ([&] { return label.getLabelModeCache() == 0; }));
    EXPECT_TRUE (label.isTimerRunning());
    EXPECT_TRUE (fadingToName (label));

    // Mode 2: the caption even while the knob is dragged.
    labelMode = 2;
    ASSERT_TRUE (pumpUntil ([&] { return label.getLabelModeCache() == 2; }));
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    const auto before = decay().getValue();
    k->slider.mouseDown (mouseEvent (k->slider, { 40.0f, 40.0f }, { 40.0f, 40.0f }));
    k->slider.mouseDrag (mouseEvent (k->slider, { 40.0f, 10.0f }, { 40.0f, 40.0f }, true));
    // Lets the drag's notifications reach the label first, otherwise an unchanged caption would
    // prove nothing.
    pump();
    EXPECT_NE (decay().getValue(), before) << "the drag moved the parameter";
    ticks (label, 2);
    EXPECT_EQ (label.getShownState(), 0);
    EXPECT_TRUE (label.getNameLabel()->isVisible());
    EXPECT_EQ (label.getNameLabel()->getAlpha(), 1.0f);
    k->slider.mouseUp (mouseEvent (k->slider, { 40.0f, 10.0f }, { 40.0f, 40.0f }, true));
}

TEST_F (CaptionFieldTest, LeavesNoListenerBehind)
{
    const auto before = decay().getNumAsyncListeners();
    auto k = knob();
    const auto dynamic = decay().getNumAsyncListeners();
    labelMode = 1;
    ASSERT_TRUE (pumpUntil ([&] { return k->label.getLabelModeCache() == 1; }));
    EXPECT_EQ (decay().getNumAsyncListeners(), dynamic - 1) << "the field leaves with the Dynamic mode";
    labelMode = 0;
    ASSERT_TRUE (pumpUntil ([&] { return k->label.getLabelModeCache() == 0; }));
    // Going through Dynamic once more before destruction would expose a listener added twice or
    // removed only once.
    labelMode = 1;
    ASSERT_TRUE (pumpUntil ([&] { return k->label.getLabelModeCache() == 1; }));
    k.reset();
    EXPECT_EQ (decay().getNumAsyncListeners(), before);
    // A listener left behind would be called on the destroyed widget while this change is
    // delivered.
    decay().setValue (3.0f);
    pump();
}

TEST_F (CaptionFieldTest, UnknownParameterKeepsItsCaption)
{
    auto k = knob ("noSuchParameter");
    EXPECT_FALSE (k->slider.hasAttachment());
    EXPECT_FALSE (k->label.hasAttachment());
    EXPECT_FALSE (k->label.isListeningToParameter());
    EXPECT_EQ (k->label.getNameLabel()->getText(), "Decay");
    EXPECT_TRUE (k->label.getValueLabel()->getText().isEmpty());
    // A mode switch and the destruction must also work with no parameter attached.
    labelMode = 1;
    pump();
    k.reset();
}

TEST_F (CaptionFieldTest, TextColourSetOnTheWidgetReachesBothLabels)
{
    auto k = knob();
    const juce::Colour dark (0xff808080);
    // findColour does not ask parent components by default, so the widget has to pass the colour
    // on to both labels itself.
    k->setColour (juce::Label::textColourId, dark);
    EXPECT_EQ (k->label.getNameLabel()->findColour (juce::Label::textColourId), dark);
    EXPECT_EQ (k->label.getValueLabel()->findColour (juce::Label::textColourId), dark);
}
