/*
 * Checks the editor piece by piece: scaling and layout, the top bar, bypass, the about box, shared
 * settings, the settings menu and the tutorial, and finally the editor's life beside a running
 * audio thread. Most tests open the editor through the fixture, act on a component or parameter,
 * pump, and read back state or pixels. Clicks made with triggerClick() and changes from other
 * threads take effect only once messages run, whereas settings written to the shared tree are
 * expected to arrive without a pump. A few tests build a popup, overlay or menu row directly, with
 * no editor around it.
 */
#include "EditorFixture.h"
#include "editor/overlays/SurroundReverbSharedSettingsPopupMenu.h"
#include "editor/resources/TintImage.h"
#include "foundation/Constants.h"
#include "foundation/gui/Palette.h"
#include "foundation/ppf/ParameterChoice.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

#include <QuentaBinaryData.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
const juce::Colour accent (Palette::accent);
} // namespace

class EditorTest : public EditorFixture
{
protected:
    // Needs only the processor, so it can be used before open().
    ppf::Parameter& bypass() { return *processor->bundle.getParameter (ParameterIDs::bypass); }
};

TEST_F (EditorTest, ScalesTheContentUniformlyBetweenItsBoundsAndCentresIt)
{
    struct Case
    {
        int w, h;
        float scale;
    };

    auto& e = open();
    auto& c = content();

    for (const auto& k : { Case { 900, 508, 1.0f }, Case { 1350, 508, 1.0f }, Case { 1800, 1016, 1.5f },
                           Case { 2700, 1524, 1.5f }, Case { 450, 254, 0.75f } })
    {
        e.setSize (k.w, k.h);
        SCOPED_TRACE (juce::String (k.w) + " x " + juce::String (k.h));
        EXPECT_FLOAT_EQ (e.getContentScale(), k.scale);
        // The content keeps its natural size in all cases; only its transform changes, so child
        // layout never depends on the window.
        EXPECT_EQ (c.getWidth(), 900);
        EXPECT_EQ (c.getHeight(), 508);
        // Bounds in the parent include the transform. At 450 x 254 the scaled content is 675 x
        // 381, larger than the window, yet still centred on it.
        const auto shown = c.getBoundsInParent().toFloat();
        EXPECT_NEAR (shown.getCentreX(), (float) k.w / 2.0f, 1.0f);
        EXPECT_NEAR (shown.getCentreY(), (float) k.h / 2.0f, 1.0f);
    }

    // Margins are black, the content keeps its background.
    e.setSize (1350, 508);
    // The content takes 900 of 1350 pixels, which leaves 225 on either side: x 100 and x 1250 both
    // fall in a margin.
    const auto picture = render (e, "1350x508");
    EXPECT_TRUE (pixelIs (picture, 100, 300, juce::Colours::black));
    EXPECT_TRUE (pixelIs (picture, 1250, 300, juce::Colours::black));

    e.setSize (450, 254);
    // A width or height of zero must not reach the scale; the last usable transform stays.
    const auto before = c.getTransform();
    e.setSize (0, 254);
    e.setSize (450, 0);
    EXPECT_TRUE (c.getTransform() == before);
}

// The three sections stack without gaps: 48 + 184 = 232 and 232 + 276 = 508. The bypass cover
// starts below the top bar and takes the remaining 460.
TEST_F (EditorTest, LaysOutItsChildrenAtTheNaturalSize)
{
    open();
    auto& c = content();
    EXPECT_EQ (c.getTopBar().getBounds(), juce::Rectangle<int> (0, 0, 900, 48));
    EXPECT_EQ (c.getAnalyzer().getBounds(), juce::Rectangle<int> (0, 48, 900, 184));
    EXPECT_EQ (c.getControls().getBounds(), juce::Rectangle<int> (0, 232, 900, 276));
    EXPECT_EQ (c.getBypassOverlay().getBounds(), juce::Rectangle<int> (0, 48, 900, 460));
    EXPECT_EQ (c.getTutorial().getBounds(), c.getLocalBounds());
    EXPECT_EQ (c.getAboutPopup().getBounds(), c.getLocalBounds());
    EXPECT_FALSE (c.getAboutPopup().isVisible());
    EXPECT_FALSE (c.getTutorial().isVisible());

    auto& top = c.getTopBar();
    EXPECT_EQ (top.getLogoComponent().getBounds(), juce::Rectangle<int> (11, 11, 123, 26));
    EXPECT_EQ (top.getBypassButton().getBounds(), juce::Rectangle<int> (866, 12, 24, 24));
    EXPECT_EQ (top.getSettingsButton().getBounds(), juce::Rectangle<int> (842, 12, 24, 24));
    // The right-hand items of the bar adjoin: 592 + 250 = 842, then 24 each for settings and
    // bypass, ending at 890.
    EXPECT_EQ (top.getPresetBar().getBounds(), juce::Rectangle<int> (592, 12, 250, 24));
}

TEST_F (EditorTest, BypassFromAnotherThreadCoversAnalyzerAndControlsButNotTheTopBar)
{
    open();
    auto& c = content();
    EXPECT_FALSE (c.getBypassOverlay().isVisible());

    // Stands for a host that automates from its own thread. Joining first means that the change is
    // complete, and that the cover can appear only through a later update on the message thread.
    std::thread host ([this] { bypass().setNormalisedValue (1.0f); });
    host.join();
    ASSERT_TRUE (pumpUntil ([&] { return c.getBypassOverlay().isVisible(); }));
    EXPECT_TRUE (c.getTopBar().getBypassButton().getToggleState());

    EXPECT_EQ (c.getComponentAt (450, 100), &c.getBypassOverlay());
    EXPECT_EQ (c.getComponentAt (450, 400), &c.getBypassOverlay());
    // The point lies on the bypass button, which has to stay reachable while the rest is covered.
    EXPECT_TRUE (c.getTopBar().isParentOf (c.getComponentAt (870, 20)));

    const auto picture = render (c, "bypassed");
    EXPECT_TRUE (pixelIs (picture, 890, 2, accent));

    // The top bar's bypass button switches it back.
    c.getTopBar().getBypassButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! c.getBypassOverlay().isVisible(); }));
    EXPECT_LT (bypass().getNormalisedValue(), 0.5f);
}

TEST_F (EditorTest, OpensBypassedWithTheOverlayShown)
{
    // Set before there is an editor, so no change arrives later: the initial state has to be read
    // on opening.
    bypass().setNormalisedValue (1.0f);
    open();
    EXPECT_TRUE (content().getBypassOverlay().isVisible());
}

TEST_F (EditorTest, TopBarPaintsAccentRadialSpotAndDarkLogo)
{
    open();
    const auto picture = render (content(), "top-bar");
    EXPECT_TRUE (pixelIs (picture, 890, 2, accent));

    // The spot is darkest near its centre (0.4 w, h) = (360, 48).
    const auto centre = picture.getPixelAt (360, 47).getBrightness();
    EXPECT_LT (centre, picture.getPixelAt (300, 30).getBrightness());
    EXPECT_LT (picture.getPixelAt (300, 30).getBrightness(), picture.getPixelAt (890, 2).getBrightness());

    // The logo is tinted with the dark background: its strokes are far darker than the bar.
    int dark = 0;

    // These limits are the logo's bounds, 123 x 26 from (11, 11).
    for (int y = 11; y < 37; ++y)
        for (int x = 11; x < 134; ++x)
            dark += picture.getPixelAt (x, y).getBrightness() < 0.2f ? 1 : 0;

    EXPECT_GT (dark, 100);
}

// A juce::Image is a handle to shared pixels, so tinting the cached logo in place would recolour
// it for all its other users. Two tints in different colours followed by a look at the original
// show that each works on a copy.
TEST (TintImage, LeavesTheCachedImageWhite)
{
    const auto png = juce::ImageCache::getFromMemory (QuentaBinaryData::QuentaLogo_png, QuentaBinaryData::QuentaLogo_pngSize);
    // Ends up as the last pure white pixel of the logo, whose colour after tinting is exactly the
    // tint.
    juce::Point<int> white;

    for (int y = 0; y < png.getHeight(); ++y)
        for (int x = 0; x < png.getWidth(); ++x)
            if (png.getPixelAt (x, y) == juce::Colours::white)
                white = { x, y };

    const auto red = tintImage (png, juce::Colours::red);
    const auto blue = tintImage (png, juce::Colour (Palette::accent));
    EXPECT_EQ (red.getPixelAt (white.x, white.y), juce::Colours::red);
    EXPECT_EQ (blue.getPixelAt (white.x, white.y), juce::Colour (Palette::accent));
    EXPECT_EQ (png.getPixelAt (white.x, white.y), juce::Colours::white);
    // Fetched anew to look at what the cache hands out now, not just at the handle held here.
    const auto again = juce::ImageCache::getFromMemory (QuentaBinaryData::QuentaLogo_png, QuentaBinaryData::QuentaLogo_pngSize);
    EXPECT_EQ (again.getPixelAt (white.x, white.y), juce::Colours::white);
    // An invalid image comes back invalid instead of failing.
    EXPECT_FALSE (tintImage ({}, juce::Colours::red).isValid());
}

TEST_F (EditorTest, LogoClickOpensTheAboutBoxAndAnyClickOutsideTheLinkClosesIt)
{
    open();
    auto& c = content();
    auto& logo = c.getTopBar().getLogoComponent();
    logo.mouseDown (mouseEvent (logo, { 3, 3 }, { 3, 3 }));
    EXPECT_TRUE (c.getAboutPopup().isVisible());
    EXPECT_EQ (c.getComponentAt (450, 250), &c.getAboutPopup());
    // The box is centred: (900 - 440) / 2 = 230 and (508 - 310) / 2 = 99.
    EXPECT_EQ (c.getAboutPopup().getBox(), juce::Rectangle<int> (230, 99, 440, 310));

    const auto picture = render (c, "about");
    EXPECT_TRUE (pixelIs (picture, 450, 300, juce::Colour (Palette::panel)));
    EXPECT_TRUE (pixelIs (picture, 230, 99, juce::Colour (Palette::outline)));
    EXPECT_TRUE (pixelIs (picture, 5, 100, juce::Colour (Palette::background).interpolatedWith (juce::Colour (Palette::background), 0.0f), 12));

    // One point outside the box and one on its panel; both close it. It is shown again each time
    // because the round before closed it.
    for (auto point : { juce::Point<float> (5, 5), juce::Point<float> (450, 300) })
    {
        c.getAboutPopup().setVisible (true);
        c.getAboutPopup().mouseDown (mouseEvent (c.getAboutPopup(), point, point));
        EXPECT_FALSE (c.getAboutPopup().isVisible());
    }
}

TEST_F (EditorTest, AboutBoxShowsTheHelpLinkOnlyWhenTheDocumentExists)
{
    // TemporaryFile only picks a free path; no file exists there until something is written, which
    // gives the first half of the test its missing document.
    const juce::TemporaryFile help (".pdf");
    AboutPopupSettings s;

    {
        QvAboutPopup popup (s, juce::AudioProcessor::wrapperType_VST3, help.getFile().getFullPathName());
        EXPECT_FALSE (popup.getHelpLink().isVisible());
    }

    ASSERT_TRUE (help.getFile().replaceWithText ("%PDF"));
    QvAboutPopup popup (s, juce::AudioProcessor::wrapperType_VST3, help.getFile().getFullPathName());
    popup.setSize (900, 508);
    EXPECT_TRUE (popup.getHelpLink().isVisible());
    // The link ends 10 pixels inside the right edge of the box, at 660.
    EXPECT_EQ (popup.getHelpLink().getRight(), 230 + 440 - 10);
    EXPECT_EQ (popup.getHelpLink().getButtonText(), "Open Help...");
}

// VST3 and VST put their name in front of the version; the undefined and LV2 formats show the
// version alone.
TEST (QvAboutPopupText, NamesTheFormatInTheVersionRow)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType format;
        juce::String text;
    };

    AboutPopupSettings s;

    const juce::String version = juce::String ("Version ") + QUENTA_VERSION_STRING + " x64";
    for (const auto& k : { Case { juce::AudioProcessor::wrapperType_VST3, "VST3 " + version },
                           Case { juce::AudioProcessor::wrapperType_VST, "VST " + version },
                           Case { juce::AudioProcessor::wrapperType_Undefined, version },
                           Case { juce::AudioProcessor::wrapperType_LV2, version } })
        EXPECT_EQ (QvAboutPopup (s, k.format, {}).versionText(), k.text);

    // The non-ASCII bytes go through CharPointer_UTF8, because juce::String expects plain ASCII
    // from a bare char pointer.
    EXPECT_EQ (SurroundReverbGuiResources::ownershipLine (2026), juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 2026 HALVENMARK")));
    EXPECT_GT (SurroundReverbGuiResources::currentLocalYear(), 2000);
}

TEST_F (EditorTest, TwoEditorsShareResourcesAndSettings)
{
    open();
    // Declared before its editor, so it is destroyed after it.
    TzSurroundReverbAudioProcessor second;
    Editor other (second, 0.75f, 1.5f);
    EXPECT_EQ (other.getContent().getGuiResources(), content().getGuiResources());
    EXPECT_EQ (other.getContent().getSharedSettings(), content().getSharedSettings());

    // A settings change in one editor reaches the other at once.
    auto& otherTips = other.getContent().getTooltipWindow();
    auto& logo = content().getTopBar().getLogoComponent();
    settings().setProperty ("tooltipsEnabled", false, nullptr);
    // No pump in between: the change has to reach both tooltip windows synchronously through the
    // shared tree.
    EXPECT_TRUE (otherTips.getTipFor (other.getContent().getTopBar().getLogoComponent()).isEmpty());
    EXPECT_TRUE (content().getTooltipWindow().getTipFor (logo).isEmpty());
}

TEST_F (EditorTest, SettingsButtonOpensOneMenuFromMouseAndKeys)
{
    open();
    auto& button = content().getTopBar().getSettingsButton();

    // keyPressed() returns true for a key the button consumes. The button counts as active as soon
    // as the menu is requested, before any message has run.
    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (button.isMenuActive());
    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (button.isMenuActive());
    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (button.isMenuActive());
    // Other keys are left to the rest of the window, even with a menu active.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress ('a')));
    // Closed before the posted request runs: nothing opens.
    editor.reset();
    pump();
    // Returns true if there was a menu to dismiss, so false shows that the request of the deleted
    // editor came to nothing.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (EditorTest, SettingsRowsWriteTheSharedSettings)
{
    open();
    auto shared = content().getSharedSettings();
    auto tree = settings();

    // The row is built straight on the tree's property, as a Value that writes through to the
    // shared settings, so no menu has to be opened.
    SurroundReverbSharedSettingsPopupMenu::CheckboxItem tooltips ("Tooltips", tree.getPropertyAsValue ("tooltipsEnabled", nullptr));
    EXPECT_TRUE (tooltips.toggle.getToggleState());
    tooltips.toggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE ((bool) tree["tooltipsEnabled"]);
    EXPECT_TRUE (content().getTooltipWindow().getTipFor (content().getTopBar().getLogoComponent()).isEmpty());

    SurroundReverbSharedSettingsPopupMenu::LabelModeItem labels (tree.getPropertyAsValue ("labelMode", nullptr));
    labels.group.getButton (1)->triggerClick();
    // triggerClick() only posts the click, so the selection changes during this pump.
    pump();
    EXPECT_EQ ((int) tree["labelMode"], 1);
    EXPECT_EQ ((int) labels.group.selectedIndex.getValue(), 1);

    bool shown = false;
    SurroundReverbSharedSettingsPopupMenu::ButtonItem row (
        {}, "Show interactive tutorial", [&] { shown = true; }, 1.0f);
    row.setSize (200, 24);
    // The button is inset by one pixel on each side: 200 x 24 becomes 198 x 22.
    EXPECT_EQ (row.button.getBounds(), juce::Rectangle<int> (1, 1, 198, 22));
    row.button.triggerClick();
    pump();
    EXPECT_TRUE (shown);
}

TEST_F (EditorTest, ShowTutorialFromTheMenuLeavesTheSettingAlone)
{
    open (false);
    auto& tutorial = content().getTutorial();
    EXPECT_FALSE (tutorial.isVisible());

    // The menu is only built, not shown. Its callback replaces the editor's own so that the test
    // can see the tutorial being asked for.
    SurroundReverbSharedSettingsPopupMenu menu (content().getSharedSettings(), [&] { tutorial.setVisible (true); });
    juce::PopupMenu::MenuItemIterator items (menu);
    int rows = 0;

    // Rows of other types are skipped by the cast; exactly one plain button row is expected, which
    // is the tutorial's.
    while (items.next())
        if (auto* row = dynamic_cast<SurroundReverbSharedSettingsPopupMenu::ButtonItem*> (items.getItem().customComponent.get()))
            row->button.triggerClick(), ++rows;

    pump();
    EXPECT_EQ (rows, 1);
    EXPECT_TRUE (tutorial.isVisible());
    // Showing it by hand must not turn on the showing at start.
    EXPECT_FALSE ((bool) settings()["showTutorial"]);
}

TEST_F (EditorTest, TutorialWalksThroughItsPagesAndEndsOnce)
{
    open (true);
    auto& t = content().getTutorial();
    ASSERT_TRUE (t.isVisible());
    pump();
    EXPECT_EQ (t.getPage(), 0);
    // Ten LEDs at a pitch of 27 make the strip 270 wide, so LED 3 starts at 81 within it.
    EXPECT_EQ (t.getLedStrip().getBounds(), juce::Rectangle<int> (315, 8, 270, 24));
    EXPECT_EQ (t.getLogoComponent().getBounds(), juce::Rectangle<int> (327, 140, 246, 52));
    EXPECT_EQ (t.getLedStrip().leds[3]->getBounds(), juce::Rectangle<int> (81, 0, 25, 24));

    // Overlay click, next, previous, LED.
    t.mouseDown (mouseEvent (t, { 450, 400 }, { 450, 400 }));
    pump();
    EXPECT_EQ (t.getPage(), 1);
    t.getNextButton().triggerClick();
    pump();
    EXPECT_EQ (t.getPage(), 2);

    // Step 2: the meters, grown by 5, let clicks through.
    auto& meter = content().getAnalyzer().getInputMeter();
    // Worked out from the meter's own bounds, so the test still holds if the meter is moved.
    const auto lit = t.getLocalArea (&meter, meter.getLocalBounds()).expanded (5);
    EXPECT_EQ (t.getHighlightAreas().front(), lit);
    // Inside a lit area the overlay refuses the hit, which lets the mouse reach the control
    // beneath; one pixel outside the area it takes the hit again.
    EXPECT_FALSE (t.hitTest (lit.getX() + 1, lit.getY() + 1));
    EXPECT_TRUE (t.hitTest (lit.getX() - 1, lit.getY() - 1));
    EXPECT_TRUE (t.hitTest (450, 20));

    t.getPreviousButton().triggerClick();
    pump();
    EXPECT_EQ (t.getPage(), 1);
    // An LED jumps straight to its page, here from 1 to 7.
    t.getLedStrip().leds[7]->mouseDown (mouseEvent (*t.getLedStrip().leds[7], { 3, 3 }, { 3, 3 }));
    pump();
    EXPECT_EQ (t.getPage(), 7);

    // The page limit ends the loop even if the overlay never hides itself.
    while (t.isVisible() && t.getPage() < 20)
    {
        t.advance();
        pump (1);
    }

    EXPECT_FALSE (t.isVisible());
    // Past the end the page stands one beyond the last: nine steps plus the welcome page are 0 to
    // 9, so it reads 10.
    EXPECT_EQ (t.getPage(), t.getNumSteps() + 1);
    // Walking to the end also clears the setting, so the tutorial does not show by itself next
    // time.
    EXPECT_FALSE ((bool) settings()["showTutorial"]);

    // Shown again it starts at the welcome page; close ends it on any page.
    for (int page : { 0, 4, 9 })
    {
        t.setVisible (true);
        pump();
        EXPECT_EQ (t.getPage(), 0);
        t.setPage (page);
        pump();
        t.getCloseButton().triggerClick();
        pump();
        EXPECT_FALSE (t.isVisible()) << page;
    }
}

TEST_F (EditorTest, TutorialEndCallbackRunsOnceAfterTheLastPage)
{
    int ends = 0;
    // Two empty steps make the pages 0, 1 and 2, so the third advance ends the tutorial and the
    // other three must not call back again.
    std::vector<TutorialStep> steps (2);
    InteractiveTutorialOverlay t (
        steps, [&] { ++ends; }, { 2.0f, {} }, accent);
    t.setSize (900, 508);
    t.setVisible (true);

    for (int i = 0; i < 6; ++i)
    {
        t.advance();
        pump (1);
    }

    EXPECT_EQ (ends, 1);
    EXPECT_FALSE (t.isVisible());
}

// As a host has it: audio and automation on another thread all along, the editor opened and closed
// again and again, state restored and programs loaded while it is open.
TEST_F (EditorTest, SurvivesOpeningAndClosingAndRestoresWhileAudioAndAutomationRun)
{
    // Set here because the first editors are built directly and not through open().
    TzSurroundReverbSharedSettings::getSharedInstance()->getValueTree().setProperty ("showTutorial", false, nullptr);
    processor->prepareToPlay (48000.0, 256);
    auto& mode = *processor->bundle.getParameterAs<ppf::ParameterChoice> (ParameterIDs::analyzerMode);
    // Two saved states that differ in the analyzer mode, 0 and 2, let the restores below be told
    // apart.
    mode.setIndex (0);
    juce::MemoryBlock first;
    processor->getStateInformation (first);
    mode.setIndex (2);
    juce::MemoryBlock second;
    processor->getStateInformation (second);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (processor->getTotalNumInputChannels(), 256);
        juce::MidiBuffer midi;
        // A fixed seed repeats the same sequence of random numbers on each run; only the timing
        // between the threads varies.
        juce::Random random (3);
        const auto& parameters = processor->getParameters();
        while (running)
        {
            auto* p = parameters[random.nextInt (parameters.size())];
            // Automation comes from the audio thread itself, so parameter listeners of an open
            // editor are called off the message thread.
            p->setValueNotifyingHost (random.nextFloat());
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int s = 0; s < buffer.getNumSamples(); ++s)
                    buffer.setSample (c, s, random.nextFloat() - 0.5f);
            processor->processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });
    // The audio runs before the first editor opens, however the threads are scheduled.
    EXPECT_TRUE (pumpUntil ([&] { return blocks.load() > 0; }, 30000));

    // Even rounds destroy the editor with its first messages still pending, odd rounds after they
    // ran; both must leave no callback that reaches a dead editor.
    for (int i = 0; i < 50; ++i)
    {
        auto shell = std::make_unique<Editor> (*processor, 0.75f, 1.5f);
        // Closed at once half of the time, after its timers and async updates ran the other half.
        if (i % 2 == 1)
            pump (5);
    }

    auto& e = open();
    for (int i = 0; i < 4; ++i)
    {
        // Rounds 0 and 2 restore the state with mode 2, rounds 1 and 3 the one with mode 0, so
        // each restore has something to change.
        const auto& state = i % 2 == 0 ? second : first;
        processor->setStateInformation (state.getData(), (int) state.getSize());
        pump (10);
        EXPECT_EQ (mode.getIndex(), i % 2 == 0 ? 2 : 0);
    }

    // At most four programs, or fewer if the processor has fewer.
    for (int i = 0; i < juce::jmin (processor->getNumPrograms(), 4); ++i)
    {
        processor->setCurrentProgram (i);
        pump (10);
    }

    const auto picture = render (e, "after-restores");
    EXPECT_TRUE (pixelIs (picture, 890, 2, accent));

    // The editor closes while audio still runs. Only then is the thread stopped and joined, since
    // it uses the processor and these local variables, and releaseResources() must not meet a
    // block in progress.
    editor.reset();
    pump (5);
    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    processor->releaseResources();
}
