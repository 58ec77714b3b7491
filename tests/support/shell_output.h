#pragma once
// What a shell command prints.

#include "tests/support/child_process.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace test_support {

// The command's standard output, without its last line break. A command that
// has not ended within the limit is killed, and the call throws saying so.
inline std::string Output(const std::string& command,
                          std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    CommandResult result = RunCommand(command, limit);
    if (!result.Failure.empty()) throw std::runtime_error(result.Failure);
    return result.Output;
}

} // namespace test_support
