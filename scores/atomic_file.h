#pragma once
// Replaces a file whole or not at all: the new content goes to a temporary file
// in the same folder, is flushed to the disk and is then renamed over the old
// file, so a failure or a crash part-way leaves the old file as it was.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

// The system's write(2); tests put in one that fails part-way.
using WriteSome = std::function<ssize_t(int fd, const void* data, std::size_t size)>;

// Throws std::runtime_error naming the file and the system's reason.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                         const WriteSome& writeSome = {});
