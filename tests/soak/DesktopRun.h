#pragma once
// The built desktop program in a child process that the test may kill: started without waiting, its
// output into a log file, stdin from /dev/null, the video driver "dummy" so that it runs on the null
// backend (no drawing: frames as fast as the game steps).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace cm::test {

// The child's pid, or -1 when it could not start.
inline pid_t startDesktop(const std::vector<std::string>& args, const std::string& logPath) {
    std::vector<std::string> texts{CM_APP_PATH};
    texts.insert(texts.end(), args.begin(), args.end());
    std::vector<std::string> environment{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0) {
            environment.push_back(entry);
        }
    }
    auto pointers = [](std::vector<std::string>& list) {
        std::vector<char*> out;
        for (std::string& t : list) {
            out.push_back(t.data());
        }
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argv = pointers(texts);
    std::vector<char*> envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

// The wait status of the child once it ended.
inline int waitDesktop(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Runs the program to its end; its exit status, or -1 when it did not exit by itself.
inline int runDesktop(const std::vector<std::string>& args, const std::string& logPath) {
    const pid_t child = startDesktop(args, logPath);
    if (child < 0) {
        return -1;
    }
    const int status = waitDesktop(child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace cm::test
