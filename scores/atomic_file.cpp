#include "scores/atomic_file.h"

#include "platform/data_file.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& reason) {
    throw std::runtime_error("Could not save " + file.string() + ": " + reason);
}

[[noreturn]] void Fail(const std::filesystem::path& file, int error) {
    Fail(file, std::strerror(error));
}

// Follows symbolic links to the file they end at, which may not exist yet.
std::filesystem::path FollowLinks(const std::filesystem::path& link) {
    std::filesystem::path file = link;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) return file;
        const std::filesystem::path target = std::filesystem::read_symlink(file, error);
        if (error) Fail(link, error.value());
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    Fail(link, ELOOP);
}

// The temporary file a save of `file` writes first: "<name>.tmp<pid>-<n>".
std::filesystem::path TemporaryFileName(const std::filesystem::path& file, long pid, int n) {
    std::filesystem::path temporary = file;
    temporary += ".tmp" + std::to_string(pid) + "-" + std::to_string(n);
    return temporary;
}

// Opens a fresh temporary file beside the target, readable as a new file would be.
int OpenTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    for (int attempt = 0;; ++attempt) {
        temporary = TemporaryFileName(file, getpid(), attempt);
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
    }
}

// The process id in a temporary's name of our own making, or 0 for any other name.
long TemporaryOwner(const std::string& name, const std::string& fileName) {
    const std::string prefix = fileName + ".tmp";
    if (!name.starts_with(prefix)) return 0;
    const char* p = name.data() + prefix.size();
    const char* end = name.data() + name.size();
    long pid = 0;
    int n = 0;
    auto [afterPid, pidError] = std::from_chars(p, end, pid);
    if (pidError != std::errc() || afterPid == p || afterPid == end || *afterPid != '-') return 0;
    auto [afterN, nError] = std::from_chars(afterPid + 1, end, n);
    if (nError != std::errc() || afterN == afterPid + 1 || afterN != end) return 0;
    return pid > 0 && n >= 0 ? pid : 0;
}

// Removes the temporaries that saves cut off by a crash left behind: those of
// this process and of processes that have ended. A save running in another
// process keeps its own.
void RemoveStaleTemporaries(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const std::string fileName = file.filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const long pid = TemporaryOwner(it->path().filename().string(), fileName);
        if (pid == 0) continue;
        if (pid != getpid() && (kill(pid_t(pid), 0) == 0 || errno != ESRCH)) continue;
        struct stat info {};
        if (lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(it->path().c_str());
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

// Writes all of content to fd; 0, or the system's error code.
int WriteAll(int fd, std::string_view content, const FileCalls& calls) {
    for (std::size_t done = 0; done < content.size();) {
        const void* data = content.data() + done;
        const std::size_t left = content.size() - done;
        const ssize_t n = calls.Write ? calls.Write(fd, data, left) : write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// A file mounted over its own name cannot be renamed over, only rewritten.
int WriteInPlace(const std::filesystem::path& file, std::string_view content,
                 const FileCalls& calls) {
    const int fd = open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = WriteAll(fd, content, calls);
    if (error == 0 && ftruncate(fd, off_t(content.size())) != 0) error = errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

} // namespace

void WriteFileAtomically(const std::filesystem::path& link, std::string_view content,
                         const FileCalls& calls) {
    // A file reached through a symbolic link is replaced where it lies, and
    // keeps the link; a link to anything but a regular file replaces nothing.
    const std::filesystem::path file = FollowLinks(link);
    struct stat old {};
    const bool exists = lstat(file.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) Fail(link, errno);
    if (exists && S_ISDIR(old.st_mode)) Fail(link, EISDIR);
    if (exists && !S_ISREG(old.st_mode))
        Fail(link, file.string() + " is a " + FileTypeName(old.st_mode) + ", not a regular file");
    // The rename needs only the folder's permission; the file's own is asked
    // here, as writing it in place would.
    if (exists && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) Fail(link, errno);

    RemoveStaleTemporaries(file);
    std::filesystem::path temporary;
    const int fd = OpenTemporary(file, temporary);
    if (fd < 0) Fail(link, errno);

    const auto giveUp = [&](int reason, bool open) {
        if (open) close(fd);
        unlink(temporary.c_str());
        Fail(link, reason);
    };
    // The new file keeps the access rights of the one it replaces.
    if (exists && fchmod(fd, old.st_mode & 07777) != 0) giveUp(errno, true);
    if (const int error = WriteAll(fd, content, calls)) giveUp(error, true);
    if (fsync(fd) != 0) giveUp(errno, true);
    if (close(fd) != 0) giveUp(errno, false);
    const int renamed = calls.Rename ? calls.Rename(temporary.c_str(), file.c_str())
                                     : rename(temporary.c_str(), file.c_str());
    if (renamed != 0 && errno == EBUSY && exists) {
        const int error = WriteInPlace(file, content, calls);
        unlink(temporary.c_str());
        if (error != 0) Fail(link, error);
        return;
    }
    if (renamed != 0) giveUp(errno, false);
    SyncFolder(file);
}
