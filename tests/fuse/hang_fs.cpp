// SPDX-License-Identifier: MIT
// A file system that stops answering, as a network or FUSE mount whose
// server hangs: the root holds "fine" (one file of 1000 bytes), "stuck",
// whose listing never answers, and "slow", in which looking up any name
// never answers. Everything else answers at once. With the environment's
// DIRVEK_HANG_FS_STOP naming a file, the root also holds "later/inner/file"
// (2000 bytes), whose folder "inner" answers until that file exists: a
// folder measured once that stops answering afterwards.
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void neverAnswer()
{
    for (;;)
        ::pause();
}

bool is(const char* path, const char* name)
{
    return std::strcmp(path, name) == 0;
}

const char* stopFile()
{
    return std::getenv("DIRVEK_HANG_FS_STOP");
}

bool stopped()
{
    return stopFile() && ::access(stopFile(), F_OK) == 0;
}

int getAttributes(const char* path, struct stat* status, fuse_file_info*)
{
    std::memset(status, 0, sizeof *status);
    if (std::strncmp(path, "/slow/", 6) == 0)
        neverAnswer();
    if (is(path, "/") || is(path, "/fine") || is(path, "/stuck") || is(path, "/slow")) {
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    if (is(path, "/fine/file")) {
        status->st_mode = S_IFREG | 0644;
        status->st_nlink = 1;
        status->st_size = 1000;
        return 0;
    }
    if (stopFile() && (is(path, "/later") || is(path, "/later/inner"))) {
        status->st_mode = S_IFDIR | 0755;
        status->st_nlink = 2;
        return 0;
    }
    if (stopFile() && is(path, "/later/inner/file")) {
        status->st_mode = S_IFREG | 0644;
        status->st_nlink = 1;
        status->st_size = 2000;
        return 0;
    }
    return -ENOENT;
}

int readFolder(
    const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    if (is(path, "/stuck") || (is(path, "/later/inner") && stopped()))
        neverAnswer();
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags {});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags {});
    if (is(path, "/")) {
        for (const char* name : { "fine", "stuck", "slow" })
            fill(buffer, name, nullptr, 0, fuse_fill_dir_flags {});
        if (stopFile())
            fill(buffer, "later", nullptr, 0, fuse_fill_dir_flags {});
    } else if (is(path, "/fine") || is(path, "/slow") || is(path, "/later/inner")) {
        fill(buffer, "file", nullptr, 0, fuse_fill_dir_flags {});
    } else if (is(path, "/later")) {
        fill(buffer, "inner", nullptr, 0, fuse_fill_dir_flags {});
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    fuse_operations operations {};
    operations.getattr = getAttributes;
    operations.readdir = readFolder;
    return fuse_main(argc, argv, &operations, nullptr);
}
