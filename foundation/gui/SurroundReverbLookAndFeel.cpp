/*
 * Draws the JUCE widgets and the XY pad in one flat style. The constructor sets the typeface for
 * the process and fills the colour table; the draw methods read the colours back later, often
 * through the widget's own findColour, so a colour set on a single component can override the
 * table. Font heights derive from fontHeight, which is taken from the interface language at
 * construction. Measuring and drawing share helpers that have to stay in step: tooltips are
 * measured and painted from the same text layout, and the slider thumb size and alert button
 * height feed both layout and painting.
 */
#include "SurroundReverbLookAndFeel.h"

#include "IconData.h"
#include "Palette.h"
#include "UiLanguage.h"

#include <QuentaBinaryData.h>

namespace
{
// Loads the font from data built into the binary, so it does not have to be installed on the
// machine.
juce::Typeface::Ptr makeUiTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (QuentaBinaryData::NotoSansRegular_ttf,
                                                    (size_t) QuentaBinaryData::NotoSansRegular_ttfSize);
}

// The factor has to lie between 0 and 1 here and in lightenedByte, or the result leaves the range
// of a byte. The fraction is cut off: 86 at 0.8 gives 68.8, stored as 68.
juce::uint8 darkenedByte (juce::uint8 c, float f) { return (juce::uint8) (int) ((float) c * f); }
// Scales the distance to 255 instead of the value: 86 at 0.8 gives 255 - 169 * 0.8 = 119.8, stored
// as 119.
juce::uint8 lightenedByte (juce::uint8 c, float f) { return (juce::uint8) (int) (255.0f - (float) (255 - c) * f); }

// Scales the icon to the largest size that fits the area without distortion and centres it. The
// transform is applied to a local path, so the shared icon data can be used again at another size.
juce::Path iconFittedInto (const IconData& icon, juce::Rectangle<float> area)
{
    auto p = icon.toPath();
    p.applyTransform (p.getTransformToScaleToFit (area, true, juce::Justification::centred));
    return p;
}
} // namespace

SurroundReverbLookAndFeel::SurroundReverbLookAndFeel (juce::Colour accentToUse)
    : fontHeight (getFontHeightForLanguage()),
      accent (accentToUse),
      uiTypeface (makeUiTypeface())
{
    // JUCE resolves every default-named font through the default look-and-feel, so the choice is
    // made there, for all text in the process.
    auto& d = juce::LookAndFeel::getDefaultLookAndFeel();
    // The JP and CN fonts are requested by name, so they depend on a font of that name being
    // available; for other codes the embedded typeface is handed over directly.
    const auto code = getUiLanguageCode();
    if (code == "JP")
        d.setDefaultSansSerifTypefaceName ("Noto Sans JP");
    else if (code == "CN")
        d.setDefaultSansSerifTypefaceName ("Noto Sans SC");
    else
        d.setDefaultSansSerifTypeface (uiTypeface);

    using juce::Colour;
    const Colour white (Palette::white);
    // The loop below applies the entries in order, so if an id were listed twice the later colour
    // would win; ids that are not listed keep the colour of the base class. The accent entries use
    // the constructor's argument, not Palette::accent. contrasting (1.0f) gives solid black or
    // white, whichever stands out: on the dark field colour that is white.
    const std::initializer_list<std::pair<int, Colour>> table {
        { juce::Slider::thumbColourId, Colour (Palette::thumb) },
        { juce::Slider::rotarySliderFillColourId, Colour (Palette::grey) },
        { juce::Slider::rotarySliderOutlineColourId, Colour (Palette::panel) },
        { juce::Slider::trackColourId, accent },
        { juce::Slider::backgroundColourId, Colour (Palette::outline) },
        { juce::Slider::textBoxBackgroundColourId, Colour (Palette::field) },
        { juce::Slider::textBoxOutlineColourId, Colour (Palette::outline) },
        { juce::Slider::textBoxTextColourId, Colour (Palette::text) },
        { juce::Slider::textBoxHighlightColourId, accent },
        { juce::Label::textColourId, Colour (Palette::text) },
        { juce::TextButton::buttonColourId, Colour (Palette::grey) },
        { juce::TextButton::buttonOnColourId, accent },
        { juce::TextButton::textColourOffId, white },
        { juce::TextButton::textColourOnId, white },
        { juce::ToggleButton::tickColourId, accent },
        { juce::ToggleButton::tickDisabledColourId, Colour (Palette::inset) },
        { juce::ToggleButton::textColourId, white },
        { juce::TextEditor::backgroundColourId, Colour (Palette::field) },
        { juce::TextEditor::textColourId, Colour (Palette::text) },
        { juce::TextEditor::highlightColourId, Colour (Palette::selection) },
        { juce::TextEditor::highlightedTextColourId, Colour (Palette::selection).contrasting (1.0f) },
        { juce::TextEditor::outlineColourId, Colour (Palette::outline) },
        { juce::TextEditor::focusedOutlineColourId, Colour (Palette::field).contrasting (1.0f) },
        { juce::TextEditor::shadowColourId, Colour (Palette::outline) },
        { juce::CaretComponent::caretColourId, accent },
        { juce::ComboBox::backgroundColourId, Colour (Palette::field) },
        { juce::ComboBox::arrowColourId, Colour (Palette::text) },
        { juce::ComboBox::outlineColourId, Colour (Palette::outline) },
        { juce::ComboBox::textColourId, Colour (Palette::text) },
        { juce::ComboBox::focusedOutlineColourId, Colour (Palette::field).contrasting (1.0f) },
        { juce::PopupMenu::backgroundColourId, Colour (Palette::field) },
        { juce::PopupMenu::textColourId, Colour (Palette::text) },
        { juce::PopupMenu::headerTextColourId, Colour (Palette::text) },
        { juce::PopupMenu::highlightedBackgroundColourId, Colour (Palette::inset) },
        { juce::PopupMenu::highlightedTextColourId, white },
        { juce::ResizableWindow::backgroundColourId, Colour (Palette::background) },
        { juce::ListBox::backgroundColourId, Colour (Palette::field) },
        { juce::ListBox::outlineColourId, Colour (Palette::outline) },
        { juce::ListBox::textColourId, Colour (Palette::text) },
        { juce::ScrollBar::thumbColourId, Colour (Palette::scrollBarThumb) },
        { juce::TooltipWindow::backgroundColourId, Colour (Palette::grey) },
        { juce::TooltipWindow::textColourId, white },
        { juce::TooltipWindow::outlineColourId, Colour (Palette::outline) },
        { juce::HyperlinkButton::textColourId, Colour (Palette::text) },
        { XYPadComponent::backgroundColourId, Colour (Palette::panel) },
        { XYPadComponent::frameColourId, Colour (Palette::padFrame) },
        { XYPadComponent::handleColourId, accent },
        { XYPadComponent::handleHighlightColourId, Colour (Palette::handleHighlight) },
        { XYPadComponent::handleOutlineColourId, Colour (Palette::handleOutline) },
        { juce::AlertWindow::backgroundColourId, Colour (Palette::field) },
        { juce::AlertWindow::textColourId, Colour (Palette::text) },
        { juce::AlertWindow::outlineColourId, Colour (Palette::alertOutline) },
    };
    for (const auto& [id, colour] : table)
        setColour (id, colour);
}

SurroundReverbLookAndFeel::~SurroundReverbLookAndFeel()
{
    // The default look-and-feel may keep the typeface alive for other editors.
    uiTypeface = nullptr;
}

// A smaller f means a stronger change: 1 keeps the colour and 0 gives black. At 0.8 the scroll bar
// thumb 86, 89, 92 becomes 68, 71, 73. Alpha is passed through, so translucent colours stay
// equally translucent.
juce::Colour SurroundReverbLookAndFeel::darkened (juce::Colour c, float f)
{
    return juce::Colour (darkenedByte (c.getRed(), f), darkenedByte (c.getGreen(), f), darkenedByte (c.getBlue(), f),
                         c.getAlpha());
}

juce::Colour SurroundReverbLookAndFeel::lightened (juce::Colour c, float f)
{
    return juce::Colour (lightenedByte (c.getRed(), f), lightenedByte (c.getGreen(), f),
                         lightenedByte (c.getBlue(), f), c.getAlpha());
}

//==============================================================================
void SurroundReverbLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y,
                                               int width, int height, bool isScrollbarVertical,
                                               int thumbStartPosition, int thumbSize, bool isMouseOver,
                                               bool isMouseDown)
{
    // thumbStartPosition and thumbSize run along the bar, so they replace y and height for a
    // vertical bar but x and width for a horizontal one; across the bar the thumb takes the full
    // thickness.
    auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                     : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    thumb = thumb.reduced (1);

    auto c = scrollBar.findColour (juce::ScrollBar::thumbColourId);
    // Pressed is tested first, because the mouse is usually over the bar as well while it is held
    // down.
    if (isMouseDown)
        c = darkened (c, 0.8f);
    else if (isMouseOver)
        c = lightened (c, 0.8f);

    g.setColour (c);
    g.fillRoundedRectangle (thumb.toFloat(), 1.0f);
}

// Fits the tick into a square of the given height with its proportions kept, so the shape can come
// out smaller than the square in one direction.
juce::Path SurroundReverbLookAndFeel::getTickShape (float height)
{
    auto p = tickIconData.toPath();
    p.scaleToFit (0.0f, 0.0f, height, height, true);
    return p;
}

void SurroundReverbLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                      const juce::Colour& backgroundColour, bool isHighlighted,
                                                      bool isDown)
{
    // The half-pixel offset puts the 1 px stroke on whole pixels: for a button 100 wide the line's
    // centre runs from 0.5 to 99.5 and its ink covers 0 to 100. The jmax keeps an empty button
    // from giving a negative size.
    const juce::Rectangle<float> bounds (0.5f, 0.5f, (float) juce::jmax (0, button.getWidth() - 1),
                                         (float) juce::jmax (0, button.getHeight() - 1));

    auto c = backgroundColour;
    // Pressed wins over highlighted, and it darkens an accent button too; only the lightening is
    // held back for that colour.
    if (isDown)
        c = darkened (c, 0.8333333f);
    else if (isHighlighted && backgroundColour != accent)
        c = lightened (c, 0.8333333f); // a toggled (accent) button keeps its colour under the mouse

    juce::Path p;
    p.addRectangle (bounds);
    g.setColour (c);
    g.fillPath (p);

    const bool focused = button.isEnabled() && button.getWantsKeyboardFocus() && button.hasKeyboardFocus (true);
    // Buttons borrow the combo box outline ids, so changing those two entries in the colour table
    // changes the button frames as well.
    g.setColour (button.findColour (focused ? juce::ComboBox::focusedOutlineColourId : juce::ComboBox::outlineColourId));
    // Mitred joints keep the corners of the frame square.
    g.strokePath (p, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Uses the language's font height but at most 85 % of the button: a button 20 high gets no more
// than 17. A height of 0 would ask for a font without size, so the default font is returned
// instead.
juce::Font SurroundReverbLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    if (buttonHeight == 0)
        return juce::Font();
    return juce::Font (juce::jmin ((float) buttonHeight * 0.85f, fontHeight));
}

void SurroundReverbLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool isHighlighted,
                                                  bool isDown)
{
    // The box is 16 px, 4 px from the left edge and centred vertically: in a button 24 high it
    // starts at y 4. It ends at x 20, which leaves 8 px before the text at x 28.
    drawTickBox (g, button, 4.0f, (float) (button.getHeight() - 16) * 0.5f, 16.0f, 16.0f, button.getToggleState(),
                 button.isEnabled(), isHighlighted, isDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (juce::Font (fontHeight));
    // The width is 30 less than the button's: 28 px for the box side and 2 px free at the right.
    // The last argument lets a long text wrap to at most ten lines before it is cut.
    g.drawFittedText (button.getButtonText(),
                      juce::Rectangle<int> (28, 0, juce::jmax (0, button.getWidth() - 30), button.getHeight()),
                      juce::Justification::centredLeft, 10);
}

// The flags for enabled, highlighted and down are ignored, so the box looks the same in those
// states. The order of drawing matters: the fill goes first, then the tick, then the border, and
// the focus frame covers the border.
void SurroundReverbLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                             float h, bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);
    g.setColour (juce::Colour (Palette::grey));
    g.fillRect (box);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        g.fillRect (box);

        // The height given here does not decide the size drawn, because the transform below fits
        // the path again. For a 16 px box the tick fills 8 by 6 px at an offset of 4 and 5,
        // stretched to that area since proportions are not kept.
        auto tick = getTickShape (0.75f);
        g.setColour (component.findColour (juce::ToggleButton::textColourId));
        g.fillPath (tick, tick.getTransformToScaleToFit (x + 4.0f, y + 5.0f, juce::jmax (0.0f, w - 8.0f),
                                                         juce::jmax (0.0f, h - 10.0f), false));
    }

    // Despite its name, this id colours the border whether the box is ticked or not and whether
    // the component is enabled or not.
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRect (box, 1.0f);

    if (component.getWantsKeyboardFocus() && component.isEnabled() && component.hasKeyboardFocus (true))
    {
        g.setColour (component.findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (box, 1.0f);
    }
}

void SurroundReverbLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                       juce::TextEditor& textEditor)
{
    // A disabled editor gets no outline of either kind.
    if (! textEditor.isEnabled())
        return;

    // An editor without a parent is fine here: dynamic_cast of a null pointer gives null, so it
    // counts as outside an alert.
    const bool inAlert = dynamic_cast<juce::AlertWindow*> (textEditor.getParentComponent()) != nullptr;
    // Inside an alert window the editor shows the underline even without focus. Elsewhere it needs
    // the focus and has to be editable; a read-only editor keeps the plain frame.
    if (inAlert
        || (textEditor.getWantsKeyboardFocus() && textEditor.hasKeyboardFocus (true) && ! textEditor.isReadOnly()))
    {
        g.setColour (textEditor.findColour (juce::TextEditor::focusedOutlineColourId));
        // Only the bottom pixel row is drawn, as an underline instead of a frame.
        g.drawRect (0, height - 1, width, 1);
    }
    else
    {
        g.setColour (textEditor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height);
    }
}

juce::AlertWindow* SurroundReverbLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                                 const juce::String& button1,
                                                                 const juce::String& button2,
                                                                 const juce::String& button3,
                                                                 juce::MessageBoxIconType iconType, int numButtons,
                                                                 juce::Component* associatedComponent)
{
    // The base class creates the window and its buttons; the code below only adjusts them. The
    // caller takes over ownership of the returned window.
    auto* aw = juce::LookAndFeel_V4::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                        numButtons, associatedComponent);
    if (associatedComponent != nullptr)
    {
        // The window takes the look of the component it belongs to, which may be another instance
        // than this one. setLookAndFeel does not take ownership.
        auto& lf = associatedComponent->getLookAndFeel();
        if (&aw->getLookAndFeel() != &lf)
            aw->setLookAndFeel (&lf);

        // Runs after the look-and-feel has been set, so the window's reaction to that change
        // cannot undo the heights. Widths stay as the base class chose them, and only direct
        // children that are text buttons are touched.
        for (auto* child : aw->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                button->setSize (button->getWidth(), getAlertWindowButtonHeight());
    }
    return aw;
}

void SurroundReverbLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                              const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    const auto W = (float) alert.getWidth(), H = (float) alert.getHeight();
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, W, H), 1.0f);

    const auto w1 = juce::jmax (0.0f, W - 1.0f), h1 = juce::jmax (0.0f, H - 1.0f);
    // Keeps the last pixel column and row out of the fill that follows; otherwise the background
    // would paint over the outline on the right and bottom edges.
    g.reduceClipRegion (0, 0, juce::roundToInt (w1), juce::roundToInt (h1));

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, w1, h1));

    float iconSize = 0.0f;
    juce::Rectangle<float> textRect;
    bool placed = false;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // The icon is at most 40 px and leaves 20 px of the height free: with h1 at 50 it shrinks
        // to 30. With extra components or more than two buttons it is also limited to the height
        // of the text area.
        auto s = juce::jmin (h1 - 20.0f, 40.0f);
        if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
            s = juce::jmin (s, (float) textArea.getHeight());
        iconSize = s;

        juce::Path shape;
        juce::String character;
        auto justification = juce::Justification::centred;
        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = "!";
            // The triangle is widest at its foot, so the exclamation mark sits at the bottom
            // instead of in the middle.
            justification = juce::Justification::centredBottom;
            juce::Path triangle;
            // The corners span the same square at 10, 10 with side s that the ellipse uses, with
            // the tip at the middle of the top edge.
            triangle.addTriangle (10.0f + s * 0.5f, 10.0f, 10.0f + s, 10.0f + s, 10.0f, 10.0f + s);
            shape = triangle.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
            shape.addEllipse (10.0f, 10.0f, s, s);
        }

        juce::GlyphArrangement ga;
        ga.addFittedText (juce::Font (s * 0.8f, juce::Font::bold), character, 10.0f, 10.0f, s, s, justification, 1);
        // Adds the character's outline to the path that already holds the triangle or ellipse, so
        // that both are filled in one go.
        ga.createPath (shape);
        // Even-odd filling leaves out the places covered twice, so the character appears as a hole
        // that shows the background. With non-zero winding it could vanish into the solid shape.
        shape.setUsingNonZeroWinding (false);

        g.setColour (accent);
        g.fillPath (shape);

        if (! textArea.isEmpty())
        {
            // Centres the text in what remains after one and a half button heights, 36 px, are set
            // aside at the bottom. With w1 at 300 and h1 at 200, a layout of 200 by 40 starts at x
            // 50 and y (200 - 40 - 36) / 2 = 62.
            textRect = { (w1 - textLayout.getWidth()) * 0.5f,
                         ((h1 - textLayout.getHeight()) - (float) getAlertWindowButtonHeight() * 1.5f) * 0.5f,
                         (float) textArea.getWidth(), (float) textArea.getHeight() };
            placed = true;
        }
    }

    // Without an icon, iconSize is still 0, so the text starts at x 0.5 and y 20 and stops above
    // the buttons: with h1 at 199 it gets 199 - 24 - 20 = 155 px of height.
    if (! placed)
        textRect = { iconSize + 0.5f, 20.0f, w1, h1 - (float) getAlertWindowButtonHeight() - 20.0f };

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, textRect);
}

// createAlertWindow sizes the buttons with this value and drawAlertBox reserves room for them with
// it, so changing it also moves the text.
int SurroundReverbLookAndFeel::getAlertWindowButtonHeight() { return 24; }
// Titles are bold and 1.4 times the language's height, so they grow along with the message font.
juce::Font SurroundReverbLookAndFeel::getAlertWindowTitleFont() { return juce::Font (fontHeight * 1.4f, juce::Font::bold); }
juce::Font SurroundReverbLookAndFeel::getAlertWindowMessageFont() { return juce::Font (fontHeight); }
juce::Font SurroundReverbLookAndFeel::getAlertWindowFont() { return getAlertWindowMessageFont(); }

juce::Font SurroundReverbLookAndFeel::getPopupMenuFont() { return juce::Font (fontHeight); }

void SurroundReverbLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height,
                                                          bool isScrollUpArrow)
{
    const auto b = findColour (juce::PopupMenu::backgroundColourId);
    const auto h = (float) height;
    // The background is solid from the menu's outer edge to the middle of the strip and then fades
    // out towards the items: to the bottom for the up arrow, to the top for the down arrow. Items
    // thus seem to slide under the strip.
    g.setGradientFill (juce::ColourGradient (b, 0.0f, h * 0.5f, b.withAlpha (0.0f), 0.0f, isScrollUpArrow ? h : 0.0f,
                                             false));
    // Leaves one pixel free on the four sides, so the strip does not paint over the edge of the
    // menu.
    g.fillRect (1, 1, width - 2, height - 2);

    const auto& icon = isScrollUpArrow ? menuScrollUpIconData : menuScrollDownIconData;
    const auto bounds = icon.toPath().getBounds();
    // The arrow is drawn at 1.25 times the size stored in its path, whatever the height of the
    // strip; only its position depends on the strip.
    const auto pw = bounds.getWidth() * 1.25f, ph = bounds.getHeight() * 1.25f;
    // Centred across the strip. In a strip 20 high the up arrow's area starts at y 12 and the down
    // arrow's at y 6.
    const auto arrow = iconFittedInto (icon, { (float) width * 0.5f - pw * 0.5f, h * (isScrollUpArrow ? 0.6f : 0.3f), pw, ph });

    // The alpha is forced to full, so a translucent menu text colour still gives a solid arrow.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (1.0f));
    g.fillPath (arrow);
}

// A parent named in the options wins over the default one. If both are null, the result is null
// and the menu opens as a window of its own on the desktop.
juce::Component* SurroundReverbLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    if (auto* parent = options.getParentComponent())
        return parent;
    return defaultMenuParent;
}

int SurroundReverbLookAndFeel::getPopupMenuBorderSize() { return 4; }

// The pressed state and the button rectangle are ignored: the arrow's place is worked out from the
// box size alone.
void SurroundReverbLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                              juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 0.0f);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (juce::Rectangle<float> (0.5f, 0.5f, (float) juce::jmax (0, width - 1),
                                                    (float) juce::jmax (0, height - 1)),
                            0.0f, 1.0f);

    const auto bounds = comboBoxArrowIconData.toPath().getBounds();
    const auto pw = bounds.getWidth(), ph = bounds.getHeight();
    // The arrow keeps its own size and leaves its own width free at the right: in a box 100 wide,
    // an arrow 8 wide covers x 84 to 92.
    const auto arrow = iconFittedInto (comboBoxArrowIconData,
                                       { (float) width - 2.0f * pw, ((float) height - ph) * 0.5f, pw, ph });
    // Only the arrow is dimmed for a disabled box; the background and outline stay as they are.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 1.0f : 0.4f));
    g.fillPath (arrow);

    // Comes last, so the focus frame lies over the normal outline and the arrow.
    if (box.isEnabled() && box.getWantsKeyboardFocus() && box.hasKeyboardFocus (true))
    {
        g.setColour (box.findColour (juce::ComboBox::focusedOutlineColourId));
        g.drawRect (0, 0, box.getWidth(), box.getHeight(), 1);
    }
}

// Follows the same 85 % rule as getTextButtonFont. A box that has not been given a size yet gets
// the default font, which avoids a font height of zero.
juce::Font SurroundReverbLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    if (box.getWidth() < 1 || box.getHeight() < 1)
        return juce::Font();
    return juce::Font (juce::jmin ((float) box.getHeight() * 0.85f, fontHeight));
}

// The combo box takes ownership of the returned label.
juce::Label* SurroundReverbLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    auto* label = new juce::Label (juce::String(), juce::String());
    label->setFont (getComboBoxFont (box));
    return label;
}

juce::PopupMenu::Options SurroundReverbLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // The menu scrolls to the selected item, is at least as wide as the box, and stays in a single
    // column however many items it has, with rows 24 px high.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (24);
}

juce::Font SurroundReverbLookAndFeel::getLabelFont (juce::Label& label)
{
    auto f = label.getFont();
    // 15 is juce::Label's own default: such labels take the language's height, and keep it.
    if (juce::approximatelyEqual (f.getHeight(), 15.0f))
    {
        // The new height is written back to the label, so the test above normally fails on the
        // next call and the label is not changed again while painting. A label that was given a
        // height of 15 on purpose is changed as well.
        f.setHeight (fontHeight);
        label.setFont (f);
    }
    return f;
}

void SurroundReverbLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float minSliderPos, float maxSliderPos,
                                                  const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Bar styles have no separate track and thumb, so the base class draws them.
    if (slider.isBar())
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    using juce::Point;
    using juce::Slider;
    const bool horizontal = slider.isHorizontal();
    const auto isTwoVal = style == Slider::SliderStyle::TwoValueVertical || style == Slider::SliderStyle::TwoValueHorizontal;
    const auto isThreeVal = style == Slider::SliderStyle::ThreeValueVertical || style == Slider::SliderStyle::ThreeValueHorizontal;
    constexpr float backgroundWidth = 5.0f, valueWidth = 3.0f, pointerWidth = 5.0f;

    // The low end of the track: the left for a horizontal slider, but the bottom for a vertical
    // one, because y grows downwards while values grow upwards.
    const Point<float> startPoint (horizontal ? (float) x : (float) x + (float) width * 0.5f,
                                   horizontal ? (float) y + (float) height * 0.5f : (float) (height + y));
    const Point<float> endPoint (horizontal ? (float) (width + x) : startPoint.x, horizontal ? startPoint.y : (float) y);

    juce::Path backgroundTrack;
    backgroundTrack.startNewSubPath (startPoint);
    backgroundTrack.lineTo (endPoint);
    g.setColour (slider.findColour (Slider::backgroundColourId));
    // The track is 5 px wide and the value line over it 3 px, so one pixel of the track stays
    // visible on either side.
    g.strokePath (backgroundTrack, { backgroundWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    Point<float> minPoint, maxPoint, thumbPoint;
    if (isTwoVal || isThreeVal)
    {
        minPoint = { horizontal ? minSliderPos : (float) width * 0.5f, horizontal ? (float) height * 0.5f : minSliderPos };
        if (isThreeVal)
            thumbPoint = { horizontal ? sliderPos : (float) width * 0.5f, horizontal ? (float) height * 0.5f : sliderPos };
        maxPoint = { horizontal ? maxSliderPos : (float) width * 0.5f, horizontal ? (float) height * 0.5f : maxSliderPos };
    }
    else
    {
        // A slider with one value is filled from the low end up to its position, so maxPoint is
        // the place of the thumb here.
        minPoint = startPoint;
        maxPoint = { horizontal ? sliderPos : ((float) x + (float) width * 0.5f),
                     horizontal ? ((float) y + (float) height * 0.5f) : sliderPos };
    }

    juce::Path valueTrack;
    valueTrack.startNewSubPath (minPoint);
    // With three values the fill runs from the minimum to the middle thumb, not on to the maximum.
    valueTrack.lineTo (isThreeVal ? thumbPoint : maxPoint);
    g.setColour (slider.findColour (Slider::trackColourId));
    g.strokePath (valueTrack, { valueWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    // A two-value slider has no middle value, so it gets only the pointers drawn below.
    if (! isTwoVal)
    {
        const auto d = (float) getSliderThumbRadius (slider);
        g.setColour (slider.findColour (Slider::thumbColourId));
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (isThreeVal ? thumbPoint : maxPoint));
    }

    if (isTwoVal || isThreeVal)
    {
        // Half a pointer's size, but at most 40 % of the slider's thickness: a slider 10 px thick
        // gives 4 instead of 5.
        const auto sr = juce::jmin (pointerWidth, (horizontal ? (float) height : (float) width) * 0.4f);
        const auto colour = slider.findColour (Slider::thumbColourId);
        const auto size = pointerWidth * 2.0f;
        if (horizontal)
        {
            // The last argument turns the pointer by quarter turns from pointing up: 2 points down
            // and 4 up again. The minimum's pointer therefore sits above the track and the
            // maximum's below it, both aimed at the line, and they do not hide one another when
            // the values meet.
            drawPointer (g, minSliderPos - sr, juce::jmax (0.0f, (float) y + (float) height * 0.5f - size), size, colour, 2);
            drawPointer (g, maxSliderPos - pointerWidth,
                         juce::jmin ((float) (y + height) - size, (float) y + (float) height * 0.5f), size, colour, 4);
        }
        else
        {
            // The same arrangement turned sideways: the minimum's pointer sits left of the track
            // and points right (1), the maximum's sits right of it and points left (3).
            drawPointer (g, juce::jmax (0.0f, (float) x + (float) width * 0.5f - size), minSliderPos - pointerWidth,
                         size, colour, 1);
            drawPointer (g, juce::jmin ((float) (x + width) - size, (float) x + (float) width * 0.5f), maxSliderPos - sr,
                         size, colour, 3);
        }
    }
}

// The drawing methods use this as the thumb's diameter, so the circle is 13 px across.
// getSliderLayout uses it as the margin at either end, which is more than the 6.5 px that the
// thumb reaches beyond its centre.
int SurroundReverbLookAndFeel::getSliderThumbRadius (juce::Slider&) { return 13; }

void SurroundReverbLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                                  juce::Slider& slider)
{
    // The 10 px margin makes room for the thumb, which reaches beyond the arc. A knob of 80 by 80
    // has r 30 and a 27.5; the thumb ends 27.5 + 6.5 = 34 px from the centre, inside the 40
    // available.
    const auto bounds = juce::Rectangle<int> (x, y, width, height).reduced (10).toFloat();
    const auto r = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    // Moves the arc in by half of its 5 px stroke, so the stroke's outer edge lies exactly at r.
    const auto a = r - 2.5f;
    const auto centre = bounds.getCentre();
    // sliderPos is a proportion: 0 gives the start angle, 1 the end angle and 0.5 the middle
    // between them.
    const auto toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const juce::PathStrokeType::JointStyle curved = juce::PathStrokeType::curved;

    juce::Path background;
    background.addCentredArc (centre.x, centre.y, a, a, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (background, { 5.0f, curved, juce::PathStrokeType::rounded });
    g.strokePath (background, { 3.0f, curved, juce::PathStrokeType::rounded });

    // A disabled knob loses its value arc, but the thumb below still marks the position.
    if (slider.isEnabled())
    {
        juce::Path value;
        value.addCentredArc (centre.x, centre.y, a, a, 0.0f, rotaryStartAngle, toAngle, true);
        g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
        g.strokePath (value, { 3.0f, curved, juce::PathStrokeType::rounded });
    }

    const auto d = (float) getSliderThumbRadius (slider);
    // Rotary angles start at the top and run clockwise, while cos and sin start at the right,
    // hence the quarter turn taken off. Angle 0 gives cos 0 and sin -1, a point straight above the
    // centre.
    const juce::Point<float> thumb (centre.x + a * std::cos (toAngle - juce::MathConstants<float>::halfPi),
                                    centre.y + a * std::sin (toAngle - juce::MathConstants<float>::halfPi));
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (thumb));
}

juce::Label* SurroundReverbLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Values are set flush right, in contrast to the placement the base class gives.
    label->setJustificationType (juce::Justification::centredRight);
    return label;
}

juce::Slider::SliderLayout SurroundReverbLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // LookAndFeel_V2's layout, except that a side text box may take all but 20 px.
    int minXSpace = 0, minYSpace = 0;
    const auto textBoxPos = slider.getTextBoxPosition();
    if (textBoxPos == juce::Slider::TextBoxLeft || textBoxPos == juce::Slider::TextBoxRight)
        minXSpace = 20;
    else
        minYSpace = 15;

    const auto local = slider.getLocalBounds();
    // In a slider 200 wide, a side text box asking for 190 gets 180. The outer jmax turns a
    // negative width into 0 when the slider is narrower than the reserved space.
    const auto textBoxWidth = juce::jmax (0, juce::jmin (slider.getTextBoxWidth(), local.getWidth() - minXSpace));
    const auto textBoxHeight = juce::jmax (0, juce::jmin (slider.getTextBoxHeight(), local.getHeight() - minYSpace));

    juce::Slider::SliderLayout layout;
    if (textBoxPos != juce::Slider::NoTextBox)
    {
        if (slider.isBar())
        {
            // In a bar the text lies over the slider itself, so it gets the whole area and nothing
            // is cut off for it below.
            layout.textBoxBounds = local;
        }
        else
        {
            layout.textBoxBounds.setSize (textBoxWidth, textBoxHeight);
            // A box at the side goes to its edge and is centred vertically; a box above or below
            // is centred horizontally and goes to its edge in the other direction.
            if (textBoxPos == juce::Slider::TextBoxLeft)
                layout.textBoxBounds.setX (0);
            else if (textBoxPos == juce::Slider::TextBoxRight)
                layout.textBoxBounds.setX (local.getWidth() - textBoxWidth);
            else
                layout.textBoxBounds.setX ((local.getWidth() - textBoxWidth) / 2);

            if (textBoxPos == juce::Slider::TextBoxAbove)
                layout.textBoxBounds.setY (0);
            else if (textBoxPos == juce::Slider::TextBoxBelow)
                layout.textBoxBounds.setY (local.getHeight() - textBoxHeight);
            else
                layout.textBoxBounds.setY ((local.getHeight() - textBoxHeight) / 2);
        }
    }

    layout.sliderBounds = local;
    if (slider.isBar())
    {
        // One pixel is left free around the bar.
        layout.sliderBounds.reduce (1, 1);
    }
    else
    {
        // Cuts off a whole strip on the text box's side, even where the box is shorter than the
        // strip. Without a text box nothing is removed.
        if (textBoxPos == juce::Slider::TextBoxLeft)
            layout.sliderBounds.removeFromLeft (textBoxWidth);
        else if (textBoxPos == juce::Slider::TextBoxRight)
            layout.sliderBounds.removeFromRight (textBoxWidth);
        else if (textBoxPos == juce::Slider::TextBoxAbove)
            layout.sliderBounds.removeFromTop (textBoxHeight);
        else if (textBoxPos == juce::Slider::TextBoxBelow)
            layout.sliderBounds.removeFromBottom (textBoxHeight);

        // Shortens the track so that the thumb stays inside the component at both ends. In a
        // horizontal slider 200 wide with a 90 px box at the left, 110 px remain and the track
        // gets 110 - 26 = 84. Rotary sliders are neither horizontal nor vertical and keep their
        // area.
        const int thumbIndent = getSliderThumbRadius (slider);
        if (slider.isHorizontal())
            layout.sliderBounds.reduce (thumbIndent, 0);
        else if (slider.isVertical())
            layout.sliderBounds.reduce (0, thumbIndent);
    }
    return layout;
}

// Used both for measuring and for painting a tooltip, so the line breaks agree with the size of
// the window. Lines are at most 400 px wide and are broken at words into similar lengths, which
// avoids a last line with a single word.
juce::TextLayout SurroundReverbLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    s.setWordWrap (juce::AttributedString::byWord);
    s.append (text, colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 400.0f);
    return layout;
}

juce::Rectangle<int> SurroundReverbLookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                                  juce::Point<int> screenPos,
                                                                  juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText, findColour (juce::TooltipWindow::textColourId));
    // The 10 px are the two 5 px margins that drawTooltip leaves around the text; the two places
    // have to change together.
    const auto w = (int) (layout.getWidth() + 10.0f);
    const auto h = (int) (layout.getHeight() + 10.0f);

    // The tip opens towards the middle of the parent area. In an area 1920 wide, a tip 200 wide
    // goes to 1500 - 212 = 1288 for a mouse at x 1500, and to 124 for a mouse at x 100.
    // constrainedWithin then pushes it back inside if it still sticks out.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void SurroundReverbLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // The whole area is filled with the outline colour first; the background then covers all but
    // one pixel at the edges, and that remainder is the border.
    g.fillRect (0, 0, width, height);
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRect (1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2));

    // Lays the text out again from the same string and limit as getTooltipBounds, so it needs
    // nothing stored between the two calls.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> (5.0f, 5.0f, (float) juce::jmax (0, width - 10), (float) juce::jmax (0, height - 10)));
}

void SurroundReverbLookAndFeel::drawGroupComponentOutline (juce::Graphics& g, int, int, const juce::String& text,
                                                           const juce::Justification& position,
                                                           juce::GroupComponent& group)
{
    // The size is taken from the component; the width and height passed in are ignored.
    const int W = group.getWidth(), H = group.getHeight();
    g.setColour (juce::Colour (Palette::panel));
    g.fillRect (0, 0, W, H);

    g.setColour (juce::Colour (Palette::inset));
    if (text.isNotEmpty())
    {
        // t is the right end of the title and l its left end, both 10 px in from the edges.
        // Limiting l to t keeps the width from going negative: a group 15 wide gives t 5, l 5 and
        // no room for text.
        const auto t = juce::jmax (0, W - 10);
        const auto l = juce::jmin (10, t);
        g.setColour (juce::Colour (Palette::text));
        g.setFont (juce::Font (fontHeight));
        g.drawText (text, juce::Rectangle<float> ((float) l, 0.0f, (float) (t - l), 29.0f), position, true);

        g.setColour (juce::Colour (Palette::inset));
        // The title occupies the top 29 px, and the inset fills the rest with a 3 px frame at the
        // sides and bottom: in a group 100 high it runs from y 29 to 97.
        g.fillRect (3, 29, W - 6, juce::jmax (0, juce::jmax (0, H - 29) - 3));
    }
    else
    {
        // Without a title the inset takes the whole group except for the 3 px frame.
        g.fillRect (3, 3, W - 6, H - 6);
    }
}

//==============================================================================
void SurroundReverbLookAndFeel::drawXYPadHandle (juce::Graphics& g, XYPadComponent::Handle& handle, int shape,
                                                 bool isMouseButtonDown)
{
    const auto W = (float) handle.getWidth(), H = (float) handle.getHeight();
    // The size inside a margin of 3 px on each side, which gives the round handle's shadow some
    // room; a handle smaller than 6 px gives 0.
    const auto Wi = juce::jmax (0.0f, W - 6.0f), Hi = juce::jmax (0.0f, H - 6.0f);
    const auto fill = handle.findColour (XYPadComponent::handleColourId);
    const auto highlight = handle.findColour (XYPadComponent::handleHighlightColourId);
    const auto outline = handle.findColour (XYPadComponent::handleOutlineColourId);

    const auto dashedLine = [&g] (juce::Line<float> line, float dash) {
        juce::Path p;
        p.startNewSubPath (line.getStart());
        p.lineTo (line.getEnd());
        juce::Path dashed;
        // One length serves for both the dashes and the gaps between them.
        const float lengths[] = { dash };
        juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
            .createDashedStroke (dashed, p, lengths, 1);
        g.fillPath (dashed);
    };
    const auto icon = [&g] (const IconData& data, float x, float y) {
        g.fillPath (iconFittedInto (data, { x, y, 6.0f, 6.0f }));
    };

    if (shape == XYPadComponent::Handle::verticalLine)
    {
        g.setColour (outline);
        const auto cx = Wi * 0.5f + 3.0f;
        dashedLine ({ cx, 0.0f, cx, H }, 6.0f);
        // The arrows sit in the middle of the top fifth of the handle, on either side of the line.
        // With Wi 24 and Hi 200, y is (40 - 6) / 2 + 3 = 20, the arrows start at x 6 and 18, and
        // the line runs at x 15.
        const auto y = (Hi * 0.2f - 6.0f) * 0.5f + 3.0f;
        icon (handleLeftArrowIconData, (Wi * 0.5f - 6.0f) * 0.5f + 3.0f, y);
        icon (handleRightArrowIconData, (Wi * 0.5f - 6.0f) * 0.5f + Wi * 0.5f + 3.0f, y);
    }
    else if (shape == XYPadComponent::Handle::horizontalLine)
    {
        g.setColour (outline);
        const auto cy = Hi * 0.5f + 3.0f;
        dashedLine ({ 0.0f, cy, W, cy }, 5.0f);
        // The vertical arrangement turned round: the arrows share the left fifth, one above the
        // line and one below it.
        const auto x = (Wi * 0.2f - 6.0f) * 0.5f + 3.0f;
        icon (menuScrollUpIconData, x, (Hi * 0.5f - 6.0f) * 0.5f + 3.0f);
        // Hi * 0.75 is the sum Hi * 0.5 + (Hi * 0.5 - 6) * 0.5 + 3 worked out: with Hi 24 both
        // give 18, matching the upper arrow at y 6.
        icon (menuScrollDownIconData, x, Hi * 0.75f);
    }
    else
    {
        juce::Path ellipse;
        ellipse.addEllipse (3.0f, 3.0f, Wi, Hi);
        // The shadow has to come first, so that the ellipse covers its middle and only the rim
        // shows.
        handleShadow.drawForPath (g, ellipse);

        // While pressed, the handle is filled with the highlight colour and has no outline.
        if (isMouseButtonDown)
        {
            g.setColour (highlight);
            g.fillPath (ellipse);
        }
        else
        {
            g.setColour (fill);
            g.fillPath (ellipse);
            g.setColour (outline);
            g.strokePath (ellipse, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved));
        }
    }
}

void SurroundReverbLookAndFeel::drawXYPadBackground (juce::Graphics& g, XYPadComponent& pad)
{
    // Asks the look-and-feel, not the pad, so a background colour set on a single pad has no
    // effect here. The frame colour in drawXYPadOverlay is read in the same way.
    g.setColour (findColour (XYPadComponent::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, (float) pad.getWidth(), (float) pad.getHeight()), 3.0f);
}

void SurroundReverbLookAndFeel::drawXYPadOverlay (juce::Graphics& g, XYPadComponent& pad)
{
    const auto W = (float) pad.getWidth(), H = (float) pad.getHeight();
    // A factor this close to 1 gives a frame just a little brighter than the window background: a
    // red byte of 20 becomes 255 - 235 * 0.952381 = 31.
    g.setColour (lightened (findColour (juce::ResizableWindow::backgroundColourId), 0.952381f));
    g.drawRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, W, H), 3.0f, 1.5f);

    // The strip at the bottom edge is 2 px high, or as high as the pad if that is less, so y0 does
    // not become negative.
    const auto h2 = juce::jmin (H, 2.0f);
    const auto y0 = H - h2;
    // Runs from clear at the top of the strip to the frame colour at the pad's lower edge, which
    // gives a soft line along the bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentWhite, 0.0f, y0,
                                             findColour (XYPadComponent::frameColourId), 0.0f, H, false));
    g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, y0, W, h2), 3.0f);
}
