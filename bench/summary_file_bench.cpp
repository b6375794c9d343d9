// SPDX-License-Identifier: MIT
// dirvek-summary-file-bench: the time Open takes to read summary files of 12,
// 24 and 48 MiB of the shapes that a careless reader makes quadratic (one
// huge line, many short lines, a summary of lone CRs), and the ratio of each
// doubling: a reader in linear time shows about 2.
#include "core/file/summary_file.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double secondsToRead(const std::string& file)
{
    const auto start = std::chrono::steady_clock::now();
    const auto opened = dirvek::readSummaryFile(file, "Dirvek");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (opened && opened->summaryText.empty())
        std::printf("(empty)\n"); // keeps the read from being optimised away
    return seconds;
}

} // namespace

int main()
{
    const std::string head = "Dirvek\r\n" + std::string(dirvek::kUnitLinePrefix) + "Kilobytes\r\n";
    const std::string separator = std::string(dirvek::kSeparatorLine) + "\r\n";
    struct Shape {
        const char* name;
        std::string (*make)(const std::string& head, const std::string& separator, std::size_t size);
    };
    const Shape shapes[] = {
        { "one huge title line",
            [](const std::string&, const std::string&, std::size_t size) { return std::string(size, 'x'); } },
        { "many short lines, no separator",
            [](const std::string& h, const std::string&, std::size_t size) {
                return h + std::string(size, '\r');
            } },
        { "a summary of lone CRs",
            [](const std::string& h, const std::string& s, std::size_t size) {
                return h + s + std::string(size, '\r');
            } },
    };
    for (const Shape& shape : shapes) {
        std::vector<double> times;
        for (const std::size_t mebibytes : { 12, 24, 48 })
            times.push_back(secondsToRead(shape.make(head, separator, mebibytes * 1024 * 1024)));
        std::printf("%-32s 12 MiB %.3f s, 24 MiB %.3f s, 48 MiB %.3f s, doubling x%.2f then x%.2f\n",
            shape.name, times[0], times[1], times[2], times[1] / times[0], times[2] / times[1]);
    }
}
