// The headless host's pictures of what the display shows: a page of display
// memory at the mode's own size, as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

#include "pc/vga.h"

namespace hosts {

// Writes the page at display offset pageStart to path. False, with a message naming the file and
// the cause, when the file cannot be written.
bool writeSnapshot(const pc::Vga& vga, uint16_t pageStart, const std::string& path,
                   std::string& error);

}  // namespace hosts
