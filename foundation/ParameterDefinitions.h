#pragma once

#include "foundation/ppf/ParameterDef.h"

// The plug-in's parameter list, in the order the host sees it. The processor builds its bundle
// from createParameterDefinitions (false): 26 definitions, all but "analyzerMode" automatable.
// The impulse-response renderer uses createParameterDefinitions (true): the first 24, none
// automatable. Names, descriptions and words are translated while the list is built.
juce::Array<ppf::ParameterDefNode> createParameterDefinitions (bool forRenderer);
