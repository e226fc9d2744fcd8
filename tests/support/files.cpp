/*
 * Reads, writes and lists files for the tests, in binary mode so that line ends stay as they are.
 */
#include "support/files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace test_support {

std::optional<std::string> readFile(const std::filesystem::path& path) {
    // An empty file gives an empty string, not nullopt.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> temporaryFiles(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ignored;
    // With an error code, an unreadable folder gives an end iterator, so the loop is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("yulmr.TMP", 0) == 0) names.push_back(std::move(name));
    }
    // Directory order is unspecified.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace test_support
