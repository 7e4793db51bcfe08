/*
 * Gives GUI tests a throwaway home folder, a running message loop and pictures of what they drew.
 * SetUp() redirects the environment and remembers the old values, the test collects images in kept
 * through render() or keepImage(), and TearDown() writes them out if wanted and then restores
 * everything. The desktop variant adds a check for a display before that. The pixel helpers at the
 * end stand alone and work on any image.
 */
#include "GuiTest.h"

#include <cstdlib>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

#ifndef QUENTA_TEST_OUTPUT_DIR
// A fallback for builds that do not define the folder; being relative, it resolves against the
// working directory.
#define QUENTA_TEST_OUTPUT_DIR "test-output"
#endif

namespace
{
void setEnv (const char* name, const juce::String& value)
{
#if JUCE_WINDOWS
    _putenv_s (name, value.toRawUTF8());
#else
    setenv (name, value.toRawUTF8(), 1);
#endif
}

void unsetEnv (const char* name)
{
#if JUCE_WINDOWS
    // On Windows, setting an empty value removes the variable.
    _putenv_s (name, "");
#else
    unsetenv (name);
#endif
}

// Tells an unset variable, which returns false and leaves value alone, from one that is set but
// empty. TearDown() needs the difference to restore the environment as it was.
bool readEnv (const char* name, juce::String& value)
{
    if (const char* v = std::getenv (name))
    {
        value = juce::String::fromUTF8 (v);
        return true;
    }
    return false;
}

#if JUCE_LINUX || JUCE_BSD
// A bare X server raises harmless errors on JUCE's windows; Xlib's default handler would end the run.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
#endif
} // namespace

void GuiTest::SetUp()
{
    home = juce::File::createTempFile ("quenta-gui-home");
    ASSERT_TRUE (home.createDirectory());
    // The old values must be read before the two setEnv calls below overwrite them.
    hadHome = readEnv ("HOME", oldHome);
    hadXdgConfig = readEnv ("XDG_CONFIG_HOME", oldXdgConfig);
    setEnv ("HOME", home.getFullPathName());
    setEnv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName());
}

void GuiTest::TearDown()
{
    const bool failed = HasFailure();
    juce::String always;
    // Pictures are written for a failed test, or for any test when QUENTA_SAVE_PNGS is exactly
    // "1".
    if (failed || (readEnv ("QUENTA_SAVE_PNGS", always) && always == "1"))
    {
        const auto folder = outputFolder();
        folder.createDirectory();
        juce::PNGImageFormat png;
        for (const auto& k : kept)
        {
            const auto file = folder.getChildFile (juce::File::createLegalFileName (k.name) + ".png");
            // juce::FileOutputStream appends to an existing file, so a picture from an earlier run
            // has to go first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            if (out.openedOk() && png.writeImageToStream (k.image, out))
                std::printf ("picture: %s\n", file.getFullPathName().toRawUTF8());
        }
    }
    kept.clear();

    // A variable that was unset before is removed again, not left behind as an empty string.
    if (hadHome)
        setEnv ("HOME", oldHome);
    else
        unsetEnv ("HOME");
    if (hadXdgConfig)
        setEnv ("XDG_CONFIG_HOME", oldXdgConfig);
    else
        unsetEnv ("XDG_CONFIG_HOME");
    home.deleteRecursively();
}

void GuiTest::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Checks before pumping, so a condition that already holds returns at once. After the deadline it
// is asked one last time, because it may have become true since the check at the top of the loop.
bool GuiTest::pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        pump (5);
    }
    return true;
}

// The scale multiplies the picture's size: a 200 x 100 component at scale 2 gives 400 x 200
// pixels, so pixel checks must use scaled coordinates.
juce::Image GuiTest::render (juce::Component& component, const juce::String& name, float scale)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    keepImage (image, name);
    return image;
}

// The number appended is the count of images kept so far, so using "editor" twice gives "editor-0"
// and "editor-1" and neither overwrites the other. Invalid images are dropped.
void GuiTest::keepImage (const juce::Image& image, const juce::String& name)
{
    // A copy: the caller may keep drawing into its image.
    if (image.isValid())
        kept.push_back ({ name + "-" + juce::String ((int) kept.size()), image.createCopy() });
}

juce::File GuiTest::outputFolder() const
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests have slashes in their names; as underscores they stay visible in a
    // single folder name, "Draws/0" becoming "Draws_0".
    const juce::String name = info != nullptr ? juce::String (info->test_suite_name()) + "." + info->name() : "unknown";
    return juce::File (QUENTA_TEST_OUTPUT_DIR).getChildFile (juce::File::createLegalFileName (name.replaceCharacter ('/', '_')));
}

// Only builds the event, a single left click with both positions in target's coordinates; the test
// passes it to the handler itself.
juce::MouseEvent GuiTest::mouseEvent (juce::Component& target, juce::Point<float> pos, juce::Point<float> downPos,
                                      bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, downPos, now, 1, dragged);
}

void DesktopGuiTest::SetUp()
{
#if JUCE_LINUX || JUCE_BSD
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
        GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
    // Installed for the whole process, and before any window of the test is created.
    XSetErrorHandler (ignoreXError);
#endif
    GuiTest::SetUp();
}

void DesktopGuiTest::showOnDesktop (juce::Component& component)
{
    component.setTopLeftPosition (100, 100);
    component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    component.setVisible (true);
    pumpUntil ([&] { return component.isShowing(); }, 2000);
    // Gives messages that are still queued once the component is showing, such as paints, time to
    // be handled.
    pump (50);
}

juce::String describePixel (const juce::Image& image, int x, int y)
{
    if (! image.isValid() || ! image.getBounds().contains (x, y))
        return "outside the image";
    return "0x" + image.getPixelAt (x, y).toDisplayString (true);
}

::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    if (! image.isValid() || ! image.getBounds().contains (x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the image";

    const auto actual = image.getPixelAt (x, y);
    // The tolerance applies to each channel separately, alpha included: with 2, 126 matches 128
    // but 125 does not.
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << actual.toDisplayString (true)
                                         << ", expected 0x" << expected.toDisplayString (true) << " (tolerance "
                                         << tolerance << ")";
}
