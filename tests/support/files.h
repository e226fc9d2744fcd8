// Whole files, as the tests write and read them back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

// The file's bytes; nothing when it cannot be opened.
std::optional<std::string> readFile(const std::filesystem::path& path);
// Replaces the file with bytes.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace test_support
