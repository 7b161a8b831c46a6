// What the profile tests look at from outside the store: the bytes of a file, the profiles moved
// aside in a folder, and what the store said in the log.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/Log.h"

namespace testing_support {

inline bool LogMentions(const std::string& text) {
    for (const std::string& line : engine::RecentLogLines(500)) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

inline std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The profiles kept aside in `folder`; the journal files moved along with one belong to it.
inline std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::string name = item.path().filename().string();
        if (name.starts_with("profile.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            found.push_back(item.path());
        }
    }
    return found;
}

}  // namespace testing_support
