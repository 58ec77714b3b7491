#pragma once
// Replaces a file whole or not at all: the new content goes to a temporary file
// in the same folder, is flushed to the disk and is then renamed over the old
// file, so a failure or a crash part-way leaves the old file as it was.
//
// The old file is only replaced where writing it in place would have been
// allowed: it must be a regular file (a symbolic link is followed to one, or to
// a name that does not exist yet) that the user may write. Temporaries that a
// save cut off by a crash left beside the file are removed by the next save.
// A file that cannot be renamed over because it is a mount point of its own is
// written in place instead.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

// The system's write(2); tests put in one that fails part-way.
using WriteSome = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// The system calls of a save that tests replace; an empty one is the system's.
struct FileCalls {
    WriteSome Write;                                             // write(2)
    std::function<int(const char* from, const char* to)> Rename; // rename(2)
};

// Throws std::runtime_error "Could not save <file>: <reason>", the reason being
// the system's or what is wrong with the file; the old file is then untouched.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                         const FileCalls& calls = {});

inline void WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                                const WriteSome& writeSome) {
    WriteFileAtomically(file, content, FileCalls{writeSome, {}});
}
