#include "app/scene_startup.h"

#include <cstdio>
#include <utility>

#include "app/exit_program.h"
#include "app/keyboard_reader.h"
#include "app/program.h"
#include "device/graphics_context.h"
#include "device/stopwatch.h"
#include "device/viewports.h"
#include "korvex/viewer.h"
#include "pc/graphics.h"
#include "pc/runtime.h"
#include "scene/camera_motion.h"
#include "scene/scene_palette.h"
#include "scene/snow_field.h"
#include "scene/tree.h"
#include "settings/settings.h"
#include "settings/title_screen.h"

namespace app {

namespace {

constexpr const char* kOwnershipFormat = "Copyright (C) %d %s";
constexpr int kOwnershipYear = 2026;  // as in LICENSE

// The owner's name, scrambled: (character + kNameOffset) << kNameShift.
constexpr int kNameShift = 4;
constexpr int16_t kNameOffset = 705;
constexpr int16_t kScrambledName[] = {
    12704, 13152, 13008, 12896, 13024, 12896, 13104, 12896, 11792, 12912, 13056, 13104,
    11792, 12496, 12960, 13040, 13152, 13200, 11792, 12624, 12896, 12832, 13024, 0,
};

constexpr uint16_t kModeWaitMs = 500;

// The tree is built with the loaded number of levels: it has room for the
// most that load allows.
static_assert(settings::boundsOf(settings::SettingsKey::branches).max <= scene::Tree::kMaxLevels);

void seedRandomNumbers() {
    uint32_t seconds = program.seed ? *program.seed : uint32_t(dos::time(nullptr));
    dos::srand(uint16_t(seconds));
}

void openMode(int16_t mode) {
    program.graphics->open(int16_t(bgi::VGA), mode);
}

}  // namespace

std::string unscrambleText(const int16_t* words, int shift, int16_t offset) {
    std::string text;
    for (; *words != 0; ++words) {
        // Arithmetic shift of a signed word, done on the unsigned value.
        uint16_t word = uint16_t(*words);
        uint16_t shifted = uint16_t(word >> shift);
        if (word & 0x8000u) shifted |= uint16_t(0xFFFFu << (16 - shift));
        text += char(uint8_t(int16_t(shifted) - offset));
    }
    return text;
}

std::string ownershipLine() {
    std::string name = unscrambleText(kScrambledName, kNameShift, kNameOffset);
    char line[80];
    std::snprintf(line, sizeof line, kOwnershipFormat, kOwnershipYear, name.c_str());
    return line;
}

bool titleThisRun() {
    return program.settings->title == 1 && !program.titleOffThisRun;
}

void startScene() {
    seedRandomNumbers();
    const settings::Settings& s = *program.settings;
    const bool title = titleThisRun();

    build(program.graphics);
    build(program.viewer);
    build(program.stopwatch);
    build(program.cameraMotion, *program.viewer);

    std::string ownership = ownershipLine();

    // Linked into the program: no driver or font file is read.
    bgi::registerbgidriver(bgi::EGAVGA_driver);
    bgi::registerbgifont(bgi::small_font);

    device::GraphicsContext& graphics = *program.graphics;
    openMode(int16_t(bgi::VGAMED));
    dos::delay(kModeWaitMs);
    scene::loadScenePalette();
    int16_t maxX = int16_t(bgi::getmaxx()), maxY = int16_t(bgi::getmaxy());
    graphics.defineViewport(device::kSceneViewport, 0, 0, maxX, maxY);
    graphics.defineViewport(device::kHelpSceneViewport, 0, 0, maxX, device::kHelpSceneBottom);
    graphics.enablePaging();
    graphics.resetPages();
    graphics.selectViewport(device::kSceneViewport);
    graphics.clearViewport();

    build(program.titleScreen, graphics, scene::scenePalette, std::move(ownership), exitProgram);
    if (title) {
        openMode(int16_t(bgi::VGAHI));
        program.titleScreen->show();
    }

    // The scene is built while the title stands.
    program.viewer->setMagnification(s.zoom);
    build(program.snowField, *program.viewer, graphics, s.max_flakes);
    build(program.keyboardReader);
    build(program.tree, *program.viewer, graphics, s.branches);
    // kept: read in the mode now open, 640 x 480 while the title shows
    program.tree->setBoxStart(bgi::getmaxx(), bgi::getmaxy(), 0, 0);
    program.tree->generate(0, 0, 0, program.runState.starColourIndex, s.mono_color != 0);
    if (s.blinking == 1) program.tree->resetBlinking();
    // The tree's erasing draws bars in this fill.
    bgi::setfillstyle(bgi::SOLID_FILL, 0);

    if (title) {
        program.titleScreen->finish();
        // kept: opening the mode again resets the fill style; the hint, which
        // always follows the title, leaves it solid black again
        openMode(int16_t(bgi::VGAMED));
        graphics.enablePaging();
        graphics.resetPages();
        graphics.selectViewport(device::kSceneViewport);
        // The viewport may have changed size with the modes.
        program.viewer->setMagnification(s.zoom);
        // The fades changed colours: the scene's come back whole.
        scene::loadScenePalette();
        dos::delay(kModeWaitMs);
    }
}

}  // namespace app
