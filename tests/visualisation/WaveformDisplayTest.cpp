#include "VisualisationTestSupport.h"
