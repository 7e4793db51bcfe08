/*
 * Draws icons as vector paths, turns them into C++ source text made of byte arrays, and renders a
 * line of text as a logo image. Small helpers supply the shapes: polygons, outlines of stroked
 * lines, reversed circles for holes and mirror images for the opposite arrows. makeIcons pairs
 * each path with a name, and makeIconSource serialises the paths through toPathData and uses the
 * names for its arrays and constants. renderLogo works apart from the icons.
 */
#include "GuiResourceGenerator.h"

namespace quenta::gui_resources
{
namespace
{
using P = juce::Point<float>;

// A closed polygon; the last edge is an explicit line back to the first vertex.
juce::Path polygon (std::initializer_list<P> vertices)
{
    juce::Path p;
    // The first vertex is read unconditionally, so the list must not be empty.
    auto it = vertices.begin();
    p.startNewSubPath (*it);
    for (++it; it != vertices.end(); ++it)
        p.lineTo (*it);
    p.lineTo (*vertices.begin());
    p.closeSubPath();
    return p;
}

// A circle traced against the direction of Path::addEllipse, so it cuts a hole under either winding rule.
void addHole (juce::Path& p, float cx, float cy, float r)
{
    constexpr int steps = 24;
    for (int i = 0; i < steps; ++i)
    {
        // Angles start at the top, and the minus sign makes them run anticlockwise: the second
        // point is at -15 degrees, left of the top. With 24 sides the outline stays within one
        // percent of the radius of a true circle.
        const auto a = -juce::MathConstants<float>::twoPi * (float) i / (float) steps;
        const P v { cx + r * std::sin (a), cy - r * std::cos (a) };
        if (i == 0)
            p.startNewSubPath (v);
        else
            p.lineTo (v);
    }
    p.closeSubPath();
}

juce::Path stroked (const juce::Path& centreLine, float width, juce::PathStrokeType::JointStyle joint,
                    juce::PathStrokeType::EndCapStyle ends)
{
    // The result is the outline of the stroke, a shape to be filled, so the line width is fixed in
    // the icon data.
    juce::Path out;
    juce::PathStrokeType (width, joint, ends).createStrokedPath (out, centreLine);
    return out;
}

juce::Path chevron (P from, P tip, P to, float width)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (tip);
    line.lineTo (to);
    return stroked (line, width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// axisSum is twice the x of the mirror axis, which is also the left plus the right edge when a
// shape is to keep its place: 22.96 swaps 9.5 and 13.46. The scale comes first and the shift
// second; the other way round the shift would be negated too.
juce::Path mirroredX (juce::Path p, float axisSum)
{
    // x -> axisSum - x
    p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (axisSum, 0.0f));
    return p;
}

juce::Path presetMenu()
{
    juce::Path p;
    // Three bars of height 2 with their tops 4 apart; a corner radius of half the height makes the
    // ends round.
    for (const float y : { 6.5f, 10.5f, 14.5f })
        p.addRoundedRectangle (6.5f, y, 10.0f, 2.0f, 1.0f);
    return p;
}

juce::Path presetNext()
{
    return chevron ({ 9.5f, 8.75f }, { 13.46f, 12.0f }, { 9.5f, 15.22f }, 1.5f);
}

juce::Path tutorialNext()
{
    return chevron ({ 6.75f, 5.25f }, { 10.5f, 8.5f }, { 6.75f, 11.75f }, 1.2f);
}

juce::Path bypass()
{
    // A ring from radius 6 to 8 around (13, 13), open at the top, and a bar standing in the opening.
    const auto gap = juce::degreesToRadians (38.0f);
    juce::Path arc;
    // Angles run clockwise from the top, so the arc goes from 38 to 322 degrees and leaves 76
    // degrees open.
    arc.addCentredArc (13.0f, 13.0f, 7.0f, 7.0f, 0.0f, gap, juce::MathConstants<float>::twoPi - gap, true);
    // Butt ends stop at the arc's end points; round ones would reach into the opening where the
    // bar stands.
    auto p = stroked (arc, 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    p.addRoundedRectangle (12.0f, 5.0f, 2.0f, 7.0f, 1.0f);
    return p;
}

juce::Path settingsGear()
{
    // Eight trapezoid teeth on a wheel in a 280-unit box, with a round hole.
    constexpr float c = 140.0f, tipRadius = 136.0f, rootRadius = 104.0f;
    // Polar to icon coordinates, with degrees clockwise from the top. y points down, hence the
    // minus on the cosine.
    const auto at = [] (float radius, float degrees) {
        const auto a = juce::degreesToRadians (degrees);
        return P { c + radius * std::sin (a), c - radius * std::cos (a) };
    };

    juce::Path p;
    for (int tooth = 0; tooth < 8; ++tooth)
    {
        // Teeth are 45 degrees apart. Each rises from 14 degrees before its centre to the narrower
        // tip at 9 degrees either side, and is back at the root 14 degrees after.
        const auto centre = 45.0f * (float) tooth;
        const auto rootStart = at (rootRadius, centre - 14.0f);
        if (tooth == 0)
            p.startNewSubPath (rootStart);
        else
            p.lineTo (rootStart);
        p.lineTo (at (tipRadius, centre - 9.0f));
        p.lineTo (at (tipRadius, centre + 9.0f));
        p.lineTo (at (rootRadius, centre + 14.0f));
        // Points at 18, 22, 26 and 30 degrees round off the valley; the next tooth starts at 45 -
        // 14 = 31.
        for (float d = centre + 18.0f; d < centre + 31.0f; d += 4.0f)
            p.lineTo (at (rootRadius, d));
    }
    p.closeSubPath();
    // The teeth were traced clockwise, so the reversed circle is cut out of the wheel.
    addHole (p, c, c, 44.0f);
    return p;
}

// A padlock: shackle (a stroked arch), body and keyhole. The open lock lifts the shackle so that its
// right leg stands free.
juce::Path lock (float left, float bodyTop, bool locked)
{
    // The body is 10 wide, so left + 5 is its middle, with the shackle's legs 2.75 to either side.
    const float cx = left + 5.0f, radius = 2.75f, legLeft = cx - radius, legRight = cx + radius;
    const float archCentreY = locked ? bodyTop - 2.0f : bodyTop - 2.0f;
    juce::Path arch;
    arch.startNewSubPath (legLeft, bodyTop);
    arch.lineTo (legLeft, archCentreY);
    // A half turn over the top from the left leg to the right one. It continues the current
    // subpath, so legs and arch are stroked as one line.
    arch.addCentredArc (cx, archCentreY, radius, radius, 0.0f, -juce::MathConstants<float>::halfPi,
                        juce::MathConstants<float>::halfPi, false);
    arch.lineTo (legRight, locked ? bodyTop : archCentreY + 0.6f);
    auto p = stroked (arch, 1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    p.addRoundedRectangle (left, bodyTop, 10.0f, 6.5f, 1.0f);
    addHole (p, cx, bodyTop + 3.0f, 1.1f);
    return p;
}

juce::Path handleLeftArrow()
{
    return polygon ({ { 11.1f, 4.8f }, { 5.0f, 8.5f }, { 11.1f, 12.2f } }).createPathWithRoundedCorners (1.0f);
}
} // namespace

std::vector<NamedIcon> makeIcons()
{
    // The first four are given vertex by vertex.
    return {
        { "tickIconData", polygon ({ { 12.7f, 14.2f }, { 16.9f, 10.0f }, { 15.5f, 8.6f }, { 11.3f, 12.8f }, { 9.2f, 10.7f }, { 7.8f, 12.1f }, { 9.9f, 14.2f }, { 11.3f, 15.6f } }) },
        { "comboBoxArrowIconData",
          polygon ({ { 12.729f, 14.203f }, { 15.925f, 11.008f }, { 14.523f, 9.605f }, { 11.327f, 12.802f }, { 8.131f, 9.605f }, { 6.729f, 11.008f }, { 9.925f, 14.203f }, { 11.327f, 15.605f } }) },
        { "menuScrollUpIconData", polygon ({ { 9.65f, 8.35f }, { 6.0f, 4.71f }, { 2.35f, 8.35f }, { 1.65f, 7.65f }, { 6.0f, 3.29f }, { 10.35f, 7.65f } }) },
        { "menuScrollDownIconData", polygon ({ { 2.35f, 3.65f }, { 6.0f, 7.29f }, { 9.65f, 3.65f }, { 10.35f, 4.35f }, { 6.0f, 8.71f }, { 1.65f, 4.35f } }) },
        { "handleLeftArrowIconData", handleLeftArrow() },
        { "handleRightArrowIconData", mirroredX (handleLeftArrow(), 17.1f) },
        { "presetMenuIconData", presetMenu() },
        { "presetPreviousIconData", mirroredX (presetNext(), 22.96f) },
        { "presetNextIconData", presetNext() },
        { "lockedIconData", lock (6.0f, 10.4f, true) },
        { "unlockedIconData", lock (5.0f, 9.4f, false) },
        { "bypassIconData", bypass() },
        { "settingsIconData", settingsGear() },
        { "tutorialPreviousIconData", mirroredX (tutorialNext(), 17.0f) },
        { "tutorialNextIconData", tutorialNext() },
    };
}

// The binary form that Path::loadPathFromData reads back, with two zero bytes appended.
juce::MemoryBlock toPathData (const juce::Path& path)
{
    juce::MemoryOutputStream out;
    path.writePathToStream (out);
    out.writeByte (0);
    out.writeByte (0);
    return out.getMemoryBlock();
}

// The names become C++ identifiers, so each has to be a valid one and occur once. The arrays come
// first because the constants below take their address and size.
juce::String makeIconSource (const std::vector<NamedIcon>& icons)
{
    juce::String s;
    s << "// Generated by tools/gui-resources from its icon drawings: edit those and regenerate\n"
         "// (target quenta_regenerate_gui_resources). JUCE path data, two zero bytes after the end marker.\n"
         "#include \"foundation/gui/IconData.h\"\n\n"
         "namespace\n{\n";
    for (const auto& icon : icons)
    {
        const auto data = toPathData (icon.path);
        // Read as unsigned, so a byte above 127 stays positive in the int and prints as two hex
        // digits instead of eight.
        const auto* bytes = static_cast<const unsigned char*> (data.getData());
        s << "const unsigned char " << icon.name << "Bytes[] = {";
        // Sixteen bytes to a line, each padded to two digits: 10 becomes 0x0a. The comma after the
        // last one is allowed in an initialiser.
        for (size_t i = 0; i < data.getSize(); ++i)
            s << (i % 16 == 0 ? "\n    " : " ") << "0x" << juce::String::toHexString ((int) bytes[i]).paddedLeft ('0', 2) << ",";
        s << "\n};\n";
    }
    s << "} // namespace\n\n";
    for (const auto& icon : icons)
        s << "const IconData " << icon.name << " { " << icon.name << "Bytes, (int) sizeof (" << icon.name << "Bytes) };\n";
    return s;
}

juce::Image renderLogo (juce::Typeface::Ptr typeface)
{
    const juce::String text ("HALVENMARK");
    juce::Image image (juce::Image::ARGB, logoWidth, logoHeight, true);
    juce::Graphics g (image);

    juce::Font font (typeface);
    font.setExtraKerningFactor (0.08f);
    // The fit below assumes the text is measured at this height.
    font.setHeight (40.0f);
    const auto margin = 6.0f;
    // Text width grows in proportion to the height, the extra kerning included, so one measurement
    // is enough: text 1.25 times too wide at 40 gets a height of 32. The limit below keeps short
    // text from growing past 40.
    const auto fitted = 40.0f * ((float) logoWidth - 2.0f * margin) / font.getStringWidthFloat (text);
    font.setHeight (juce::jmin (40.0f, fitted));

    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, image.getBounds().toFloat(), juce::Justification::centred, false);

    // Blending and premultiplied rounding leave edge pixels a shade off white: keep only the coverage,
    // as premultiplied white (every channel equal to alpha), which the PNG writer turns into 255 exactly.
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < logoHeight; ++y)
        for (int x = 0; x < logoWidth; ++x)
        {
            // The cast relies on the ARGB format the image was created with.
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y));
            const auto a = p->getAlpha();
            // setARGB stores the components as given, so coverage 128 becomes 128 in all four,
            // which is white at about half opacity.
            p->setARGB (a, a, a, a);
        }
    return image;
}
} // namespace quenta::gui_resources
