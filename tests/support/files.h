#pragma once
// Whole files read and written by tests, as bytes.
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::vector<unsigned char> read_file(const std::string &path);
// False when the file cannot be written whole.
bool write_file(const std::string &path, const std::vector<unsigned char> &bytes);
