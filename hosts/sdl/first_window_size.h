// The window's first size: a pure rule on the usable area of the monitor it
// opens on, kept apart from SDL so that it can be checked for any screen.
#pragma once

namespace hosts {

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The largest 4:3 size (width a multiple of 4) within two thirds of the
// usable width and height, at least 320 x 240. Two thirds leave the desktop
// around the window in sight and room for its title bar.
WindowSize firstWindowSize(int usableWidth, int usableHeight);

}  // namespace hosts
