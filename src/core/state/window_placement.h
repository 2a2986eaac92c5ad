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

// A width and a height in screen pixels (a window's minimum size, for one).
struct ScreenSize {
    int width = 0;
    int height = 0;

    bool operator==(const ScreenSize&) const = default;
};

// Where a window with no remembered bounds first opens, given its design bounds, its minimum
// size and the available area of its screen (the screen less the desktop's panels).
//
// Design bounds that lie inside the area are kept exactly. A design width or height larger than
// the area's is cut to it, though never below the window's minimum, and the window is moved the
// least that brings it inside the area: at a high scale factor the design size can exceed a
// small screen, and a window opened partly off it would leave its title bar's buttons out of
// reach. A window that cannot fit (its minimum exceeds the area) starts at the area's left or
// top edge, where its title bar is seen. An empty area leaves the bounds as they are.
ScreenRect fitIntoArea(ScreenRect design, ScreenSize minimum, ScreenRect area);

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
