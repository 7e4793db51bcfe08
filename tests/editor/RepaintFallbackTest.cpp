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

    // A paint the display has not answered yet holds the next one back (shared-memory images), so
    // on a loaded machine the passed-on repaint may wait: then again, once the loop has heard it.
    bool paintedAtOnce = false;
    for (const auto deadline = juce::Time::getMillisecondCounter() + 20000;
         ! paintedAtOnce && juce::Time::getMillisecondCounter() < deadline;)
    {
        pump (20);
        const auto painted = component.paints;
        component.repaint();
        now += RepaintFallback::silenceMs / 2;
        EXPECT_FALSE (fallback.check());
        EXPECT_EQ (component.paints, painted);

        now += RepaintFallback::silenceMs;
        EXPECT_TRUE (fallback.check());
        paintedAtOnce = component.paints > painted;
    }
    EXPECT_TRUE (paintedAtOnce) << "the pending repaint was passed on and painted";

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
