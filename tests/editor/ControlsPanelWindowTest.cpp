/*
 * Puts the controls panel alone on the desktop, takes one picture of it and searches the bounds of
 * each listed control for a pixel of the expected kind. The control's bounds come from the live
 * layout, so the test compares where a component sits with where something was painted. A control
 * that paints nothing suitable there fails under its own name.
 */
#include "editor/panels/ReverbControlsComponent.h"
#include "foundation/gui/Palette.h"
#include "processor/PluginProcessor.h"
#include "tests/support/GuiTest.h"

// The panel on its own in a real window: every control is where its layout puts it.
class ControlsPanelWindowTest : public DesktopGuiTest
{
};

TEST_F (ControlsPanelWindowTest, ControlsAtTheirCoordinates)
{
    TzSurroundReverbAudioProcessor processor;
    juce::Value labelMode { juce::var (0) };
    SurroundReverbLookAndFeel lf { juce::Colour (Palette::accent) };
    {
        // The panel sits in an inner block so that it is destroyed while the look-and-feel, the
        // label mode value and the processor it was given still exist.
        ReverbControlsComponent panel (processor, labelMode);
        panel.setLookAndFeel (&lf);
        panel.setSize (900, 276);
        showOnDesktop (panel);
        ASSERT_TRUE (panel.isShowing());
        const auto image = render (panel, "window");

        // Knob pointers (Palette::thumb), slider tracks and the lock icon at their places in panel coordinates.
        const auto brightNear = [&] (juce::Rectangle<int> area) {
            // getBottom() and getRight() lie one past the last pixel, so an empty area runs no
            // iteration and counts as not found.
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (image.getPixelAt (x, y).getBrightness() > 0.75f)
                        return true;
            return false;
        };
        // The tolerance of 0x30, which is 48 of 255 per channel, lets pixels blended at an
        // antialiased edge still count as accent.
        const auto accentNear = [&] (juce::Rectangle<int> area) {
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (pixelIs (image, x, y, juce::Colour (Palette::accent), 0x30))
                        return true;
            return false;
        };
        struct Item
        {
            const char* name;
            juce::Component& component;
            // Chooses the search: true wants a pixel in the accent colour, false any pixel
            // brighter than 0.75.
            bool accent;
        };
        auto& r = panel.mainRoomGroup;
        auto& c = panel.colourGroup;
        auto& o = panel.outputGroup;
        const Item items[] {
            { "damping EQ", r.dampingEq, true }, { "Size", r.sizeSlider.slider, true }, { "Decay", r.decaySlider.slider, true }, { "LF Decay", r.lfDecaySlider.slider, false }, { "LF X-Over", r.lfCrossoverSlider.slider, false }, { "Reflections", c.reflectionsSlider.slider, false }, { "Density", c.densityButton, true }, { "Speed", c.speedSlider.slider, false }, { "Diffusion", c.diffusionSlider.slider, false }, { "Movement", c.movementSlider.slider, false },
            // clang-format off
            { "output EQ", o.outputEq, true },         { "spatial balance", o.spatialBalance, true },
            { "up/down", o.upDownSlider, false },      { "Wet Level", o.wetLevelSlider.slider, false },
            { "Mix", o.mixSlider.slider, true },       { "mix lock", o.mixLockButton, true },
            // clang-format on
        };
        for (const auto& item : items)
        {
            // Controls are nested inside groups, so their bounds are converted to panel
            // coordinates, the ones the picture uses.
            const auto area = panel.getLocalArea (&item.component, item.component.getLocalBounds());
            EXPECT_TRUE (item.accent ? accentNear (area) : brightNear (area)) << item.name << " at " << area.toString();
        }
        // Detached while both objects live, since JUCE expects no component to refer to a
        // look-and-feel that is being destroyed.
        panel.setLookAndFeel (nullptr);
    }
}
