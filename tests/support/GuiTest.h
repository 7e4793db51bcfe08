#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Base fixture of every GUI test. JUCE's GUI is initialised by the test main. Each test gets:
// - HOME and XDG_CONFIG_HOME at a fresh temporary folder (the shared settings live there), restored after;
// - pump / pumpUntil to run the message loop, which delivers async updates, timers and repaints;
// - render(), which paints a component into an Image; when the test fails, every image it rendered is
//   written as a PNG into <build>/test-output/<Suite>.<Test>/ (always, with QUENTA_SAVE_PNGS=1);
// - mouse events for driving components directly, without a window.
class GuiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the message loop for about this many milliseconds.
    static void pump (int milliseconds = 20);
    // Runs the message loop until the condition holds or the time is up; returns the condition.
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

    // The component painted (with its children) at the given scale; kept under this name for the PNG.
    juce::Image render (juce::Component& component, const juce::String& name = "render", float scale = 1.0f);
    void keepImage (const juce::Image& image, const juce::String& name);
    // This test's folder for pictures and other output.
    juce::File outputFolder() const;

    // A mouse event on target at pos (target coordinates); downPos is where the button went down.
    static juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> pos,
                                        juce::Point<float> downPos, bool dragged = false);

    juce::File home;

private:
    struct Kept
    {
        juce::String name;
        juce::Image image;
    };
    std::vector<Kept> kept;
    juce::String oldHome, oldXdgConfig;
    bool hadHome = false, hadXdgConfig = false;
};

// For tests that need a real window on a display (keyboard focus, menus, tooltips, real mouse input):
// skipped without a display; scripts/test.sh runs them under xvfb-run (ctest label gui-desktop).
class DesktopGuiTest : public GuiTest
{
protected:
    void SetUp() override;
    // Puts the component on the desktop as a visible window at (100, 100).
    static void showOnDesktop (juce::Component& component);
};

// The pixel at (x, y), unpremultiplied, as ARGB hex, for messages.
juce::String describePixel (const juce::Image& image, int x, int y);

// Checks one pixel against a colour, each channel within the tolerance.
::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 0);
