#pragma once
// How the build's tools write a file: whole under a temporary name, then
// renamed into place, so that a tool cut short never leaves half a file
// that a later build takes for a made one.
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

inline bool write_whole_file(const std::filesystem::path &path, const std::vector<unsigned char> &bytes)
{
    std::filesystem::path temp = path;
    temp += ".part";
    FILE *f = std::fopen(temp.string().c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}
