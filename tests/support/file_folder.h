#pragma once
// A test fixture for the Win32 file calls: every test works in a fresh
// folder of its own, which is also the working directory, so relative
// Windows paths land there. Header-only, so that the Windows build of the
// tests takes it as it is.
#include <gtest/gtest.h>

#include "platform/platform.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class file_folder_test : public ::testing::Test {
  protected:
    std::filesystem::path folder;
    std::filesystem::path previous;

    void SetUp() override
    {
        // Other runs, and tests started at the same tick in other processes
        // (Wine's clock is coarse), share the temporary folder: a name
        // already taken draws another.
        std::random_device random;
        bool made = false;
        for (int tries = 0; tries < 100 && !made; ++tries) {
            folder = std::filesystem::temp_directory_path() /
                     ("uda_files_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                      "_" + std::to_string(random()));
            made = std::filesystem::create_directory(folder);
        }
        ASSERT_TRUE(made) << folder;
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }

    void TearDown() override
    {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    static void put(const std::string &name, const std::string &content)
    {
        std::ofstream out(name, std::ios::binary);
        out << content;
    }

    static std::string get(const std::string &name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static HANDLE open(const char *path, DWORD access, DWORD disposition)
    {
        return CreateFileA(path, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
};
