/*
 * Passes the arguments after the program name to the given function and returns its result as the
 * exit code.
 */
#include "tools/host/ToolMain.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

namespace quenta::host
{
namespace
{
#if JUCE_LINUX || JUCE_BSD
// Without this, the first X error ends the process.
int handleXError (Display*, XErrorEvent* event)
{
    // Counts over the whole process: three errors are printed, later ones are dropped.
    static int count = 0;
    if (++count <= 3)
        std::fprintf (stderr, "X error %d (request %d) ignored%s\n", (int) event->error_code, (int) event->request_code,
                      count == 3 ? "; further X errors are ignored silently" : "");
    return 0;
}
#endif
} // namespace

int runTool (int argc, char* argv[], int (*run) (const juce::StringArray& args))
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

#if JUCE_LINUX || JUCE_BSD
    XSetErrorHandler (handleXError);
#endif

    // Lives until run has returned, so everything run creates must be gone by then.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return run (args);
}
} // namespace quenta::host
