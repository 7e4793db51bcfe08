/*
 * Checks the on/off parameter through its typed setter, the host's float value, normalised values,
 * text and the value view. A fixture creates one parameter in a map and, for the automatable mode,
 * registers its host counterpart with a processor that counts host changes. Tests of behaviour
 * common to both modes run once per mode, while the host test uses the automatable mode alone.
 */
#include "PpfTestSupport.h"

#include <gtest/gtest.h>

using namespace ppftest;
using ppf::ParameterMode;

namespace
{
// The map owns the parameter and the raw pointer borrows it. The map is declared after the
// processor, so it is destroyed first.
struct BoolFixture
{
    explicit BoolFixture (ParameterMode mode, bool def = false)
    {
        boolDef ("density", def, mode).createParameter (table, processor.sink());
        parameter = dynamic_cast<ppf::ParameterBool*> (table.begin()->second.get());
    }

    TestProcessor processor;
    ppf::ParameterMap table;
    ppf::ParameterBool* parameter = nullptr;
};

class BoolVariants : public ::testing::TestWithParam<ParameterMode>
{};
} // namespace

TEST (ParameterBool, AutomatableFollowsTheHostValue)
{
    BoolFixture f (ParameterMode::automatable, false);
    auto& host = f.processor.hostParameter (0);
    EXPECT_TRUE (host.isBoolean());

    BoolRecorder sync;
    f.parameter->addListener (&sync, true);

    // The parameter is already false and the host agrees, so no host notification may go out.
    f.parameter->setValue (false);
    EXPECT_EQ (f.processor.hostValueChanges.load(), 0);

    // Both values lie on the true side of 0.5, so only the first is a change and listeners hear
    // one event.
    host.setValueNotifyingHost (0.7f);
    host.setValueNotifyingHost (0.9f);
    EXPECT_EQ (sync.values(), std::vector<double> ({ 1.0 }));
    EXPECT_TRUE (f.parameter->getValue());

    // 0.2 gives false and 0.5 gives true: the threshold itself counts as on.
    host.setValueNotifyingHost (0.2f);
    host.setValueNotifyingHost (0.5f);
    EXPECT_EQ (sync.values(), std::vector<double> ({ 1.0, 0.0, 1.0 }));

    // Already true, but the host holds 0.5: the host parameter is set to exactly 1 (a restore
    // must leave the host reading what was restored); listeners hear nothing.
    const int hostChanges = f.processor.hostValueChanges.load();
    f.parameter->setValue (true);
    EXPECT_EQ (host.getValue(), 1.0f);
    EXPECT_EQ (f.processor.hostValueChanges.load(), hostChanges + 1);
    EXPECT_EQ (sync.values(), std::vector<double> ({ 1.0, 0.0, 1.0 }));

    // Already true and the host holds 1: no host call.
    f.parameter->setValue (true);
    EXPECT_EQ (f.processor.hostValueChanges.load(), hostChanges + 1);

    f.parameter->setValue (false);
    EXPECT_EQ (host.getValue(), 0.0f);
    EXPECT_FALSE (f.parameter->getValue());

    EXPECT_EQ (host.getText (1.0f, 0), "On");
    // Text is matched without regard to case or surrounding blanks.
    EXPECT_EQ (host.getValueForText (" on "), 1.0f);

    f.parameter->removeListener (&sync);
}

TEST_P (BoolVariants, NormalisedAndTextOperations)
{
    BoolFixture f (GetParam(), true);
    EXPECT_EQ (f.parameter->getNormalisedDefaultValue(), 1.0f);
    EXPECT_EQ (f.parameter->getCurrentValueAsText (2), "On");
    EXPECT_EQ (f.parameter->getTextForNormalisedValue (0.49f, 0), "Off");
    EXPECT_EQ (f.parameter->getNormalisedValueForText ("ON"), 1.0f);
    EXPECT_EQ (f.parameter->getNormalisedValueForText ("yes"), 0.0f);

    f.parameter->setNormalisedValue (0.5f);
    EXPECT_TRUE (f.parameter->getValue());
    // NaN reads as false here even though the default is true, so it is not a reset; the next call
    // does that.
    f.parameter->setNormalisedValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE (f.parameter->getValue());
    f.parameter->resetToDefault();
    EXPECT_TRUE (f.parameter->getValue());
    EXPECT_EQ (f.parameter->getNormalisableRange().interval, 1.0f);
}

TEST_P (BoolVariants, ValueViewTakesIntsAndDoubles)
{
    BoolFixture f (GetParam(), false);
    auto view = f.parameter->getAsValue();

    view = true; // a bool var is ignored
    EXPECT_FALSE (f.parameter->getValue());
    // Here 0.5 does not switch the parameter on, unlike setNormalisedValue, where 0.5 does. The
    // two conversions must stay separate.
    view = 0.5;
    EXPECT_FALSE (f.parameter->getValue());
    // Writes that leave the value as it was must not open a gesture.
    EXPECT_FALSE (f.parameter->isChangeGestureActive());

    view = 2;
    EXPECT_TRUE (f.parameter->getValue());
    EXPECT_TRUE ((bool) view.getValue());
    view = (juce::int64) 0;
    EXPECT_FALSE (f.parameter->getValue());
}

INSTANTIATE_TEST_SUITE_P (Variants, BoolVariants, ::testing::Values (ParameterMode::nonAutomatable, ParameterMode::automatable));
