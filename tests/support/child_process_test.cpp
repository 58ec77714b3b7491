#include "tests/support/child_process.h"
#include "tests/support/stand_in_server.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;
using test_support::EndChild;
using test_support::RunCommand;

namespace {

// A child that has set up its answer to SIGTERM (ignored, or the default) and
// then sleeps until it is ended.
pid_t SleepingChild(bool ignoresTerm) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (ignoresTerm) ::signal(SIGTERM, SIG_IGN);
        ::close(ready[0]);
        (void)!::write(ready[1], "x", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    return child;
}

bool Reaped(pid_t child) {
    return ::waitpid(child, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

// Gone, or a zombie waiting for whoever inherited it.
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string skip, state;
    return !(stat >> skip >> skip >> state) || state == "Z";
}

} // namespace

TEST(EndChild, KillsAChildThatIgnoresSigtermWithinTheLimitAndSaysSo) {
    struct Case {
        bool ignoresTerm;
        std::string message;
    };
    const Case cases[] = {
        {false, ""},
        {true, " ignored SIGTERM for 300 ms and was killed"},
    };
    for (const Case& c : cases) {
        const pid_t child = SleepingChild(c.ignoresTerm);
        const auto start = std::chrono::steady_clock::now();
        const std::string message = EndChild(child, "the sleeper", 300ms);
        const auto took = std::chrono::steady_clock::now() - start;
        if (c.message.empty())
            EXPECT_EQ(message, "");
        else
            EXPECT_EQ(message, "the sleeper (pid " + std::to_string(child) + ")" + c.message);
        EXPECT_LT(took, 3s) << message;
        EXPECT_TRUE(Reaped(child)) << message;
    }
}

TEST(AwaitChild, GivesTheStatusOrKillsAChildOverItsLimit) {
    const pid_t quick = ::fork();
    if (quick == 0) ::_exit(4);
    std::string failure;
    const std::optional<int> status =
        test_support::AwaitChild(quick, "the quick one", 10s, failure);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 4);
    EXPECT_EQ(failure, "");

    const pid_t slow = SleepingChild(false);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(test_support::AwaitChild(slow, "the slow one", 200ms, failure));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(failure, "the slow one (pid " + std::to_string(slow) +
                           ") did not end within 200 ms and was killed");
    EXPECT_TRUE(Reaped(slow));
}

TEST(RunCommand, GivesTheOutputAndStatusOrKillsTheWholeCommandAtItsLimit) {
    const test_support::CommandResult done = RunCommand("echo one; echo two; exit 3", 10s);
    EXPECT_EQ(done.Output, "one\ntwo");
    EXPECT_EQ(done.ExitCode, 3);
    EXPECT_EQ(done.Failure, "");

    // A command that never ends, with a child of its own that holds the pipe.
    const auto start = std::chrono::steady_clock::now();
    const test_support::CommandResult stuck = RunCommand("sleep 60 & echo $!; wait", 300ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(stuck.Failure, "'sleep 60 & echo $!; wait' did not end within 300 ms and was killed");
    EXPECT_EQ(stuck.ExitCode, -1);
    const pid_t sleeper = std::stoi(stuck.Output);
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (!Ended(sleeper) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(Ended(sleeper)) << "the command's own child was killed with it";
}

TEST(ReadLineWithin, GivesTheFirstLineOrWhatCameByTheLimit) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(test_support::ReadLineWithin(ends[0], 200ms), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    ASSERT_EQ(::write(ends[1], "PORT 5\nmore", 11), 11);
    EXPECT_EQ(test_support::ReadLineWithin(ends[0], 200ms), "PORT 5");
    EXPECT_EQ(test_support::ReadLineWithin(ends[0], 200ms), "more");
    ::close(ends[1]);
    EXPECT_EQ(test_support::ReadLineWithin(ends[0], 10s), "") << "the end of the file";
    ::close(ends[0]);
}

// Two suites on one machine each start their own: no fixed port to fight over.
TEST(StandInServer, TwoAtOnceListenOnPortsOfTheirOwn) {
    const test_support::StandInServer first, second;
    EXPECT_GT(first.Port(), 0);
    EXPECT_GT(second.Port(), 0);
    EXPECT_NE(first.Port(), second.Port());
    first.SetMode("four");
    second.SetMode("ok");
    EXPECT_EQ(MakeCurlHttpClient()->Get(first.Address("/x")), "OK|a|b|c|d");
    EXPECT_EQ(MakeCurlHttpClient()->Get(second.Address("/x")), "OK");
}
