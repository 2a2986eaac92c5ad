#pragma once

#include <cstdint>
#include <span>

namespace lexorin::core {

// A rectangle in screen pixels: its left and top edges and its size.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// Where a window restored from its remembered bounds is placed, given the screens' areas.
//
// Bounds that share at least one pixel with some screen are kept exactly as stored, so that a
// window the user left partly off the edge comes back there. Bounds that lie wholly off every
// screen (a monitor that was unplugged, a record from another desk) would leave the window
// where the user cannot reach it: the window keeps its size and moves onto the nearest screen,
// by the least distance that brings it wholly inside; a window larger than that screen is put
// at its left or top edge. A width or height larger than the whole desk (the rectangle around
// all screens), which only a damaged record holds, is first cut to the desk's: such a window
// could be neither seen nor drawn. With no screen known the bounds are kept.
ScreenRect placeOnScreens(ScreenRect window, std::span<const ScreenRect> screens);

} // namespace lexorin::core
