// Whole files, as the tests write and read them back.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

// The file's bytes; nothing when it cannot be opened.
std::optional<std::string> readFile(const std::filesystem::path& path);
// Replaces the file with bytes.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// The names in dir that begin with the stem of the settings file's
// temporary files, sorted; none when dir cannot be read.
std::vector<std::string> temporaryFiles(const std::filesystem::path& dir);

// A case of something odd made at a path (a FIFO, a link, a folder) where
// the program expects a plain file, by its name.
struct OddPath {
    std::string name;
    void (*make)(const std::filesystem::path& at);
};
inline std::ostream& operator<<(std::ostream& out, const OddPath& c) {
    return out << c.name;
}

}  // namespace test_support
