// Stand-in until the platform lands.
#include "platform/platform.h"
int main() { return WinMain(nullptr, nullptr, nullptr, 0); }
