#include "core/state/window_placement.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace lexorin::core {

namespace {

// Edges as 64-bit numbers, so that bounds read from a file near the limits of int cannot
// overflow when added.
struct Edges {
    std::int64_t left, top, right, bottom;
};

Edges edgesOf(const ScreenRect& r) {
    const std::int64_t width = std::max(r.width, 0);
    const std::int64_t height = std::max(r.height, 0);
    return {r.left, r.top, r.left + width, r.top + height};
}

// Whether the two share a pixel. An empty window shares none, but still counts as on a screen
// when its corner lies inside one.
bool overlaps(const Edges& window, const Edges& screen) {
    if (window.left == window.right || window.top == window.bottom)
        return window.left >= screen.left && window.left < screen.right &&
               window.top >= screen.top && window.top < screen.bottom;
    return window.left < screen.right && screen.left < window.right && window.top < screen.bottom &&
           screen.top < window.bottom;
}

// The gap between two ranges on one axis; 0 when they touch or overlap.
std::int64_t gap(std::int64_t begin1, std::int64_t end1, std::int64_t begin2, std::int64_t end2) {
    if (end1 <= begin2)
        return begin2 - end1;
    if (end2 <= begin1)
        return begin1 - end2;
    return 0;
}

// The squared distance between the two rectangles (0 when they touch).
double distance2(const Edges& a, const Edges& b) {
    const double dx = static_cast<double>(gap(a.left, a.right, b.left, b.right));
    const double dy = static_cast<double>(gap(a.top, a.bottom, b.top, b.bottom));
    return dx * dx + dy * dy;
}

// The position on one axis that moves [begin, begin + size) the least to lie inside
// [low, high); when it is larger than the range, it starts at low. An empty window is moved as
// one of a single pixel, so that its corner lands inside the range rather than on its end.
std::int64_t moveInside(std::int64_t begin, std::int64_t size, std::int64_t low,
                        std::int64_t high) {
    const std::int64_t extent = std::max<std::int64_t>(size, 1);
    if (extent >= high - low)
        return low;
    return std::clamp(begin, low, high - extent);
}

// The rectangle around all screens that are not empty; nullopt when there are none.
std::optional<Edges> deskOf(std::span<const ScreenRect> screens) {
    std::optional<Edges> desk;
    for (const ScreenRect& screen : screens) {
        const Edges s = edgesOf(screen);
        if (s.left == s.right || s.top == s.bottom)
            continue;
        if (!desk)
            desk = s;
        desk = Edges{std::min(desk->left, s.left), std::min(desk->top, s.top),
                     std::max(desk->right, s.right), std::max(desk->bottom, s.bottom)};
    }
    return desk;
}

} // namespace

ScreenRect fitIntoArea(ScreenRect design, ScreenSize minimum, ScreenRect area) {
    const Edges a = edgesOf(area);
    if (a.left == a.right || a.top == a.bottom)
        return design;
    // A size larger than the area takes the area's, or the minimum where that is larger still.
    const auto fitted = [](int size, int available, int least) {
        return size > available ? std::max(available, least) : size;
    };
    ScreenRect window = design;
    window.width = fitted(design.width, area.width, minimum.width);
    window.height = fitted(design.height, area.height, minimum.height);
    window.left = static_cast<int>(moveInside(design.left, window.width, a.left, a.right));
    window.top = static_cast<int>(moveInside(design.top, window.height, a.top, a.bottom));
    return window;
}

ScreenRect placeOnScreens(ScreenRect window, std::span<const ScreenRect> screens) {
    const std::optional<Edges> desk = deskOf(screens);
    if (!desk)
        return window;
    window.width = static_cast<int>(std::min<std::int64_t>(window.width, desk->right - desk->left));
    window.height =
        static_cast<int>(std::min<std::int64_t>(window.height, desk->bottom - desk->top));
    const Edges w = edgesOf(window);
    const ScreenRect* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const ScreenRect& screen : screens) {
        const Edges s = edgesOf(screen);
        if (s.left == s.right || s.top == s.bottom)
            continue;
        if (overlaps(w, s))
            return window;
        const double d = distance2(w, s);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = &screen;
        }
    }
    if (!nearest)
        return window;
    const Edges s = edgesOf(*nearest);
    window.left = static_cast<int>(moveInside(w.left, w.right - w.left, s.left, s.right));
    window.top = static_cast<int>(moveInside(w.top, w.bottom - w.top, s.top, s.bottom));
    return window;
}

} // namespace lexorin::core
