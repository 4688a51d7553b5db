#pragma once
// Kills a writer at each step of one save: the save runs in a child process that
// dies (SIGKILL) just before the n-th system call of its safe writes, for n = 1,
// 2, ... until a save gets through. What the files hold after each kill is then
// what a start would find.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "host/FileSystem.h"

namespace cm::test {

namespace detail {
inline int g_killAt = 0;
inline int g_calls = 0;
inline void killAtStep(const char* /*call*/) {
    if (++g_calls == g_killAt) {
        ::raise(SIGKILL);
    }
}
}  // namespace detail

// `prepare` runs before each child, `save` in the child (true when it wrote), and
// `check(n)` after the kill before call n, or with n = 0 after the save that got
// through. Answers the number of system calls of one save.
inline int sweepKills(const std::function<void()>& prepare, const std::function<bool()>& save,
                      const std::function<void(int)>& check) {
    for (int n = 1;; ++n) {
        prepare();
        const pid_t child = ::fork();
        if (child < 0) {
            ADD_FAILURE() << "cannot fork";
            return 0;
        }
        if (child == 0) {
            detail::g_killAt = n;
            host::FileSystem::setStepHook(&detail::killAtStep);
            ::_exit(save() ? 0 : 2);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            check(0);
            return n - 1;
        }
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            ADD_FAILURE() << "the writer stopped by itself before call " << n << ", status " << status;
            return n;
        }
        const bool failedBefore = ::testing::Test::HasFailure();
        check(n);
        if (!failedBefore && ::testing::Test::HasFailure()) {
            return n;
        }
    }
}

}  // namespace cm::test
