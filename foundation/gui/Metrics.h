#pragma once

// The knobs' sizes, named once (unscaled pixels of the editor's content).
namespace Metrics
{
// The caption field below a knob.
constexpr int knobCaptionWidth = 55;
constexpr int knobCaptionHeight = 24;

// A knob look is built with its knob's size and draws the knob this much smaller, centred.
constexpr int knobDiameter (int size) noexcept { return size - 4; }

// A knob's cell: the knob's square, size across, with its caption field below it.
struct KnobSize
{
    int size;

    constexpr int diameter() const noexcept { return knobDiameter (size); }
    constexpr int cellWidth() const noexcept { return size; }
    constexpr int cellHeight() const noexcept { return size + knobCaptionHeight; }
};

constexpr KnobSize largeKnob { 80 };
constexpr KnobSize mediumKnob { 55 };
constexpr KnobSize smallKnob { 50 };
} // namespace Metrics
