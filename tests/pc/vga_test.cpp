#include "pc/vga.h"

#include <gtest/gtest.h>

namespace {

TEST(Vga, ModeSetLoadsEgaColours) {
    pc::Vga vga;
    vga.setMode(pc::VideoMode::Ega640x350);
    EXPECT_EQ(vga.height(), 350);
    EXPECT_EQ(vga.shownColours()[0], 0xFF000000u);
    EXPECT_EQ(vga.shownColours()[15], 0xFFFFFFFFu);
    EXPECT_EQ(vga.shownColours()[6], 0xFFAA5500u);  // brown: palette 14h
}

}  // namespace
