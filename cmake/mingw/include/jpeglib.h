// JUCE includes jpeglib.h inside its own namespace and then names that namespace's `boolean`.
// Under MinGW, <rpcndr.h> already declares ::boolean, so libjpeg leaves its own typedef out:
// make the global one visible where JUCE looks for it.
#include_next <jpeglib.h>
#if defined(__RPCNDR_H__)
using ::boolean;
#endif
