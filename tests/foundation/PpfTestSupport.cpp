/*
 * Builds the ordered list of parameter definitions that tests hand to a ppf::Bundle in place of
 * the plug-in's own. A local helper turns an ID, a range and a default into a finished float
 * definition; the shared part of the list is appended in one go and then extended when the caller
 * is not the renderer. The forRenderer flag thus decides two things: the mode of the shared
 * parameters and whether the last two exist. No state is kept between calls.
 */
#include "PpfTestSupport.h"

#include "foundation/Constants.h"

namespace ppftest
{
juce::Array<ppf::ParameterDefNode> pluginLikeDefinitions (bool forRenderer)
{
    using ppf::ParameterFloatDef;
    using RT = ParameterFloatDef::RangeType;

    // Reaches the 24 shared definitions only; the analyzer mode and bypass further down set their
    // own.
    const auto mode = forRenderer ? ppf::ParameterMode::nonAutomatable : ppf::ParameterMode::automatable;

    // The ID doubles as the display name, and the range type stays linear unless a call names
    // another.
    const auto f = [mode] (const juce::String& id, float s, float e, float d, RT type = RT::linear) {
        return ParameterFloatDef (id, id).withRange (s, e).withDefaultValue (d).withRangeType (type).withMode (mode).finalize();
    };

    juce::Array<ppf::ParameterDefNode> list;

    // Entries keep this order, so inserting one shifts the position of those after it. The log10
    // and log2 ranges all start above zero because a logarithm has no value there; ranges that
    // touch or cross zero, such as -24 to 24 for the wet level, stay linear.
    ppf::appendParameterDefs (list,
                              f (ParameterIDs::size, 0.0f, 1.0f, 0.7f),
                              f (ParameterIDs::decay, 0.1f, 30.0f, 4.0f, RT::log10),
                              f (ParameterIDs::lowFreqDecay, 0.25f, 4.0f, 1.0f, RT::log10),
                              f (ParameterIDs::lowFreqDecayCrossoverFreq, 50.0f, 500.0f, 100.0f, RT::log10),
                              f (ParameterIDs::diffusion, 0.0f, 1.0f, 0.5f),
                              ppf::ParameterBoolDef (ParameterIDs::density, "Density").withDefaultValue (true).withMode (mode).finalize(),
                              f (ParameterIDs::earlyLateMix, 0.0f, 1.0f, 0.5f),
                              f (ParameterIDs::movementAmt, 0.0f, 1.0f, 0.25f),
                              f (ParameterIDs::movementSpeedInHz, 0.1f, 5.0f, 1.0f, RT::log2),
                              f (ParameterIDs::lowDampFreqInHz, 20.0f, 5000.0f, 30.0f, RT::log10),
                              f (ParameterIDs::highDampFreqInHz, 100.0f, 22000.0f, 3000.0f, RT::log10),
                              f (ParameterIDs::bellDampFreqInHz, 100.0f, 22000.0f, 1000.0f, RT::log10),
                              f (ParameterIDs::bellDampGainInDecibels, -6.0f, 0.0f, 0.0f),
                              f (ParameterIDs::bellDampQ, 0.1f, 10.0f, 0.7f, RT::log10),
                              f (ParameterIDs::lowEQGainInDecibels, -12.0f, 12.0f, -4.0f),
                              f (ParameterIDs::lowEQFreqInHz, 20.0f, 5000.0f, 100.0f, RT::log10),
                              f (ParameterIDs::highEQGainInDecibels, -12.0f, 12.0f, -4.0f),
                              f (ParameterIDs::highEQFreqInHz, 100.0f, 22000.0f, 1000.0f, RT::log10),
                              f (ParameterIDs::lowCutFreqInHz, 10.0f, 400.0f, 20.0f, RT::log10),
                              f (ParameterIDs::spatialBalanceFrontBack, -1.0f, 1.0f, 0.0f),
                              f (ParameterIDs::spatialBalanceLeftRight, -1.0f, 1.0f, 0.0f),
                              f (ParameterIDs::spatialBalanceUpDown, -1.0f, 1.0f, 0.0f),
                              f (ParameterIDs::wetLevel, -24.0f, 24.0f, 0.0f),
                              ParameterFloatDef (ParameterIDs::mix, "Mix")
                                  .withRange (0.0f, 1.0f)
                                  .withDefaultValue (1.0f)
                                  .withLockedByDefault()
                                  .withMode (mode)
                                  .finalize());

    // The renderer list ends at 24 entries; the other one gets two more, which makes 26.
    if (! forRenderer)
    {
        ppf::appendParameterDefs (list, analyzerModeDef());
        ppf::appendParameterDefs (list,
                                  ppf::ParameterBoolDef (ParameterIDs::bypass, "Bypass")
                                      .withDefaultValue (false)
                                      .withLockedByDefault()
                                      .withMode (ppf::ParameterMode::automatable)
                                      .finalize());
    }

    return list;
}
} // namespace ppftest
