#pragma once
// Reading a whole data file (a picture list, a sound list, a song, the settings)
// without ever waiting: a FIFO or a device in place of the file is refused, not
// opened for a read that blocks, and the size is bounded before anything is
// allocated.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct DataFileRead {
    enum class Fault { None, CannotOpen, NotRegular, TooLarge, CannotRead };
    Fault Problem = Fault::None;
    int Error = 0;       // the system's error code with CannotOpen and CannotRead
    mode_t FileType = 0; // the S_IFMT bits with NotRegular
    std::vector<std::uint8_t> Bytes;
};

// Reads the regular file at path (a symbolic link is followed). A file larger
// than maxBytes gives TooLarge, or with keepBeginning only its first maxBytes.
DataFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes,
                             bool keepBeginning = false);

// "folder", "FIFO", "device", "socket": what a file of that S_IFMT type is.
std::string FileTypeName(mode_t fileType);

// ReadRegularFile for the game's data files. Throws std::runtime_error
// "path: ..." naming the fault in terms of `kind` ("picture list"): "cannot open
// picture list (No such file or directory)", "is a FIFO, not a picture list",
// "file is too large for a picture list", "cannot read picture list (...)".
std::vector<std::uint8_t> ReadDataFile(const std::string& path, std::size_t maxBytes,
                                       const std::string& kind);
