// SPDX-License-Identifier: MIT
// dirvek-bench DIR [--threads N] [--counts]: measures DIR with the size engine
// and prints the byte total, so that bench/compare.sh can time it next to du.
#include "platform/size_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string path;
    dirvek::platform::EngineOptions options;
    bool counts = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            options.threads = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--counts") == 0) {
            counts = true;
        } else if (path.empty() && argv[i][0] != '-') {
            path = argv[i];
        } else {
            std::fprintf(stderr, "usage: dirvek-bench DIR [--threads N] [--counts]\n");
            return 2;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: dirvek-bench DIR [--threads N] [--counts]\n");
        return 2;
    }

    dirvek::platform::MeasureControl control;
    const auto result = dirvek::platform::measureFolder(path, &control, options);
    if (!result) {
        std::fprintf(stderr, "dirvek-bench: %s\n", result.error().description.c_str());
        return 1;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(result->bytes));
    if (counts) {
        std::printf("files %llu\nfolders %llu\nunreadable %llu\n",
                    static_cast<unsigned long long>(control.progress.files.load()),
                    static_cast<unsigned long long>(control.progress.folders.load()),
                    static_cast<unsigned long long>(result->unreadableFolders));
        if (result->unreadableFolders)
            std::printf("first unreadable: %s\n", result->firstUnreadableError.description.c_str());
    }
    return 0;
}
