#include <cstdio>
#include <cstring>

static const char kUsage[] = "usage: tessary-cli INPUT [OPERATION...] (-o OUTPUT | --in-place | --info)\n";

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}
