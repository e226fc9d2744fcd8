#include "hosts/headless/snapshot.h"

namespace hosts {

// The Windows build has no PNG library: a snapshot is refused, by name.
bool writeSnapshot(const pc::Vga&, uint16_t, const std::string& path, std::string& error) {
    error = "cannot write snapshot " + path + ": the Windows build writes no PNG files";
    return false;
}

}  // namespace hosts
