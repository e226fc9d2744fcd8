// The reasons the window host gives when SDL's video cannot start.
#include "hosts/sdl/video_start.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// SDL's Wayland driver fails without a word on a compositor it cannot draw
// on without a graphics processor: the message must still say something.
TEST(SdlFailure, SdlsReasonWhenItGivesOneAndAReasonThatHelpsWhenNot) {
    SDL_SetError("x11 not available");
    EXPECT_EQ(hosts::sdlFailure(), "x11 not available");
    SDL_ClearError();
    const std::string none = hosts::sdlFailure();
    EXPECT_NE(none.find("SDL gives no reason"), std::string::npos) << none;
    if (!hosts::renderNodePresent()) {
        EXPECT_NE(none.find("DISPLAY"), std::string::npos) << none;
    }
}

}  // namespace
