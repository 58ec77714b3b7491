#include "scores/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, int error) {
    throw std::runtime_error("Could not save " + file.string() + ": " + std::strerror(error));
}

// Opens a fresh temporary file beside the target, readable as a new file would be.
int OpenTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    for (int attempt = 0;; ++attempt) {
        temporary = file;
        temporary += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
    }
}

void SyncFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return; // the rename has happened; a folder we cannot open only delays it
    fsync(fd);
    close(fd);
}

} // namespace

void WriteFileAtomically(const std::filesystem::path& link, std::string_view content,
                         const WriteSome& writeSome) {
    // A file reached through a symbolic link is replaced where it lies, and
    // keeps the link.
    std::error_code error;
    std::filesystem::path file = link;
    if (std::filesystem::is_symlink(link, error)) {
        std::filesystem::path target = std::filesystem::canonical(link, error);
        if (!error) file = target;
    }

    std::filesystem::path temporary;
    const int fd = OpenTemporary(file, temporary);
    if (fd < 0) Fail(link, errno);

    const auto giveUp = [&](int reason, bool open) {
        if (open) close(fd);
        unlink(temporary.c_str());
        Fail(link, reason);
    };
    // The new file keeps the access rights of the one it replaces.
    struct stat old {};
    if (stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        fchmod(fd, old.st_mode & 07777) != 0)
        giveUp(errno, true);
    for (std::size_t done = 0; done < content.size();) {
        const void* data = content.data() + done;
        const std::size_t left = content.size() - done;
        const ssize_t n = writeSome ? writeSome(fd, data, left) : write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) giveUp(n < 0 ? errno : EIO, true);
        done += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) giveUp(errno, true);
    if (close(fd) != 0) giveUp(errno, false);
    if (rename(temporary.c_str(), file.c_str()) != 0) giveUp(errno, false);
    SyncFolder(file);
}
