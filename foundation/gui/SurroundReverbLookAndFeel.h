/*
 * Answers the virtual calls through which JUCE widgets and the XY pad fetch their fonts, sizes,
 * child labels and painting. Widgets ask for measurements first and paint later into the resulting
 * bounds, so the size and font getters must agree with the draw methods they serve. State shared
 * by the overrides is held in a few protected fields, three of them readable from outside through
 * plain getters. Whatever is not overridden falls back to LookAndFeel_V4.
 */
#pragma once

#include "XYPadComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's look: a dark colour table around one accent colour, the font of the UI language,
// flat JUCE widgets and the XY pad's drawing.
class SurroundReverbLookAndFeel : public juce::LookAndFeel_V4,
                                  public XYPadComponent::Handle::LookAndFeelMethods,
                                  public XYPadComponent::LookAndFeelMethods
{
public:
    explicit SurroundReverbLookAndFeel (juce::Colour accent);
    // Components hold this object without owning it. Detach them with setLookAndFeel (nullptr)
    // before it is destroyed, or JUCE asserts in debug builds.
    ~SurroundReverbLookAndFeel() override;

    float getFontHeight() const noexcept { return fontHeight; }
    juce::Colour getAccent() const noexcept { return accent; }
    juce::Typeface::Ptr getUiTypeface() const noexcept { return uiTypeface; }

    // Parent offered to pop-up menus whose options name none.
    void setDefaultMenuParent (juce::Component* parent) noexcept { defaultMenuParent = parent; }

    // Colour bytes c -> (int) (c * f) and (int) (255 - (255 - c) * f), alpha kept.
    static juce::Colour darkened (juce::Colour c, float f);
    // A smaller f means a stronger change in both helpers, and f = 1 changes nothing. With f = 0.5
    // a byte of 100 darkens to 50 and lightens to 255 - 77.5 = 177.5, cut to 177. Keep f within 0
    // to 1: at 1.5 a byte of 200 would darken to 300, past the byte range.
    static juce::Colour lightened (juce::Colour c, float f);

    //==============================================================================
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;

    juce::Path getTickShape (float height) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // The caller takes ownership of the returned window. numButtons tells how many of the three
    // button texts are in use.
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    int getAlertWindowButtonHeight() override;
    // AlertWindow builds its text layout from the title and message fonts, so changing either also
    // changes the size of the box.
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    int getPopupMenuBorderSize() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    // The combo box owns the returned label and deletes it.
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, const juce::Slider::SliderStyle,
                           juce::Slider&) override;
    // JUCE's stock slider layout insets the track by this radius so the thumb is not cut off at
    // either end. Keep it in step with getSliderLayout and drawLinearSlider.
    int getSliderThumbRadius (juce::Slider&) override;
    // Unlike the linear version, where sliderPos is in pixels, here it is a proportion from 0 to
    // 1. From 1 to 5 radians, 0.25 stands for 1 + 0.25 * 4 = 2.
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    // The tooltip window takes this rectangle as its bounds and hands its width and height to
    // drawTooltip, so both must lay the text out alike.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawGroupComponentOutline (juce::Graphics&, int width, int height, const juce::String& text,
                                    const juce::Justification&, juce::GroupComponent&) override;

    //==============================================================================
    void drawXYPadHandle (juce::Graphics&, XYPadComponent::Handle&, int shape, bool isMouseButtonDown) override;
    void drawXYPadBackground (juce::Graphics&, XYPadComponent&) override;
    void drawXYPadOverlay (juce::Graphics&, XYPadComponent&) override;

protected:
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

    // Has no default value, so the constructor must set it before a font is built from it.
    float fontHeight;
    juce::Colour accent;
    juce::Typeface::Ptr uiTypeface;
    // Not owned: reset it to nullptr before that component is deleted.
    juce::Component* defaultMenuParent = nullptr;
    juce::DropShadow handleShadow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurroundReverbLookAndFeel)
};
