#include "platform/data_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DataFileRead Failed(DataFileRead::Fault problem, int error = 0, mode_t fileType = 0) {
    DataFileRead result;
    result.Problem = problem;
    result.Error = error;
    result.FileType = fileType;
    return result;
}

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw std::runtime_error(path + ": " + what);
}

} // namespace

DataFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, bool keepBeginning) {
    // The type is asked before the file is opened: opening a FIFO for reading
    // waits for a writer, and opening some devices does something by itself.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return Failed(DataFileRead::Fault::CannotOpen, errno);
    if (!S_ISREG(info.st_mode))
        return Failed(DataFileRead::Fault::NotRegular, 0, info.st_mode & S_IFMT);

    // Without waiting all the same, should the file have been swapped since.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Failed(DataFileRead::Fault::CannotOpen, errno);
    const auto closing = [fd](DataFileRead result) {
        close(fd);
        return result;
    };
    if (fstat(fd, &info) != 0) return closing(Failed(DataFileRead::Fault::CannotRead, errno));
    if (!S_ISREG(info.st_mode))
        return closing(Failed(DataFileRead::Fault::NotRegular, 0, info.st_mode & S_IFMT));
    const std::uint64_t size = info.st_size < 0 ? 0 : std::uint64_t(info.st_size);
    if (size > maxBytes && !keepBeginning) return closing(Failed(DataFileRead::Fault::TooLarge));

    DataFileRead result;
    result.Bytes.resize(std::size_t(std::min<std::uint64_t>(size, maxBytes)));
    std::size_t done = 0;
    // A file that grows while it is read is read up to the bound only.
    for (;;) {
        if (done == result.Bytes.size()) {
            if (done >= maxBytes) break;
            result.Bytes.resize(std::min(maxBytes, done + 4096));
        }
        const ssize_t n = read(fd, result.Bytes.data() + done, result.Bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return closing(Failed(DataFileRead::Fault::CannotRead, errno));
        if (n == 0) break;
        done += std::size_t(n);
    }
    result.Bytes.resize(done);
    if (done >= maxBytes && !keepBeginning) {
        // It has grown past the bound while it was being read.
        char probe;
        if (read(fd, &probe, 1) > 0) return closing(Failed(DataFileRead::Fault::TooLarge));
    }
    return closing(std::move(result));
}

std::string FileTypeName(mode_t fileType) {
    switch (fileType & S_IFMT) {
    case S_IFDIR:
        return "folder";
    case S_IFIFO:
        return "FIFO";
    case S_IFCHR:
    case S_IFBLK:
        return "device";
    case S_IFSOCK:
        return "socket";
    case S_IFLNK:
        return "symbolic link";
    default:
        return "special file";
    }
}

std::vector<std::uint8_t> ReadDataFile(const std::string& path, std::size_t maxBytes,
                                       const std::string& kind) {
    DataFileRead read = ReadRegularFile(path, maxBytes);
    switch (read.Problem) {
    case DataFileRead::Fault::None:
        break;
    case DataFileRead::Fault::CannotOpen:
        Fail(path, "cannot open " + kind + " (" + std::strerror(read.Error) + ")");
    case DataFileRead::Fault::NotRegular:
        Fail(path, "is a " + FileTypeName(read.FileType) + ", not a " + kind);
    case DataFileRead::Fault::TooLarge:
        Fail(path, "file is too large for a " + kind);
    case DataFileRead::Fault::CannotRead:
        Fail(path, "cannot read " + kind + " (" + std::strerror(read.Error) + ")");
    }
    return std::move(read.Bytes);
}
