/*
 * Declares the editor content and fixes, through the order of its data members, how it is built
 * and torn down. Resources and settings come before the components and so outlast them, the
 * look-and-feel precedes what is drawn with it, and the tutorial follows the panels its steps
 * point at. Bypass changes come in through the privately inherited listener, while the accessors
 * hand out references that are valid only as long as this object lives.
 */
#pragma once

#include "editor/overlays/BypassOverlay.h"
#include "editor/overlays/InteractiveTutorialOverlay.h"
#include "editor/overlays/QvAboutPopup.h"
#include "editor/panels/ReverbControlsComponent.h"
#include "editor/resources/SurroundReverbGuiResources.h"
#include "editor/panels/TopBar.h"
#include "editor/overlays/ValueDrivenToolTipWindow.h"
#include "foundation/gui/SurroundReverbLookAndFeel.h"
#include "processor/PluginProcessor.h"
#include "processor/TzSurroundReverbSharedSettings.h"
#include "visualisation/AnalyzerComponent.h"

#include <memory>

// The 900 x 508 editor content: top bar, analyzer band, controls, and the about box, tooltip
// window and bypass and tutorial overlays over them.
class SurroundReverbAudioProcessorEditorContent : public juce::Component,
                                                  private ppf::ParameterBool::Listener
{
public:
    explicit SurroundReverbAudioProcessorEditorContent (juce::AudioProcessor& processor);
    ~SurroundReverbAudioProcessorEditorContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The help document's place: common application data / "Halvenmark/Quenta help.pdf".
    static juce::File getHelpDocument();

    TopBar<TzSurroundReverbAudioProcessor>& getTopBar() noexcept { return topBar; }
    ReverbControlsComponent& getControls() noexcept { return controls; }
    AnalyzerComponent& getAnalyzer() noexcept { return analyzer; }
    QvAboutPopup& getAboutPopup() noexcept { return aboutPopup; }
    ValueDrivenToolTipWindow& getTooltipWindow() noexcept { return tooltipWindow; }
    BypassOverlay& getBypassOverlay() noexcept { return bypassOverlay; }
    InteractiveTutorialOverlay& getTutorial() noexcept { return tutorial; }
    const std::shared_ptr<const SurroundReverbGuiResources>& getGuiResources() const noexcept { return guiResources; }
    const std::shared_ptr<TzSurroundReverbSharedSettings>& getSharedSettings() const noexcept { return sharedSettings; }

private:
    void parameterChanged (juce::StringRef paramID, bool value) override;
    juce::Value settingValue (const juce::Identifier& property) const;
    std::vector<TutorialStep> buildTutorialSteps();
    static ScaledImage loadLogo();
    // Must run while the child components still exist, as it reads their look-and-feels.
    void dismissModalComponentsUsingOwnLookAndFeel();

    std::shared_ptr<const SurroundReverbGuiResources> guiResources;
    // Not owned: the processor must outlive the editor content.
    TzSurroundReverbAudioProcessor& processor;
    std::shared_ptr<TzSurroundReverbSharedSettings> sharedSettings;
    SurroundReverbLookAndFeel lookAndFeel;
    // Null when the bundle has no boolean bypass parameter; not owned.
    ppf::ParameterBool* bypassParameter;
    // Handed to controls, so declared before it.
    juce::Value labelMode;
    TopBar<TzSurroundReverbAudioProcessor> topBar;
    ReverbControlsComponent controls;
    AnalyzerComponent analyzer;
    QvAboutPopup aboutPopup;
    ValueDrivenToolTipWindow tooltipWindow;
    BypassOverlay bypassOverlay;
    // Bound to the shared setting; set to false by the tutorial's callback.
    juce::Value showTutorialValue;
    InteractiveTutorialOverlay tutorial;
    // True only once the listener was added, so the destructor removes just what was registered
    // and need not test the pointer.
    bool listeningToBypass = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurroundReverbAudioProcessorEditorContent)
};
