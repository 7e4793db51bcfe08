/*
 * Builds the reverb's controls as three groups side by side and binds them to the processor's
 * parameters. Each group creates its controls in the constructor, takes colours and the caption
 * font from the look-and-feel in lookAndFeelChanged(), and ends that method with resized(),
 * because the layout depends on the font's height. The shared base class places and captions the
 * curve editor with its five number fields for the room and output groups. The outer component
 * owns the looks that the groups' knobs use and detaches them on destruction.
 */
#include "editor/panels/ReverbControlsComponent.h"

#include "foundation/Constants.h"
#include "foundation/gui/Metrics.h"
#include "foundation/gui/Palette.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
const juce::Colour accent (Palette::accent);
const juce::Colour gridColour (Palette::minorGrid);
constexpr float darkerFactor = 0.71428573f;

// The slider does not own the look it is given. A knob set up here must therefore also appear in
// the list in ~ReverbControlsComponent(), or it would still point to the look when that is
// destroyed.
void setupKnob (juce::Component& parent, SliderWithAttachedLabel& knob, juce::Slider::SliderStyle style, juce::LookAndFeel& look)
{
    knob.slider.setSliderStyle (style);
    knob.setupAsKnob();
    knob.slider.setLookAndFeel (&look);
    parent.addAndMakeVisible (knob);
}

// The text is translated here, so callers pass the untranslated key.
void setupWordLabel (juce::Component& parent, juce::Label& label, const char* text, juce::Justification justification)
{
    label.setText (juce::translate (text), juce::dontSendNotification);
    label.setJustificationType (justification);
    parent.addAndMakeVisible (label);
}

// The result may be larger than the cell and then sticks out evenly: a width of 60 in a cell 40
// wide at x = 100 starts at 90.
juce::Rectangle<int> centredIn (juce::Rectangle<int> cell, int w, int h) { return cell.withSizeKeepingCentre (w, h); }
} // namespace

//==============================================================================
ReverbControlsComponent::Group::Group (const juce::String& title)
    : juce::GroupComponent ({}, juce::translate (title))
{
    setTextLabelPosition (juce::Justification::centred);
}

juce::Rectangle<int> ReverbControlsComponent::Group::getInnerArea() const
{
    // Keeps 10 pixels free at the sides, under the title and at the bottom. A group of 400 x 300
    // with a title 20 high has the inner area (10, 30) of 380 x 260.
    const auto top = getTitleHeight();
    return { 10, top + 10, std::max (getWidth() - 20, 0), std::max (getHeight() - top - 20, 0) };
}

juce::Colour ReverbControlsComponent::Group::getDarkerTextColour() const
{
    // Worked out from the current look on each call, so the groups ask again when the look
    // changes.
    return SurroundReverbLookAndFeel::darkened (findColour (juce::Label::textColourId), darkerFactor);
}

void ReverbControlsComponent::Group::updateCaptionFont()
{
    juce::Label label;
    // Starts from the look's label font each time, so repeated calls do not shrink the captions
    // further. It has to run before any layout or painting that reads captionFont.
    captionFont = getLookAndFeel().getLabelFont (label);
    captionFont.setHeight (captionFont.getHeight() * 0.8f);
}

void ReverbControlsComponent::Group::setFontIfDifferent (juce::Label& label, const juce::Font& font)
{
    if (label.getFont() != font)
        label.setFont (font);
}

void ReverbControlsComponent::Group::setupField (juce::Label& field)
{
    // One click starts editing, and losing the focus keeps what was typed.
    field.setEditable (true, false, false);
    field.setJustificationType (juce::Justification::centred);
}

void ReverbControlsComponent::Group::layoutEqAndFields (juce::Component& eq, std::array<juce::Label*, 5> fields)
{
    // Fills the upper half of the inner area: the curve editor on top, then a band two fields
    // high, with the captions in its upper part and the fields in its lower part. For a group of
    // 400 x 300, a title of 20 and a caption font of 12, the curve is 66 high from y = 35, the
    // band starts at 101 and the fields, 16 high, at 117.
    const auto w = getWidth(), top = getTitleHeight();
    const auto ih = getInnerArea().getHeight();
    const auto half = (int) ((float) ih * 0.5f);
    const auto upper = std::max (half - 10, 0);
    const auto eqH = std::min (upper, 66);
    const auto eqW = std::max (w - 40, 0);
    eq.setBounds (20, top + 15, eqW, eqH);

    const auto fh = juce::roundToInt (captionFont.getHeight() + 4.0f);
    const auto fw = juce::roundToInt ((float) eqW / 5.0f);
    // In a low group the curve keeps its height first and the band shrinks, down to nothing.
    const auto band = std::min (2 * fh, upper - eqH);
    const auto height = std::min (fh, band);
    const auto y = top + 15 + eqH + band - height;

    int x = 20;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const auto remaining = std::max (20 + eqW - x, 0);
        // The last field takes what rounding leaves over: a width of 358 gives four fields of 72
        // and one of 70, so the row ends flush with the curve.
        const auto width = i + 1 < fields.size() ? std::min (fw, remaining) : remaining;
        fields[i]->setBounds (x, y, width, height);
        x += width;
    }
}

void ReverbControlsComponent::Group::paintFieldCaptions (juce::Graphics& g, std::array<juce::Label*, 5> fields,
                                                         const juce::StringArray& captions)
{
    // The groups that call this override paint(), which replaces the drawing of
    // juce::GroupComponent, so the frame and title have to be drawn here.
    getLookAndFeel().drawGroupComponentOutline (g, getWidth(), getHeight(), getText(), getTextLabelPosition(), *this);

    g.setColour (getDarkerTextColour());
    g.setFont (captionFont);
    // Each caption uses its field's bounds moved up by one field height, which is the free part of
    // the band left by layoutEqAndFields(). Captions and fields pair up by position, so their
    // orders must change together.
    const auto lift = fields[0]->getHeight();
    for (size_t i = 0; i < fields.size(); ++i)
        g.drawFittedText (juce::translate (captions[(int) i]), fields[i]->getBounds().translated (0, -lift),
                          juce::Justification::centredBottom, 1, 1.0f);
}

//==============================================================================
ReverbControlsComponent::ColourGroup::ColourGroup (TzSurroundReverbAudioProcessor& processor, juce::Value& labelMode,
                                                   SurroundReverbSliderLookAndFeel& sliderLook, KnobLook& smallKnobLook,
                                                   KnobLook& mediumKnobLook)
    : Group ("Color"),
      reflectionsSlider (processor.bundle, ParameterIDs::earlyLateMix, juce::translate ("Reflections"), labelMode),
      diffusionSlider (processor.bundle, ParameterIDs::diffusion, juce::translate ("Diffusion"), labelMode),
      movementSlider (processor.bundle, ParameterIDs::movementAmt, juce::translate ("Movement"), labelMode),
      speedSlider (processor.bundle, ParameterIDs::movementSpeedInHz, juce::translate ("Speed"), labelMode),
      densityButton (processor.bundle, ParameterIDs::density)
{
    constexpr auto rotary = juce::Slider::RotaryHorizontalVerticalDrag;
    setupKnob (*this, reflectionsSlider, juce::Slider::LinearHorizontal, sliderLook);
    setupWordLabel (*this, earlyLabel, "Early", juce::Justification::topLeft);
    setupWordLabel (*this, lateLabel, "Late", juce::Justification::topRight);
    // Both words lie within the slider component's bounds, so without this they would take clicks
    // meant for it.
    earlyLabel.setInterceptsMouseClicks (false, false);
    lateLabel.setInterceptsMouseClicks (false, false);
    setupKnob (*this, diffusionSlider, rotary, mediumKnobLook);
    setupKnob (*this, movementSlider, rotary, mediumKnobLook);
    setupKnob (*this, speedSlider, rotary, smallKnobLook);
    addAndMakeVisible (densityButton);
    setupWordLabel (*this, densityLabel, "Density", juce::Justification::centred);

    // The Tab order follows the layout from top to bottom and left to right; the numbers count
    // within this group.
    reflectionsSlider.setExplicitFocusOrder (1);
    densityButton.setExplicitFocusOrder (2);
    speedSlider.setExplicitFocusOrder (3);
    diffusionSlider.setExplicitFocusOrder (4);
    movementSlider.setExplicitFocusOrder (5);
}

ReverbControlsComponent::ColourGroup::~ColourGroup() = default;

void ReverbControlsComponent::ColourGroup::lookAndFeelChanged()
{
    // Comes first, since both the labels and resized() use captionFont.
    updateCaptionFont();
    const auto darker = getDarkerTextColour();
    for (auto* label : { &earlyLabel, &lateLabel })
    {
        label->setColour (juce::Label::textColourId, darker);
        setFontIfDifferent (*label, captionFont);
    }
    densityButton.setColour (juce::TextButton::buttonOnColourId, accent);
    resized();
}

void ReverbControlsComponent::ColourGroup::resized()
{
    // lookAndFeelChanged() calls this too, possibly before the group has been given a size.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto inner = getInnerArea();
    const auto iy = inner.getY(), iw = inner.getWidth(), ih = inner.getHeight();
    const auto belowTop = std::max (ih - 5, 0);
    const auto rowH = std::min (45, belowTop);
    reflectionsSlider.setBounds (10, iy + 5, iw, rowH);
    // Setting the bounds above may lay out the knob's own children, so the track's height of 12 is
    // set afterwards.
    reflectionsSlider.slider.setSize (reflectionsSlider.slider.getWidth(), 12);

    const auto r = reflectionsSlider.getBounds();
    // Both words share one area, 2 pixels below the track; their left and right justification puts
    // them at its two ends.
    const juce::Rectangle<int> wordArea (r.getX(), r.getY() + 12 + 2, r.getWidth(),
                                         std::max ((int) std::ceil (captionFont.getHeight()), 0));
    earlyLabel.setBounds (wordArea);
    lateLabel.setBounds (wordArea);

    // The middle row has Density on the left and Speed on the right. With an inner width of 181
    // the speed cell takes the last 90 pixels and the left part keeps 91.
    const auto half = (int) ((float) iw * 0.5f);
    const auto y0 = iy + 5 + rowH;
    const auto remaining = std::max (belowTop - rowH, 0);
    const juce::Rectangle<int> speedCell (10 + iw - half, y0, half, std::min (half, remaining));
    speedSlider.setBounds (centredIn (speedCell, Metrics::mediumKnob.cellWidth(), Metrics::mediumKnob.cellHeight()));

    const auto cx = 10 + (iw - half) / 2;
    // Reads where the speed knob put its slider and label, so it must follow that knob's
    // setBounds(). This lines up the button with the dial and the word Density with the caption of
    // Speed.
    const auto cy = speedSlider.getY() + speedSlider.slider.getBounds().getCentreY();
    densityButton.setBounds (cx - 25, cy - 12, 50, 25);
    const auto ly = speedSlider.getY() + speedSlider.label.getBounds().getCentreY();
    densityLabel.setBounds (densityButton.getBounds().getCentreX() - 27, ly - 12, 55, 24);

    constexpr auto knob = Metrics::mediumKnob;
    // The lower knobs hang from the bottom edge, so any extra height opens up between them and the
    // row above.
    const auto knobTop = iy + ih - 84;
    diffusionSlider.setBounds (10 + (half - knob.cellWidth()) / 2, knobTop, knob.cellWidth(), knob.cellHeight());
    movementSlider.setBounds (10 + half + (iw - half - knob.cellWidth()) / 2, knobTop, knob.cellWidth(), knob.cellHeight());
}

//==============================================================================
ReverbControlsComponent::MainRoomGroup::MainRoomGroup (TzSurroundReverbAudioProcessor& processor, juce::Value& labelMode,
                                                       LargeKnobLook& largeKnobLook, KnobLook& smallKnobLook,
                                                       KnobLook& smallKnobLook2)
    : Group ("Room"),
      dampingEq (processor),
      lowDampLabel (processor.bundle, ParameterIDs::lowDampFreqInHz),
      bellDampFreqLabel (processor.bundle, ParameterIDs::bellDampFreqInHz),
      bellDampGainLabel (processor.bundle, ParameterIDs::bellDampGainInDecibels),
      bellDampQLabel (processor.bundle, ParameterIDs::bellDampQ),
      highDampLabel (processor.bundle, ParameterIDs::highDampFreqInHz),
      sizeSlider (processor.bundle, ParameterIDs::size, juce::translate ("Size"), labelMode),
      decaySlider (processor.bundle, ParameterIDs::decay, juce::translate ("Decay"), labelMode),
      lfDecaySlider (processor.bundle, ParameterIDs::lowFreqDecay, juce::translate ("LF Decay"), labelMode),
      lfCrossoverSlider (processor.bundle, ParameterIDs::lowFreqDecayCrossoverFreq, juce::translate ("LF X-Over"), labelMode)
{
    addAndMakeVisible (dampingEq);
    int order = 1;
    // The five fields take the focus positions 1 to 5, and the knobs below continue from 6 in the
    // order of their cells, left to right.
    for (auto* field : fields())
    {
        setupField (*field);
        addAndMakeVisible (*field);
        field->setExplicitFocusOrder (order++);
    }

    constexpr auto rotary = juce::Slider::RotaryHorizontalVerticalDrag;
    setupKnob (*this, sizeSlider, rotary, largeKnobLook);
    setupKnob (*this, decaySlider, rotary, largeKnobLook);
    setupKnob (*this, lfDecaySlider, rotary, smallKnobLook2);
    setupKnob (*this, lfCrossoverSlider, rotary, smallKnobLook);

    sizeSlider.setExplicitFocusOrder (6);
    lfDecaySlider.setExplicitFocusOrder (7);
    lfCrossoverSlider.setExplicitFocusOrder (8);
    decaySlider.setExplicitFocusOrder (9);
}

ReverbControlsComponent::MainRoomGroup::~MainRoomGroup() = default;

void ReverbControlsComponent::MainRoomGroup::lookAndFeelChanged()
{
    updateCaptionFont();
    const auto darker = getDarkerTextColour();
    // These colours are set on the component itself and so take precedence over those of the look.
    dampingEq.setColour (EqControlBase::curveColourId, accent);
    dampingEq.setColour (EqControlBase::minorGridColourId, gridColour);
    lfDecaySlider.setColour (juce::Label::textColourId, darker);
    lfCrossoverSlider.setColour (juce::Label::textColourId, darker);
    // The fields' font and the height that layoutEqAndFields() gives them both come from
    // captionFont, so the layout is redone after this.
    for (auto* field : fields())
        setFontIfDifferent (*field, captionFont);
    resized();
}

void ReverbControlsComponent::MainRoomGroup::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    layoutEqAndFields (dampingEq, fields());

    const auto inner = getInnerArea();
    // The knobs use the lower half, with 10 pixels of space above and below and 20 more at each
    // side. For a group of 400 x 300 with a title of 20, the row is at (30, 170), measures 340 x
    // 110 and is cut into four cells of 85.
    const auto half = (int) ((float) inner.getHeight() * 0.5f);
    const auto rw = std::max (inner.getWidth() - 40, 0), rh = std::max (inner.getHeight() - half - 20, 0);
    juce::Rectangle<int> row (30, getTitleHeight() + 10 + half + 10, rw, rh);
    const auto cellW = (int) ((float) rw * 0.25f);

    std::array<juce::Rectangle<int>, 4> cells;
    // Pixels lost by rounding the cell width down stay unused at the right end.
    for (auto& cell : cells)
        cell = row.removeFromLeft (std::min (row.getWidth(), cellW));

    sizeSlider.setBounds (centredIn (cells[0], Metrics::largeKnob.cellWidth(), Metrics::largeKnob.cellHeight()));
    // The two small knobs move 10 and 9 pixels towards each other, away from the large ones at the
    // ends.
    lfDecaySlider.setBounds (centredIn (cells[1], Metrics::smallKnob.cellWidth(), Metrics::smallKnob.cellHeight()).translated (10, 0));
    lfCrossoverSlider.setBounds (centredIn (cells[2], Metrics::smallKnob.cellWidth(), Metrics::smallKnob.cellHeight()).translated (-9, 0));
    decaySlider.setBounds (centredIn (cells[3], Metrics::largeKnob.cellWidth(), Metrics::largeKnob.cellHeight()));
}

void ReverbControlsComponent::MainRoomGroup::paint (juce::Graphics& g)
{
    // One caption for each field, in the order of fields().
    paintFieldCaptions (g, fields(), { "Low Damp", "Bell Damp", "Bell Gain", "Bell Q", "High Damp" });
}

//==============================================================================
namespace
{
// Called with *this from the initialiser list of OutputGroup, which works because the Group base
// is complete before the members are constructed.
juce::Colour lockOffColour (juce::Component& group)
{
    // The group has no parent yet: the default look-and-feel answers.
    return SurroundReverbLookAndFeel::lightened (group.findColour (juce::TextButton::buttonColourId), darkerFactor);
}
} // namespace

ReverbControlsComponent::OutputGroup::OutputGroup (TzSurroundReverbAudioProcessor& processor, juce::Value& labelMode,
                                                   LargeKnobLook& largeKnobLook, KnobLook& mediumKnobLook,
                                                   SurroundReverbSliderLookAndFeel& sliderLook)
    : Group ("Output"),
      outputEq (processor),
      lowCutLabel (processor.bundle, ParameterIDs::lowCutFreqInHz),
      lowShelfFreqLabel (processor.bundle, ParameterIDs::lowEQFreqInHz),
      lowShelfGainLabel (processor.bundle, ParameterIDs::lowEQGainInDecibels),
      highShelfFreqLabel (processor.bundle, ParameterIDs::highEQFreqInHz),
      highShelfGainLabel (processor.bundle, ParameterIDs::highEQGainInDecibels),
      spatialBalance (processor),
      upDownSlider (processor.bundle, ParameterIDs::spatialBalanceUpDown),
      wetLevelSlider (processor.bundle, ParameterIDs::wetLevel, juce::translate ("Wet Level"), labelMode),
      mixSlider (processor.bundle, ParameterIDs::mix, juce::translate ("Mix"), labelMode),
      mixLockButton (processor.bundle, ParameterIDs::mix, IconButton::Style { false, 4, true, false }, accent, lockOffColour (*this))
{
    addAndMakeVisible (outputEq);
    int order = 1;
    for (auto* field : fields())
    {
        setupField (*field);
        addAndMakeVisible (*field);
        field->setExplicitFocusOrder (order++);
    }

    addAndMakeVisible (spatialBalance);
    // This slider has no attached label and does not go through setupKnob(), so its look is set
    // here and taken away in this group's destructor.
    upDownSlider.setSliderStyle (juce::Slider::LinearVertical);
    upDownSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    upDownSlider.setLookAndFeel (&sliderLook);
    addAndMakeVisible (upDownSlider);

    for (auto [label, caption] : { std::pair { &spatialBalanceLabel, "Spatial Balance" }, std::pair { &upLabel, "up" },
                                   std::pair { &downLabel, "down" } })
    {
        setupWordLabel (*this, *label, caption, juce::Justification::centred);
        // Keeps the words from being squeezed horizontally when the space is short.
        label->setMinimumHorizontalScale (1.0f);
    }
    upLabel.setInterceptsMouseClicks (false, false);
    downLabel.setInterceptsMouseClicks (false, false);

    constexpr auto rotary = juce::Slider::RotaryHorizontalVerticalDrag;
    setupKnob (*this, wetLevelSlider, rotary, mediumKnobLook);
    setupKnob (*this, mixSlider, rotary, largeKnobLook);
    // Lets the button take keyboard focus, which its place in the focus order relies on.
    mixLockButton.setWantsKeyboardFocus (true);
    addAndMakeVisible (mixLockButton);

    wetLevelSlider.setExplicitFocusOrder (6);
    mixSlider.setExplicitFocusOrder (7);
    mixLockButton.setExplicitFocusOrder (8);
}

ReverbControlsComponent::OutputGroup::~OutputGroup()
{
    // Detaches the look while the slider still exists; the two knobs of this group are detached by
    // ~ReverbControlsComponent().
    upDownSlider.setLookAndFeel (nullptr);
}

void ReverbControlsComponent::OutputGroup::lookAndFeelChanged()
{
    updateCaptionFont();
    const auto darker = getDarkerTextColour();
    outputEq.setColour (EqControlBase::curveColourId, accent);
    outputEq.setColour (EqControlBase::minorGridColourId, gridColour);
    // Half transparent, so that what lies under the balance area can show through.
    spatialBalance.setColour (SpatialBalanceControl::balanceColourId, accent.withAlpha ((juce::uint8) 0x80));
    spatialBalance.setColour (SpatialBalanceControl::crossColourId, gridColour);
    upLabel.setColour (juce::Label::textColourId, darker);
    downLabel.setColour (juce::Label::textColourId, darker);
    for (auto* field : fields())
        setFontIfDifferent (*field, captionFont);
    setFontIfDifferent (upLabel, captionFont);
    setFontIfDifferent (downLabel, captionFont);
    resized();
}

void ReverbControlsComponent::OutputGroup::resized()
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    layoutEqAndFields (outputEq, fields());

    const auto inner = getInnerArea();
    const auto half = (int) ((float) inner.getHeight() * 0.5f);
    const auto rw = std::max (inner.getWidth() - 40, 0), rh = std::max (inner.getHeight() - half - 20, 0);
    juce::Rectangle<int> row (30, getTitleHeight() + 10 + half + 10, rw, rh);
    const auto rowY = row.getY();
    // Same row as in the room group, but cut into thirds: a width of 340 gives three cells of 113.
    // The first holds the spatial balance with its vertical slider, the others the two knobs.
    const auto cellW = (int) ((float) rw * 0.33333334f);

    std::array<juce::Rectangle<int>, 3> cells;
    for (auto& cell : cells)
        cell = row.removeFromLeft (std::min (row.getWidth(), cellW));

    const auto c1 = cells[0].getWidth();
    // At most 75 pixels square, and less if the cell or the row is smaller.
    const auto pw = std::min (c1, 75), ph = std::min (rh, 75);
    spatialBalance.setBounds (30, rowY, pw, ph);

    const auto gap = std::min (c1 - pw, 5);
    // The slider stays 12 wide and is centred on the space left beside the square. With a cell of
    // 113 it starts at 30 + 75 + 5 = 110; with one of 85 only 5 pixels are left, and it moves 3 to
    // the left, to 107.
    const auto space = std::min (c1 - pw - gap, 12);
    upDownSlider.setBounds (30 + pw + gap + (space - 12) / 2, rowY + (ph - 75) / 2, 12, 75);

    const auto wordH = (int) std::ceil (captionFont.getHeight());
    // The words read upwards: a quarter turn anticlockwise.
    constexpr float quarterTurnAnticlockwise = -1.5707964f;
    // Turns a label 40 wide about its own centre, so it then covers 40 pixels of height. The pivot
    // comes from the label's bounds, which must be set before this is called.
    const auto rotateAboutCentre = [wordH] (juce::Label& label) {
        label.setTransform (juce::AffineTransform::rotation (quarterTurnAnticlockwise, (float) (label.getX() + 20),
                                                             (float) (label.getY() + wordH / 2)));
    };
    const auto s = upDownSlider.getBounds();
    upLabel.setTransform ({});
    upLabel.setBounds (s.getX(), s.getY(), 40, wordH);
    rotateAboutCentre (upLabel);
    downLabel.setTransform ({});
    downLabel.setBounds (s.getX(), s.getBottom(), 40, wordH);
    rotateAboutCentre (downLabel);
    // The bounds move but the transform keeps its old pivot. Under the quarter turn a shift to the
    // right becomes a shift upwards, so the word rises by 17 pixels beside the slider's lower end
    // instead of moving sideways.
    downLabel.setBounds (downLabel.getBounds().translated (17, 0));

    // Sits at the bottom of the row and gets no more height than the square leaves free: at most
    // 35 in a row of 110, and none in a row of 75 or less.
    const auto labelH = std::min ((int) std::ceil (spatialBalanceLabel.getFont().getHeight()), rh - ph);
    spatialBalanceLabel.setBounds (30, rowY + rh - labelH, c1, labelH);

    wetLevelSlider.setBounds (centredIn (cells[1], Metrics::largeKnob.cellWidth(), Metrics::largeKnob.cellHeight()));
    // The knob has a cell of the same size as Mix, but its dial is reduced about its centre. This
    // has to follow setBounds(), which may lay out the dial again.
    wetLevelSlider.slider.setBounds (wetLevelSlider.slider.getBounds().withSizeKeepingCentre (Metrics::smallKnob.cellWidth(), Metrics::smallKnob.cellHeight()));
    mixSlider.setBounds (centredIn (cells[2], Metrics::largeKnob.cellWidth(), Metrics::largeKnob.cellHeight()));
    const auto m = mixSlider.getBounds();
    // Placed relative to the Mix knob, 30 pixels right of its centre and 70 below its top, so it
    // moves along with it.
    mixLockButton.setBounds (m.getX() + m.getWidth() / 2 + 30, m.getY() + 70, 20, 20);
}

void ReverbControlsComponent::OutputGroup::paint (juce::Graphics& g)
{
    paintFieldCaptions (g, fields(), { "Low Cut", "Low Shelf", "Low Gain", "High Shelf", "High Gain" });
}

//==============================================================================
ReverbControlsComponent::ReverbControlsComponent (TzSurroundReverbAudioProcessor& processor, juce::Value& labelMode)
    : sliderLookAndFeel (accent),
      largeKnobLookAndFeel (accent, Metrics::largeKnob.size, 0.0f, { 0.0f, 1.0f }),
      mediumKnobLookAndFeel (accent, Metrics::mediumKnob.size, 0.0f, {}),
      smallKnobLookAndFeel (accent, Metrics::smallKnob.size, 0.0f, {}),
      smallKnobLookAndFeel2 (accent, Metrics::smallKnob.size, 0.0f, {}),
      colourGroup (processor, labelMode, sliderLookAndFeel, smallKnobLookAndFeel, mediumKnobLookAndFeel),
      mainRoomGroup (processor, labelMode, largeKnobLookAndFeel, smallKnobLookAndFeel, smallKnobLookAndFeel2),
      outputGroup (processor, labelMode, largeKnobLookAndFeel, mediumKnobLookAndFeel, sliderLookAndFeel)
{
    addAndMakeVisible (colourGroup);
    addAndMakeVisible (mainRoomGroup);
    addAndMakeVisible (outputGroup);
}

ReverbControlsComponent::~ReverbControlsComponent()
{
    // Knobs let go of their looks before the looks go.
    for (auto* knob : { &colourGroup.reflectionsSlider, &colourGroup.diffusionSlider, &colourGroup.movementSlider,
                        &colourGroup.speedSlider, &mainRoomGroup.sizeSlider, &mainRoomGroup.decaySlider,
                        &mainRoomGroup.lfDecaySlider, &mainRoomGroup.lfCrossoverSlider, &outputGroup.wetLevelSlider,
                        &outputGroup.mixSlider })
        knob->slider.setLookAndFeel (nullptr);
}

void ReverbControlsComponent::resized()
{
    // The room group takes 40 percent on the left, the output group 40 percent on the right, and
    // the colour group whatever remains between them. A width of 1001 gives 400, 201 and 400, so
    // rounding never leaves a gap.
    const auto w = getWidth(), h = getHeight();
    const auto part = juce::roundToInt ((float) w * 0.4f);
    const auto roomW = std::min (w, part);
    const auto rest = w - roomW;
    const auto outW = std::min (rest, part);
    mainRoomGroup.setBounds (0, 0, roomW, h);
    outputGroup.setBounds (w - outW, 0, outW, h);
    colourGroup.setBounds (roomW, 0, rest - outW, h);
}
