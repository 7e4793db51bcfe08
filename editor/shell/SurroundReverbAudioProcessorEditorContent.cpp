/*
 * Builds and lays out the editor's surface and keeps it in step with the bypass parameter and the
 * shared settings. The constructor wires the pieces together: settings arrive as live juce::Value
 * objects, so a change made through one of them reaches the settings tree. The analyzer and the
 * controls exist before the tutorial steps, which point at their parts. Bypass changes arrive
 * through parameterChanged, which only toggles an overlay. The destructor undoes the wiring in
 * order: open menus and dialogs first, then the look-and-feel, then the parameter listener.
 */
#include "editor/shell/SurroundReverbAudioProcessorEditorContent.h"

#include "foundation/gui/Palette.h"

#include <QuentaBinaryData.h>
#include <functional>

namespace
{
const juce::Colour editorBackground (Palette::background);
const juce::Colour editorAccent (Palette::accent);

// Translates before filling in the name, so the lookup key is the text with {PluginName} still in
// it; replacing first would change the key and miss the translation.
juce::String stepText (const char* text)
{
    return juce::translate (text).replace ("{PluginName}", productName);
}

TutorialHighlight lit (std::initializer_list<juce::Component*> components, int margin)
{
    TutorialHighlight h;

    for (auto* c : components)
        h.components.emplace_back (c);

    h.margin = margin;
    return h;
}
} // namespace

// Members are built in the order the header declares them. The lambdas given to topBar reach
// aboutPopup and tutorial, which do not exist yet at that point, so topBar must not call them
// while it is being constructed. The cast to a processor reference throws std::bad_cast on another
// type, while the bypass cast gives null.
SurroundReverbAudioProcessorEditorContent::SurroundReverbAudioProcessorEditorContent (juce::AudioProcessor& p)
    : guiResources (SurroundReverbGuiResources::getSharedInstance()),
      processor (dynamic_cast<TzSurroundReverbAudioProcessor&> (p)),
      sharedSettings (TzSurroundReverbSharedSettings::getSharedInstance()),
      lookAndFeel (editorAccent),
      bypassParameter (dynamic_cast<ppf::ParameterBool*> (processor.bundle.getParameter (ParameterIDs::bypass))),
      labelMode (settingValue (sharedSettings->labelMode)),
      topBar (
          processor, sharedSettings, [this] { aboutPopup.setVisible (true); }, editorBackground, editorAccent, loadLogo(),
          [this] { tutorial.setVisible (true); }),
      controls (processor, labelMode),
      analyzer (processor),
      aboutPopup (guiResources->aboutSettings, processor.wrapperType, getHelpDocument().getFullPathName()),
      tooltipWindow (this, settingValue (sharedSettings->tooltipsEnabled)),
      showTutorialValue (settingValue (sharedSettings->showTutorial)),
      tutorial (
          buildTutorialSteps(), [this] { showTutorialValue = false; }, loadLogo(), editorAccent)
{
    if (bypassParameter != nullptr && ! listeningToBypass)
    {
        bypassParameter->addAsyncListener (this, true);
        listeningToBypass = true;
    }

    addAndMakeVisible (topBar);
    addAndMakeVisible (controls);
    addAndMakeVisible (analyzer);
    addAndMakeVisible (bypassOverlay);
    bypassOverlay.setVisible (bypassParameter != nullptr && bypassParameter->getValue());
    bypassOverlay.setAlwaysOnTop (true);
    tutorial.setAlwaysOnTop (true);

    if (static_cast<bool> (showTutorialValue.getValue()))
        tutorial.setVisible (true);

    // addChildComponent leaves the visible flag as set above, where addAndMakeVisible would show
    // the tutorial every time.
    addChildComponent (tutorial);

    aboutPopup.setAlwaysOnTop (true);
    aboutPopup.onClose = [this] { aboutPopup.setVisible (false); };
    addChildComponent (aboutPopup);

    setLookAndFeel (&lookAndFeel);
    // Sized last, so the resulting resized() call finds the children in place.
    // ScalingAudioProcessorEditor reads its content's size as the natural size right after
    // building it, so the size must be set before the constructor ends.
    setSize (900, 508);
}

SurroundReverbAudioProcessorEditorContent::~SurroundReverbAudioProcessorEditorContent()
{
    // A host may close the editor while a menu or a dialog is open: none may outlive the look-and-feel.
    // Those of other editors in the process, drawn by their own look-and-feel, stay open.
    dismissModalComponentsUsingOwnLookAndFeel();

    auto& desktop = juce::Desktop::getInstance();

    // Counts down so that a window leaving the desktop list does not make the loop skip another.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i))
            if (window != getTopLevelComponent() && &window->getLookAndFeel() == &lookAndFeel)
            {
                if (window->isCurrentlyModal (false))
                    window->exitModalState (0);

                window->setLookAndFeel (nullptr);
            }

    // The look-and-feel is a member, so no component may still refer to it when the members are
    // destroyed after this body.
    setLookAndFeel (nullptr);

    if (listeningToBypass)
        bypassParameter->removeAsyncListener (this);
}

// Menus and dialogs this editor opened are drawn by a look-and-feel of its own: every JUCE menu
// takes its widget's, and so do the preset bar's and the settings button's menus and dialogs.
void SurroundReverbAudioProcessorEditorContent::dismissModalComponentsUsingOwnLookAndFeel()
{
    juce::Array<juce::LookAndFeel*> looks { &lookAndFeel };
    // A std::function, since a plain lambda cannot call itself by name. A child without a
    // look-and-feel of its own reports its parent's, hence the duplicate check.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            looks.addIfNotAlreadyThere (&child->getLookAndFeel());
            collect (*child);
        }
    };
    collect (*this);
    // The default look-and-feel is shared by the whole process, so keeping it would also match
    // dialogs that belong to others.
    looks.removeFirstMatchingValue (&juce::LookAndFeel::getDefaultLookAndFeel());

    auto& modalManager = *juce::ModalComponentManager::getInstance();
    // Collected before any is closed, since closing changes the list being indexed; a safe pointer
    // turns null if its component is deleted along the way.
    juce::Array<juce::Component::SafePointer<juce::Component>> own;

    for (int i = 0; i < modalManager.getNumModalComponents(); ++i)
        if (auto* modal = modalManager.getModalComponent (i); modal != nullptr && looks.contains (&modal->getLookAndFeel()))
            own.add (modal);

    // As a menu dismisses itself: its owner deletes it once its modal state has ended.
    for (auto& modal : own)
    {
        if (modal == nullptr)
            continue;

        modal->setLookAndFeel (nullptr);
        modal->exitModalState (0);

        if (modal != nullptr)
            modal->setVisible (false);
    }
}

juce::File SurroundReverbAudioProcessorEditorContent::getHelpDocument()
{
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile ("Halvenmark/Quenta help.pdf");
}

ScaledImage SurroundReverbAudioProcessorEditorContent::loadLogo()
{
    return { 2.0f, juce::ImageCache::getFromMemory (QuentaBinaryData::QuentaLogo_png, QuentaBinaryData::QuentaLogo_pngSize) };
}

// The returned Value is bound to the tree property: assigning false to showTutorialValue writes
// the setting itself. The null undo manager keeps such writes out of any undo history.
juce::Value SurroundReverbAudioProcessorEditorContent::settingValue (const juce::Identifier& property) const
{
    return sharedSettings->getValueTree().getPropertyAsValue (property, nullptr);
}

// Reads parts of analyzer and controls, so both must be constructed first. The rectangles are
// fixed numbers for the 900 x 508 layout: the analyzer step's starts at y 300, below the
// analyzer's end at 232, and the controls step's ends at 50 + 150 = 200, above the controls' start
// at 232. A change in resized() means checking them again.
std::vector<TutorialStep> SurroundReverbAudioProcessorEditorContent::buildTutorialSteps()
{
    const juce::Rectangle<int> centre (250, 200, 400, 150);

    return {
        { stepText ("{PluginName} is an algorithmic reverb that can produce a wide range of acoustic spaces. It pays special attention to the placement of the sound sources in three dimensional space."),
          {},
          centre },
        { stepText ("{PluginName} can handle various channel setups ranging from one to nine audio channels and respects the defined spatial positioning. Algorithmic reflection patterns are adjusted accordingly.\n\nThe channel setup is communicated from the plugin host. You can see which one is being used in the layout for the input and output peak meters."),
          { lit ({ &analyzer.getInputMeter() }, 5), lit ({ &analyzer.getOutputMeter() }, 5) },
          centre },
        { stepText ("The top part of the plugin window displays the analyzers and meters for detailed information."),
          { lit ({ &analyzer }, 0) },
          { 250, 300, 400, 150 } },
        { stepText ("The bottom part of the plugin window displays the controls for shaping the sound of the reverberation."),
          { lit ({ &controls }, 0) },
          { 250, 50, 400, 150 } },
        { stepText ("The controls in the \"Room\" section allow you to change how the acoustic space reflects and absorbs sounds. \n\n Try adjusting the decay time and the damping filters and observe the changes in the impulse response in the analyzer display above. Be aware that the display may take a moment to update."),
          { lit ({ &analyzer.getAnalyzer() }, 0), lit ({ &controls.mainRoomGroup }, 0) },
          { 450, 300, 400, 150 } },
        { stepText ("The controls in the \"Color\" section allow you to change the quality of the reflections by introducing diffusion and modulation. \n\n Try using the \"Reflections\" slider to blend early and late reflections."),
          { lit ({ &controls.colourGroup }, 0) },
          { 250, 50, 400, 150 } },
        { stepText ("The controls in the \"Output\" section allow you to change how the finished reverberation is processed and mixed.\n\n Here you can apply an additional EQ, shift the spatial balance using dedicated controls or modify the resulting wet audio level. \n\n The mix proportion between the dry and wet audio signals can be locked using the corresponding button."),
          { lit ({ &controls.outputGroup }, 0) },
          { 50, 275, 400, 200 } },
        { stepText ("{PluginName} comes with a large number of presets that cover spaces from small rooms to enormous halls. Try our presets using the preset bar at the top of the plugin window."),
          {},
          centre },
        { stepText ("Have fun working with {PluginName}! \n\n To revisit this tutorial later, click on the \"Show interactive tutorial\" button in the settings menu."),
          {},
          centre },
    };
}

void SurroundReverbAudioProcessorEditorContent::paint (juce::Graphics& g)
{
    g.fillAll (editorBackground);
}

// At 900 x 508 the bar takes 48 and leaves 460; the controls get 60 percent of that, 276, from y
// 232 down, and the analyzer the 184 between.
void SurroundReverbAudioProcessorEditorContent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int t = std::min (h, 48);
    topBar.setBounds (0, 0, w, t);

    const int r = h - t;
    // Rounded down, with the analyzer taking the rest, so the two bands fill the height without a
    // gap: 461 gives 276 and 185.
    const int c = std::min (r, (int) ((float) r * 0.6f));
    controls.setBounds (0, t + r - c, w, c);
    analyzer.setBounds (0, t, w, r - c);

    const int b = topBar.getBottom();
    bypassOverlay.setBounds (0, b, w, std::max (0, h - b));
    tutorial.setBounds (0, 0, w, h);
    aboutPopup.setBounds (0, 0, w, h);
}

void SurroundReverbAudioProcessorEditorContent::parameterChanged (juce::StringRef, bool value)
{
    bypassOverlay.setVisible (value);
}
