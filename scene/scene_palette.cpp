/*
 * Copies the sixteen scene colours into a BGI palette structure and loads them with a single
 * setallpalette call.
 */
#include "scene/scene_palette.h"

#include <cstddef>

#include "pc/graphics.h"

namespace scene {

void loadScenePalette() {
    bgi::palettetype palette{};
    palette.size = uint8_t(scenePalette.size());
    for (std::size_t i = 0; i < scenePalette.size(); ++i)
        palette.colors[i] = int8_t(scenePalette[i]);
    bgi::setallpalette(&palette);
}

}  // namespace scene
