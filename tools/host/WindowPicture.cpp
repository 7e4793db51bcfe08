/*
 * Copies what a window shows on the screen into a juce::Image, with one implementation of
 * readBackWindow chosen per platform at compile time. Failures return a null image and put the
 * reason in `error`, which is left untouched on success. The X11 variant reads the window itself
 * from the server, while the Windows variant copies the window's area of the screen, so anything
 * lying over it is in the picture too.
 */
#include "tools/host/WindowPicture.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#elif JUCE_WINDOWS
#include <windows.h>
#endif

namespace quenta::host
{
#if JUCE_LINUX || JUCE_BSD
juce::Image readBackWindow (juce::Component& window, juce::String& error)
{
    const auto handle = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
    if (handle == 0)
    {
        error = "the window has no X window";
        return {};
    }

    // A connection of our own: JUCE's is not public, and the window is the server's, not a
    // connection's.
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        error = "no X display";
        return {};
    }

    XWindowAttributes attributes {};
    XImage* ximage = nullptr;
    // The map state is checked first because XGetImage on a window that is not viewable is an X
    // protocol error, not just a null result.
    if (XGetWindowAttributes (display, handle, &attributes) != 0 && attributes.map_state == IsViewable)
        ximage = XGetImage (display, handle, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);

    juce::Image picture;
    if (ximage == nullptr)
    {
        error = "the window is not viewable or could not be read back";
    }
    else
    {
        picture = juce::Image (juce::Image::ARGB, attributes.width, attributes.height, false);
        juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const auto p = XGetPixel (ximage, x, y);
                // Expects 8 bits per channel with red at bit 16, green at bit 8 and blue at bit 0:
                // 0x336699 gives red 0x33, green 0x66 and blue 0x99. The three-part Colour is
                // opaque.
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & ximage->red_mask) >> 16), (juce::uint8) ((p & ximage->green_mask) >> 8), (juce::uint8) (p & ximage->blue_mask)));
            }
        XDestroyImage (ximage);
    }

    XCloseDisplay (display);
    return picture;
}
#elif JUCE_WINDOWS
juce::Image readBackWindow (juce::Component& window, juce::String& error)
{
    auto* hwnd = (HWND) window.getWindowHandle();
    RECT client {};
    if (hwnd == nullptr || GetClientRect (hwnd, &client) == 0)
    {
        error = "the window has no client area";
        return {};
    }

    POINT origin { 0, 0 };
    // Turns the client area's corner into screen coordinates, which BitBlt needs because its
    // source is the whole screen.
    ClientToScreen (hwnd, &origin);
    const int width = client.right - client.left, height = client.bottom - client.top;

    // From the screen, where the plug-in's child window is composed into ours.
    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so row 0 is the top one. With 32 bits per pixel
    // the rows have no padding, which is why y * width + x finds a pixel below.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

    juce::Image picture;
    if (bitmap == nullptr || bits == nullptr)
    {
        error = "no bitmap for the read-back";
    }
    else
    {
        auto* previous = SelectObject (memory, bitmap);
        if (BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT) == 0)
        {
            error = "the screen could not be read back";
        }
        else
        {
            // GDI may still be holding the copy in its batch; it has to be finished before the
            // bits are read directly.
            GdiFlush();
            picture = juce::Image (juce::Image::ARGB, width, height, false);
            juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
            const auto* source = static_cast<const juce::uint32*> (bits);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels.setPixelColour (x, y, juce::Colour (0xFF000000u | (source[y * width + x] & 0x00FFFFFFu)));
        }
        // A bitmap cannot be deleted while it is selected into a device context, so the previous
        // one goes back first.
        SelectObject (memory, previous);
    }

    if (bitmap != nullptr)
        DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return picture;
}
#else
juce::Image readBackWindow (juce::Component&, juce::String& error)
{
    error = "no read-back on this platform";
    return {};
}
#endif
} // namespace quenta::host
