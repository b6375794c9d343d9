#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the trees that bench/compare.sh measures, the same every time.

  make_tree.py generated DEST
      About 201,000 files in 20,500 folders: 100 wide folders of 200 small
      folders each, one folder of 20,000 files, a chain 400 levels deep,
      hard links within and across folders, symbolic links to files and
      folders (and a loop).

  make_tree.py usr-copies DEST [--copies N] [--source /usr]
      N copies (default 4) of the layout of /usr: the same folders, symbolic
      links and hard links, with each file a sparse file of its original size,
      so the copy costs inodes rather than disk space.

  make_tree.py million-folders DEST
      1,010,101 folders: 100 folders of 100 folders of 100 empty folders,
      each folder of the second level holding one file, for the navigation
      bench's kept sizes.

Files are sparse (truncated to size): the walk reads metadata only, so the
content does not matter, and the trees stay small on disk.
"""
import argparse
import os
import random
import sys


def sparse(path, size):
    with open(path, "wb") as out:
        out.truncate(size)


def file_size(rng):
    # Mostly small files with a long tail, as on a real disk.
    return min(int(rng.lognormvariate(8.5, 2.2)), 2 * 1024**3)


def generated(dest):
    rng = random.Random(20261212)
    os.makedirs(dest)
    files = folders = links = symlinks = 0

    wide = os.path.join(dest, "one_wide_folder")
    os.mkdir(wide)
    folders += 1
    for i in range(20000):
        sparse(os.path.join(wide, f"file{i:05d}.dat"), file_size(rng))
        files += 1

    chain = os.path.join(dest, "chain")
    os.mkdir(chain)
    folders += 1
    fd = os.open(chain, os.O_RDONLY | os.O_DIRECTORY)
    for level in range(400):
        os.mkdir("d", dir_fd=fd)
        next_fd = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = next_fd
        for name in ("a", "b"):
            out = os.open(name, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
            os.ftruncate(out, file_size(rng))
            os.close(out)
            files += 1
        folders += 1
    os.close(fd)

    previous = None
    for top in range(100):
        top_path = os.path.join(dest, f"area{top:03d}")
        os.mkdir(top_path)
        folders += 1
        for sub in range(200):
            sub_path = os.path.join(top_path, f"sub{sub:03d}")
            os.mkdir(sub_path)
            folders += 1
            for i in range(rng.randint(5, 13)):
                path = os.path.join(sub_path, f"f{i:02d}.bin")
                sparse(path, file_size(rng))
                files += 1
                roll = rng.random()
                if roll < 0.02 and previous:
                    # A hard link in another folder: counts once.
                    os.link(path, os.path.join(previous, f"link_to_{top}_{sub}_{i}"))
                    links += 1
                elif roll < 0.03:
                    os.link(path, os.path.join(sub_path, f"f{i:02d}.same_folder_link"))
                    links += 1
                elif roll < 0.04:
                    os.symlink(f"f{i:02d}.bin", os.path.join(sub_path, f"f{i:02d}.symlink"))
                    symlinks += 1
            if sub % 50 == 0:
                os.symlink("..", os.path.join(sub_path, "up"))
                os.symlink(top_path, os.path.join(sub_path, "top"))
                symlinks += 2
            previous = sub_path
    os.symlink("loop_b", os.path.join(dest, "loop_a"))
    os.symlink("loop_a", os.path.join(dest, "loop_b"))
    symlinks += 2
    print(f"{dest}: {files} files, {folders + 1} folders, {links} extra hard links, {symlinks} symbolic links")


def usr_copies(dest, copies, source):
    os.makedirs(dest)
    files = folders = links = symlinks = 0
    for copy in range(copies):
        target_root = os.path.join(dest, f"copy{copy}")
        os.mkdir(target_root)
        folders += 1
        first_link = {}  # (device, inode) of a multiply linked file -> its first copy
        for folder, subfolders, names in os.walk(source):
            subfolders.sort()
            relative = os.path.relpath(folder, source)
            target = os.path.normpath(os.path.join(target_root, relative))
            for name in subfolders:
                source_path = os.path.join(folder, name)
                if os.path.islink(source_path):
                    os.symlink(os.readlink(source_path), os.path.join(target, name))
                    symlinks += 1
                else:
                    os.mkdir(os.path.join(target, name))
                    folders += 1
            subfolders[:] = [n for n in subfolders if not os.path.islink(os.path.join(folder, n))]
            for name in sorted(names):
                source_path = os.path.join(folder, name)
                target_path = os.path.join(target, name)
                info = os.lstat(source_path)
                if os.path.islink(source_path):
                    os.symlink(os.readlink(source_path), target_path)
                    symlinks += 1
                elif not os.path.isfile(source_path):
                    continue
                elif info.st_nlink > 1 and (info.st_dev, info.st_ino) in first_link:
                    os.link(first_link[(info.st_dev, info.st_ino)], target_path)
                    links += 1
                else:
                    sparse(target_path, info.st_size)
                    files += 1
                    if info.st_nlink > 1:
                        first_link[(info.st_dev, info.st_ino)] = target_path
    print(f"{dest}: {files} files, {folders + 1} folders, {links} extra hard links, {symlinks} symbolic links")


def million_folders(dest):
    rng = random.Random(32)
    os.makedirs(dest)
    for a in range(100):
        top = os.path.join(dest, f"project-{a:03d}")
        os.mkdir(top)
        for b in range(100):
            middle = os.path.join(top, f"module-{b:03d}")
            os.mkdir(middle)
            sparse(os.path.join(middle, "data.bin"), file_size(rng))
            for c in range(100):
                os.mkdir(os.path.join(middle, f"part-{c:03d}"))
    print(f"{dest}: 10,000 files, 1,010,101 folders")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("kind", choices=["generated", "usr-copies", "million-folders"])
    parser.add_argument("dest", help="a folder that does not exist yet")
    parser.add_argument("--copies", type=int, default=4)
    parser.add_argument("--source", default="/usr")
    args = parser.parse_args()
    if os.path.lexists(args.dest):
        sys.exit(f"{args.dest} exists already")
    if args.kind == "generated":
        generated(args.dest)
    elif args.kind == "million-folders":
        million_folders(args.dest)
    else:
        usr_copies(args.dest, args.copies, args.source)


if __name__ == "__main__":
    main()
