#include "scene/scene_palette.h"

#include <cstddef>

#include "pc/graphics.h"

namespace scene {

void loadScenePalette() {
    bgi::palettetype palette{};
    palette.size = static_cast<unsigned char>(scenePalette.size());
    for (std::size_t i = 0; i < scenePalette.size(); ++i)
        palette.colors[i] = static_cast<signed char>(scenePalette[i]);
    bgi::setallpalette(&palette);
}

}  // namespace scene
