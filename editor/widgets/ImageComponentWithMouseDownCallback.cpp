/*
 * Passes a mouse press on to a replaceable callback, skipping an emptied one.
 */
#include "editor/widgets/ImageComponentWithMouseDownCallback.h"

void ImageComponentWithMouseDownCallback::mouseDown (const juce::MouseEvent&)
{
    if (onMouseDown)
        onMouseDown();
}
