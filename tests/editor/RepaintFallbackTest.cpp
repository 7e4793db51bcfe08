#include "editor/shell/RepaintFallback.h"
#include "tests/support/GuiTest.h"

namespace
{
struct CountingComponent : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        ++paints;
    }

    int paints = 0;
};
} // namespace

class RepaintFallbackTest : public DesktopGuiTest
{
};

// The window's own blanks come from the message loop, which only runs in pump(): between pumps
// the window hears none, as a window on a display without blanks never does.
TEST_F (RepaintFallbackTest, PassesRepaintsOnOnlyWhileTheWindowHearsNoBlanks)
{
    double now = 1000.0;
    CountingComponent component;
    component.setSize (60, 40);
    showOnDesktop (component);
    RepaintFallback fallback (component, [&] { return now; });
    EXPECT_FALSE (fallback.check()); // finds the window

    const auto painted = component.paints;
    component.repaint();
    now += RepaintFallback::silenceMs / 2;
    EXPECT_FALSE (fallback.check());
    EXPECT_EQ (component.paints, painted);

    now += RepaintFallback::silenceMs;
    EXPECT_TRUE (fallback.check());
    EXPECT_GT (component.paints, painted) << "the pending repaint was passed on and painted";

    // Blanks again: the window repaints by itself, the fallback stays out of the way.
    pump (100);
    component.repaint();
    now += RepaintFallback::silenceMs / 2;
    EXPECT_FALSE (fallback.check());

    // The window goes (the host closed it): nothing is left listening to it.
    component.removeFromDesktop();
    EXPECT_FALSE (fallback.check());
    now += 10.0 * RepaintFallback::silenceMs;
    EXPECT_FALSE (fallback.check());
}
