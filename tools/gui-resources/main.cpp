/*
 * Regenerates two committed resources in one run, first the icon source and then the logo image,
 * below the folder given on the command line. The font is loaded before anything is written, so an
 * unreadable font leaves both outputs as they were. Exit code 2 means wrong usage, 1 a failed read
 * or write, 0 success.
 */
#include "GuiResourceGenerator.h"

#include <cstdio>

// quenta_gui_resources <resources folder>: reads fonts/NotoSans-Regular.ttf, writes icons/IconData.cpp
// and images/QuentaLogo.png.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <resources folder>\n", argv[0]);
        return 2;
    }
    const juce::File resources (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    juce::MemoryBlock fontData;
    if (! resources.getChildFile ("fonts/NotoSans-Regular.ttf").loadFileAsData (fontData))
    {
        std::fprintf (stderr, "cannot read the font under %s\n", resources.getFullPathName().toRawUTF8());
        return 1;
    }

    namespace gr = quenta::gui_resources;
    const auto source = resources.getChildFile ("icons/IconData.cpp");
    if (! source.replaceWithText (gr::makeIconSource (gr::makeIcons()), false, false, "\n"))
        return 1;

    const auto typeface = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    const auto logo = resources.getChildFile ("images/QuentaLogo.png");
    // FileOutputStream opens an existing file at its end, so without this the new PNG would be
    // appended to the old one.
    logo.deleteFile();
    juce::FileOutputStream out (logo);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (gr::renderLogo (typeface), out))
        return 1;

    std::printf ("wrote %s and %s\n", source.getFullPathName().toRawUTF8(), logo.getFullPathName().toRawUTF8());
    return 0;
}
