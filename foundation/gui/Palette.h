#pragma once

#include <juce_graphics/juce_graphics.h>

// Every colour of the user interface, named once by its role (32-bit ARGB). A colour that several
// roles share is named once and the roles point at it, so changing the accent is one line.
// Kept as plain numbers: they are constant-initialised, so static colours in any file may use them.
namespace Palette
{
// The same colour with another alpha byte.
constexpr juce::uint32 withAlpha (juce::uint32 argb, juce::uint8 alpha) noexcept
{
    return (argb & 0x00FFFFFFu) | ((juce::uint32) alpha << 24);
}

// Shared by the editor and the analyzer.
constexpr juce::uint32 background = 0xFF14181Cu;
constexpr juce::uint32 accent = 0xFF198CFFu;
constexpr juce::uint32 grey = 0xFF505458u; // scales, grids, labels, input traces, buttons, knob bodies
constexpr juce::uint32 meterTrack = 0xFF282C30u;

// Surfaces of the look-and-feel.
constexpr juce::uint32 panel = 0xFF1F2327u;   // group frames, XY pads, knob outlines, the about box
constexpr juce::uint32 outline = 0xFF1C1F23u; // outlines and shadows of fields, slider backgrounds
constexpr juce::uint32 field = 0xFF1E2226u;   // text boxes, combo boxes, menus, lists, alert windows
constexpr juce::uint32 inset = meterTrack;    // group insets, menu highlight, disabled ticks
constexpr juce::uint32 scrollBarThumb = 0xFF56595Cu;
constexpr juce::uint32 alertOutline = 0xFF5C5F61u;

// Text.
constexpr juce::uint32 text = 0xFFD2D2D2u;
constexpr juce::uint32 white = 0xFFFFFFFFu; // button, toggle, tooltip and menu-highlight texts
constexpr juce::uint32 selection = 0xFF747A80u;

// Sliders, knobs and XY pads.
constexpr juce::uint32 thumb = 0xFFD8D8D8u; // slider thumbs, knob pointers and end marks
constexpr juce::uint32 sliderThumbTop = text;
constexpr juce::uint32 sliderThumbBottom = 0xFFAFAFAFu;
constexpr juce::uint32 sliderMark = meterTrack; // origin mark and thumb outline
constexpr juce::uint32 knobBodyShadow = 0x90000000u;
constexpr juce::uint32 knobPointerShadow = 0x50000000u;
constexpr juce::uint32 padFrame = 0xFF4B4F52u;
constexpr juce::uint32 handleHighlight = white;
constexpr juce::uint32 handleOutline = 0xFFD3D3D3u; // juce::Colours::lightgrey
constexpr juce::uint32 minorGrid = meterTrack;      // the EQ controls' minor grid, the spatial pad's cross

// Meters.
constexpr juce::uint32 meterClip = 0xFFFF0000u;

// The editor's shell and overlays.
constexpr juce::uint32 black = 0xFF000000u;
constexpr juce::uint32 shellBackground = black; // around the scaled content
constexpr juce::uint32 tutorialCoverBottom = withAlpha (background, 0xE6);
constexpr juce::uint32 tutorialHalo = text;
constexpr juce::uint32 tutorialLedOn = text;
constexpr juce::uint32 tutorialLedOff = meterTrack;
constexpr juce::uint32 tutorialLedOutline = text;
constexpr juce::uint32 aboutOverlay = withAlpha (background, 0x99);
constexpr juce::uint32 aboutShadow = black;

// What juce::Component::findColour gives for an id that nobody set.
constexpr juce::uint32 unset = black;
} // namespace Palette

// The colours the analyzer views and meters share with the rest of the editor.
extern const juce::Colour accentColour;
extern const juce::Colour impulseResponseColour;
extern const juce::Colour waveformInputColour;
extern const juce::Colour waveformInputFillColour;
extern const juce::Colour waveformOutputColour;
extern const juce::Colour waveformOutputFillColour;
extern const juce::Colour spectrumInputColour;
extern const juce::Colour spectrumOutputColour;
extern const juce::Colour meterColour;
