#pragma once
// A FIFO that no test hangs on. While it lives, a thread watches it: once
// anything has opened it for reading, the thread opens and closes the writing
// end, so that a blocked open or read comes back with an empty file.
// WasOpened tells whether that ever happened.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class GuardedFifo {
  public:
    explicit GuardedFifo(std::filesystem::path path) : path_(std::move(path)) {
        if (mkfifo(path_.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo " + path_.string() + ": " + std::strerror(errno));
        watcher_ = std::thread([this] {
            while (!stop_) {
                // Succeeds only while a reader has the FIFO open.
                const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened_ = true;
                    close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~GuardedFifo() {
        stop_ = true;
        watcher_.join();
    }
    GuardedFifo(const GuardedFifo&) = delete;
    GuardedFifo& operator=(const GuardedFifo&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    bool WasOpened() const { return opened_; }

  private:
    std::filesystem::path path_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};
