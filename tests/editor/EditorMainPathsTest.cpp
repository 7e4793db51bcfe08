/*
 * Drives the whole editor without a window through label modes, overlay stacking, the bypass
 * cover, the tutorial pages and the preset menu. Parameters or shared settings are changed,
 * messages are pumped until the editor has followed, and then component state or rendered pictures
 * are compared. Picture comparisons first wait in settle(), because a picture still being computed
 * or faded would differ for reasons of its own. The pixel helpers at the top measure brightness,
 * agreement and blending over a rectangle.
 */
#include "EditorFixture.h"
#include "foundation/Constants.h"
#include "foundation/gui/Palette.h"
#include "foundation/ppf/ParameterFloat.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

#include <vector>

namespace
{

// Walks the component tree depth first and returns the fields in child order. The pointers are
// owned by the tree and hold only while the editor is open.
std::vector<AttachedCrossfadingLabel*> captionFields (juce::Component& parent)
{
    std::vector<AttachedCrossfadingLabel*> found;

    for (auto* child : parent.getChildren())
    {
        if (auto* c = dynamic_cast<AttachedCrossfadingLabel*> (child))
            found.push_back (c);

        const auto below = captionFields (*child);
        found.insert (found.end(), below.begin(), below.end());
    }

    return found;
}

// The brightest pixel of the area, those in the excluded rectangle left out.
float brightest (const juce::Image& image, juce::Rectangle<int> area, juce::Rectangle<int> excluded = {})
{
    // Starting at zero makes an empty or fully excluded area count as black.
    float b = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! excluded.contains (x, y))
                b = std::max (b, image.getPixelAt (x, y).getBrightness());

    return b;
}

// The share of the area's pixels that two pictures agree on, each channel within 2.
float sameShare (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int same = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            same += pixelIs (a, x, y, b.getPixelAt (x, y), 2) ? 1 : 0;

    // The divisor is at least 1, so an empty area gives 0 instead of dividing by zero. In a 10 x
    // 10 area with 99 agreeing pixels the share is 0.99.
    return (float) same / (float) std::max (1, area.getWidth() * area.getHeight());
}

// What a cover of colour c at alpha a leaves of the pixel p beneath it.
juce::Colour covered (juce::Colour p, juce::Colour c, juce::uint8 a)
{
    // The alpha becomes a blend fraction: 0x80 is 128 / 255, about 0.502, so a channel of 200
    // under a cover channel of 20 ends near 110.
    return p.interpolatedWith (c, (float) a / 255.0f);
}

// Stands in for the real dialogs so that no test waits for a user: a dialog is answered at once
// with result 0, and a folder to be revealed is only noted.
class RecordingDialogs : public PresetBarDialogs
{
public:
    void show (const PresetDialog&, juce::LookAndFeel*, Callback onClose) override
    {
        // The callback may be empty, and calling an empty std::function would throw.
        if (onClose)
            onClose (0, {});
    }

    void reveal (const juce::File& folder) override { revealed.push_back (folder); }

    std::vector<juce::File> revealed;
};
} // namespace

// The editor's main paths as a user meets them in the first minutes, through the real editor.
class EditorMainPathsTest : public EditorFixture
{
protected:
    // Lets the impulse-response view show its first picture, so that two pictures agree.
    void settle()
    {
        auto& view = content().getAnalyzer().getAnalyzer().getImpulseResponseView();
        // Three conditions together mean a still picture: results exist, no new rendering is
        // running and no fade is under way. The limit of 30000 leaves room for a slow first
        // rendering.
        ASSERT_TRUE (pumpUntil ([&] { return view.getResults() != nullptr && ! view.getSource().isRendering() && ! view.isFading(); },
                                30000));
        pump (50);
    }

    // Builds the preset menu afresh and calls the action of the entry with this text, without
    // showing a menu. The iterator isn't recursive here, so only top-level entries are found.
    void runPresetMenuEntry (const juce::String& text)
    {
        const auto menu = content().getTopBar().getPresetBar().createPresetMenu();
        int run = 0;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
            {
                EXPECT_TRUE (it.getItem().isEnabled) << text;
                if (it.getItem().action)
                {
                    it.getItem().action();
                    ++run;
                }
            }

        // Exactly one run is wanted: a missing entry or one without an action gives 0, a
        // duplicated text gives 2.
        EXPECT_EQ (run, 1) << text;
        pump();
    }
};

// Each mode is written once to the shared settings and has to arrive in all ten caption fields,
// which is read from their cached mode before their labels are looked at.
TEST_F (EditorMainPathsTest, TheSharedLabelModeReachesEveryCaptionField)
{
    struct Case
    {
        int mode;
        const char* name;
        bool valueShown;
        bool dynamic;
    };

    open();
    const auto fields = captionFields (content().getControls());
    // An assertion rather than an expectation, because the loops below would pass without checking
    // anything if no field were found.
    ASSERT_EQ (fields.size(), 10u) << "every knob and the reflections slider";

    // Dynamic comes last on purpose: the knob check after the loop needs the fields to be in that
    // mode.
    for (const auto& k : { Case { 1, "Value", true, false }, Case { 2, "Name", false, false },
                           Case { 0, "Dynamic", false, true } })
    {
        SCOPED_TRACE (k.name);
        settings().setProperty ("labelMode", k.mode, nullptr);
        ASSERT_TRUE (pumpUntil ([&] {
            for (auto* f : fields)
                if (f->getLabelModeCache() != k.mode)
                    return false;
            return true;
        }));

        for (auto* f : fields)
        {
            // The field's fade ends; then one label shows, fully.
            f->cancelAnimations();
            // Value mode rests on the value label; name mode and an untouched dynamic mode both
            // rest on the name label.
            auto* shown = k.valueShown ? f->getValueLabel() : f->getNameLabel();
            auto* hidden = k.valueShown ? f->getNameLabel() : f->getValueLabel();
            const auto caption = f->getNameLabel()->getText();
            EXPECT_EQ (f->getShownState(), k.valueShown ? 1 : 0) << caption;
            EXPECT_TRUE (shown->isVisible() && shown->getAlpha() == 1.0f) << caption;
            // A hidden label may be invisible or fully transparent; either one is enough.
            EXPECT_FALSE (hidden->isVisible() && hidden->getAlpha() > 0.0f) << caption;
            // Only the dynamic mode follows the knob.
            EXPECT_EQ (f->isListeningToParameter(), k.dynamic) << caption;
            // The timer has to run in the dynamic mode and stand still in the two fixed ones.
            EXPECT_EQ (f->isTimerRunning(), k.dynamic) << caption;
        }
    }

    // In the dynamic mode turning a knob shows its value.
    auto& decay = content().getControls().mainRoomGroup.decaySlider;
    // The parameter is set directly instead of dragging the knob; the label has to notice the
    // change through its own listening. State 1 is the value label.
    processor->bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay)->setValue (6.0f);
    EXPECT_TRUE (pumpUntil ([&] { return decay.label.getShownState() == 1; }));
}

TEST_F (EditorMainPathsTest, AboutBoxOverTutorialOverBypassCoverOverTheRest)
{
    // Bypass is set before opening and the tutorial is asked for, so that all three layers are up
    // at once after the logo is pressed.
    processor->bundle.getParameter (ParameterIDs::bypass)->setNormalisedValue (1.0f);
    open (true);
    auto& c = content();
    auto& about = c.getAboutPopup();
    auto& tutorial = c.getTutorial();
    auto& cover = c.getBypassOverlay();
    auto& logo = c.getTopBar().getLogoComponent();
    logo.mouseDown (mouseEvent (logo, { 3, 3 }, { 3, 3 }));
    ASSERT_TRUE (about.isVisible() && tutorial.isVisible() && cover.isVisible());

    const auto index = [&] (juce::Component& child) { return c.getIndexOfChildComponent (&child); };
    // JUCE paints children in index order, so a higher index lies in front.
    EXPECT_GT (index (about), index (tutorial));
    EXPECT_GT (index (tutorial), index (cover));

    for (auto* rest : std::initializer_list<juce::Component*> { &c.getTopBar(), &c.getControls(), &c.getAnalyzer() })
        EXPECT_GT (index (cover), index (*rest));

    // Taken away from the top one at a time, each shows what lies beneath it.
    const juce::Point<int> inAnalyzer (450, 150), inControls (450, 400);
    EXPECT_EQ (c.getComponentAt (inAnalyzer), &about);
    about.setVisible (false);
    EXPECT_EQ (c.getComponentAt (inAnalyzer), &tutorial);
    tutorial.setVisible (false);
    EXPECT_EQ (c.getComponentAt (inAnalyzer), &cover);
    EXPECT_EQ (c.getComponentAt (inControls), &cover);
    // The cover is taken away through the parameter, not by hiding it, so this also shows that it
    // follows the bypass state back.
    processor->bundle.getParameter (ParameterIDs::bypass)->setNormalisedValue (0.0f);
    ASSERT_TRUE (pumpUntil ([&] { return ! cover.isVisible(); }));
    // getComponentAt() returns the deepest component hit, which may be a child of the section, so
    // a descendant counts as well.
    const auto within = [] (juce::Component& outer, juce::Component* hit) { return hit == &outer || outer.isParentOf (hit); };
    EXPECT_TRUE (within (c.getAnalyzer(), c.getComponentAt (inAnalyzer)));
    EXPECT_TRUE (within (c.getControls(), c.getComponentAt (inControls)));
}

TEST_F (EditorMainPathsTest, TheBypassCoverDarkensWhatLiesBeneathIt)
{
    open();
    auto& c = content();
    // Both pictures must differ by the cover alone, so the analyzer has to be still before the
    // first one is taken.
    settle();
    const auto bare = render (c, "not bypassed");
    processor->bundle.getParameter (ParameterIDs::bypass)->setNormalisedValue (1.0f);
    ASSERT_TRUE (pumpUntil ([&] { return c.getBypassOverlay().isVisible(); }));
    const auto bypassed = render (c, "bypassed");
    // Taken from the content's look-and-feel, so the expected blend uses the colour that this
    // editor reports as its background.
    const auto background = c.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);

    // Every pixel of the controls is half covered by the background colour; the top bar is not.
    int bright = 0;

    // Every third pixel of every third row is sampled: 91 rows of 300 columns, 27300 comparisons.
    // The assertion inside stops at the first wrong one instead of reporting thousands.
    for (int y = 236; y < 508; y += 3)
        for (int x = 0; x < 900; x += 3)
        {
            const auto beneath = bare.getPixelAt (x, y);
            bright += beneath.getBrightness() > 0.5f ? 1 : 0;
            ASSERT_TRUE (pixelIs (bypassed, x, y, covered (beneath, background, 0x80), 2)) << "beneath 0x" << beneath.toDisplayString (true);
        }

    // Guards the loop above: on an evenly dark picture the blend would hardly change anything and
    // a missing cover could pass.
    EXPECT_GT (bright, 100) << "the controls hold bright parts to darken";

    // Row 5 lies in the top bar, which has to stay exactly equal, with no tolerance.
    for (int x = 0; x < 900; x += 9)
        ASSERT_EQ (bypassed.getPixelAt (x, 5), bare.getPixelAt (x, 5)) << x;
}

// Visits all ten pages and checks text, text area, lit areas, LED strip and the rendered cover for
// each. A picture without the overlay and one from page 1, which lights nothing, serve as the two
// references for the holes.
TEST_F (EditorMainPathsTest, TutorialPagesShowTheirTextLedAndLitGroups)
{
    open (true);
    auto& c = content();
    auto& t = c.getTutorial();
    auto& analyzer = c.getAnalyzer();
    auto& controls = c.getControls();
    using R = juce::Rectangle<int>;
    // Gives a component's bounds in overlay coordinates, grown by the margin on all sides.
    const auto area = [&] (juce::Component& lit, int margin) { return t.getLocalArea (&lit, lit.getLocalBounds()).expanded (margin); };

    struct Page
    {
        int page;
        const char* text; // how the page's text begins
        R textArea;
        // Compared as a whole vector with the overlay's list, so the order counts too.
        std::vector<R> lit;
    };

    // Built after open(), because the lit areas are computed from components that already have
    // their layout.
    const Page pages[] = {
        { 0, "Welcome!\n\nIf you like", { 0, 192, 900, 150 }, {} },
        { 1, "Quenta is an algorithmic reverb", { 250, 200, 400, 150 }, {} },
        { 2, "Quenta can handle various channel setups", { 250, 200, 400, 150 }, { area (analyzer.getInputMeter(), 5), area (analyzer.getOutputMeter(), 5) } },
        { 3, "The top part", { 250, 300, 400, 150 }, { area (analyzer, 0) } },
        { 4, "The bottom part", { 250, 50, 400, 150 }, { area (controls, 0) } },
        { 5, "The controls in the \"Room\" section", { 450, 300, 400, 150 }, { area (analyzer.getAnalyzer(), 0), area (controls.mainRoomGroup, 0) } },
        { 6, "The controls in the \"Color\" section", { 250, 50, 400, 150 }, { area (controls.colourGroup, 0) } },
        { 7, "The controls in the \"Output\" section", { 50, 275, 400, 200 }, { area (controls.outputGroup, 0) } },
        { 8, "Quenta comes with a large number of presets", { 250, 200, 400, 150 }, {} },
        { 9, "Have fun working with Quenta!", { 250, 200, 400, 150 }, {} },
    };

    // The welcome page isn't counted as a step: nine steps give the pages 0 to 9.
    ASSERT_EQ (t.getNumSteps(), 9);
    ASSERT_TRUE (t.isVisible());
    settle();
    // The overlay is hidden just long enough to picture the editor without it.
    t.setVisible (false);
    const auto uncovered = render (c, "uncovered");
    t.setVisible (true);
    auto& animator = juce::Desktop::getInstance().getAnimator();
    juce::Image stepOne;

    for (const auto& p : pages)
    {
        SCOPED_TRACE ("page " + juce::String (p.page));
        t.setPage (p.page);
        // Waits for the new text and for the end of the animations. The animator belongs to the
        // whole desktop, so a fade of any component that uses it holds this up.
        ASSERT_TRUE (pumpUntil ([&] { return t.getCurrentLabel().getText().startsWith (p.text) && ! animator.isAnimating(); }))
            << t.getCurrentLabel().getText();
        const auto& label = t.getCurrentLabel();

        EXPECT_EQ (label.getBounds(), p.textArea);
        EXPECT_TRUE (label.isVisible() && label.getAlpha() == 1.0f);
        EXPECT_EQ (t.getHighlightAreas(), p.lit);

        // The overlay is rendered on its own here, so text and LEDs are measured without the
        // editor behind them.
        const auto cover = render (t, "overlay");
        EXPECT_GT (brightest (cover, p.textArea), 0.7f) << "the text is drawn in its area";

        // LED i at (315 + 27 i, 8, 25, 24): lit only for the current page.
        for (int i = 0; i <= 9; ++i)
            EXPECT_TRUE (pixelIs (cover, 327 + 27 * i, 20, juce::Colour (i == p.page ? Palette::tutorialLedOn : Palette::tutorialLedOff), 2)) << "LED " << i;

        // The lit areas are holes in the cover: what lies beneath shows unchanged; step 1 covers it.
        const auto shown = render (c, "editor");

        // Page 1 comes before the first page with a lit area, so the reference is filled by the
        // time it is needed.
        if (p.page == 1)
            stepOne = shown;

        for (const auto& a : p.lit)
        {
            // One pixel is taken off each side so that a blended border of the hole doesn't count
            // against the agreement.
            EXPECT_GT (sameShare (shown, uncovered, a.reduced (1)), 0.99f) << a.toString();
            // The area must hold something bright, or the darkness checked next would prove
            // nothing.
            EXPECT_GT (brightest (uncovered, a.reduced (1)), 0.3f) << a.toString();
            // Page 1's text is drawn brightly over parts of these areas, so its rectangle is left
            // out of the measurement.
            EXPECT_LT (brightest (stepOne, a.reduced (1), pages[1].textArea), 0.25f) << "covered on step 1: " << a.toString();
        }
    }
}

// Follows the preset bar through its three duties: marking a changed preset, revealing the user
// folder and picking up new files on reload.
TEST_F (EditorMainPathsTest, TopBarHandsThePresetBarItsMarkFolderAndReload)
{
    open();
    auto& bar = content().getTopBar().getPresetBar();
    auto dialogs = std::make_unique<RecordingDialogs>();
    // The reference is taken before the pointer is moved into the bar, and serves as long as the
    // bar keeps these dialogs.
    auto& recorded = *dialogs;
    bar.setDialogs (std::move (dialogs));
    auto& backend = processor->presetBackend;
    auto* box = bar.getComboBox();
    // Keeps what follows the last backslash: \"Halls\\Large\" would give \"Large\". Without a
    // backslash the whole name is returned.
    const auto name = backend.currentPresetName.get().fromLastOccurrenceOf ("\\", false, false);
    ASSERT_EQ (box->getText(), name);

    // A change marks the preset.
    processor->bundle.getParameterAs<ppf::ParameterFloat> (ParameterIDs::decay)->setValue (7.5f);
    EXPECT_TRUE (pumpUntil ([&] { return box->getText() == "* " + name; })) << box->getText();

    // The folder entry shows the user preset folder of the process.
    const auto folder = processor->globalDspResources->userPresets.getFolder();
    runPresetMenuEntry ("Open user presets folder");
    ASSERT_EQ (recorded.revealed.size(), 1u);
    EXPECT_EQ (recorded.revealed.front(), folder);
    EXPECT_TRUE (folder.isAChildOf (home)) << folder.getFullPathName();

    // A preset file put into the folder from outside is listed after a reload.
    ASSERT_GT (backend.saveAs ("Mine", false), 0);
    const auto mine = folder.getChildFile ("Mine.xmlpreset");
    ASSERT_TRUE (mine.existsAsFile());
    ASSERT_TRUE (mine.copyFileTo (folder.getChildFile ("Copied.xmlpreset")));
    // Counted after the copy but before the reload, so the copied file must raise the number by
    // exactly one.
    const auto count = backend.getNumPresets();
    runPresetMenuEntry ("Reload user presets");
    EXPECT_TRUE (pumpUntil ([&] { return backend.getNumPresets() == count + 1; }));

    juce::StringArray listed;

    // The iterator is recursive this time, so presets inside submenus are listed too.
    for (juce::PopupMenu::MenuItemIterator it (*box->getRootMenu(), true); it.next();)
        listed.add (it.getItem().text);

    EXPECT_TRUE (listed.contains ("Copied")) << listed.joinIntoString (", ");
}
