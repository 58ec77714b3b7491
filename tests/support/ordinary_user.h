#pragma once
// Runs a check as an ordinary user, for whom file permissions hold: in place
// when the tests do not run as root, else in a child process that has handed
// the test's folder to the user "nobody" and become that user. The child's
// failures are printed by the child and fail the test; a child that has not
// ended within a minute is killed and fails it too.

#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ordinary_user {

inline constexpr uid_t Nobody = 65534;
inline constexpr int CannotDropRoot = 77;

inline void Run(const std::filesystem::path& folder, const std::function<void()>& check) {
    if (geteuid() != 0) {
        check();
        return;
    }
    ASSERT_EQ(chown(folder.c_str(), Nobody, Nobody), 0);
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
            _exit(CannotDropRoot);
        check();
        std::fflush(stdout);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    std::string failure;
    const std::optional<int> ended = test_support::AwaitChild(
        child, "the check as an ordinary user", std::chrono::minutes(1), failure);
    ASSERT_TRUE(ended) << failure;
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status)) << "the check as an ordinary user died";
    if (WEXITSTATUS(status) == CannotDropRoot) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check as an ordinary user failed (see above)";
}

} // namespace ordinary_user
