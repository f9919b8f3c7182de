// Stand-in until the texture tool lands: makes the folder only.
#include <filesystem>
int main(int argc, char **argv)
{
    if (argc < 2) return 2;
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    return ec ? 1 : 0;
}
