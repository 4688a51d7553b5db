// The desktop program as a user starts it: the built executable in a child process, with its
// exit status and what it printed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace cm {
namespace {

struct Outcome {
    int status = -1;  // the exit status, -1 when it did not exit
    std::string output;
};

// Runs the program with `args`, its environment this one's with `env` (NAME=value) put over it.
Outcome runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& own : env) {
            // Compares the name together with its '=', so "SDL_VIDEODRIVER=x11" gives way to
            // "SDL_VIDEODRIVER=dummy" (16 characters alike) while a longer name that merely starts
            // the same stays. Each string in env must therefore contain a '='.
            replaced = replaced || entry.compare(0, own.find('=') + 1, own, 0, own.find('=') + 1) == 0;
        }
        if (!replaced) {
            environment.push_back(entry);
        }
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<std::string> argvText{CM_APP_PATH};
    argvText.insert(argvText.end(), args.begin(), args.end());
    // posix_spawn wants arrays that end in a null pointer. The pointers lead into the strings
    // themselves, so the vectors must stay unchanged until the child has been started.
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> out;
        for (std::string& t : texts) {
            out.push_back(t.data());
        }
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argv = pointers(argvText);
    std::vector<char*> envp = pointers(environment);

    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one pipe, so output holds messages from either in the order they were
    // written.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // With an empty input the child cannot wait for someone to type.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    Outcome outcome;
    char buffer[4096];
    ssize_t n;
    // Reading to the end comes before waitpid, since a child that fills the pipe would block and
    // never exit. The end arrives only because the parent has closed its own write end above.
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        outcome.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeEnds[0]);
    // Without a child there is nothing to wait for; the status stays -1.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return outcome;
    }
    int wait = 0;
    ::waitpid(child, &wait, 0);
    // A child killed by a signal keeps -1, so a crash matches none of the statuses the tests
    // expect.
    if (WIFEXITED(wait)) {
        outcome.status = WEXITSTATUS(wait);
    }
    return outcome;
}

TEST(DesktopApp, HeadlessWinsOverTheVideoDriverOfTheEnvironment) {
    test::TempDir dir;
    const std::string shot = dir.file("shot.png");
    // The driver name is one SDL does not have, so the run can succeed only if the flag outranks
    // the environment.
    const Outcome run =
        runGame({"--headless", "--frames", "2", "--writable", dir.path(), "--screenshot", shot},
                {"SDL_VIDEODRIVER=nosuchdriver"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << run.output;
}

TEST(DesktopApp, AnAssetFolderWithoutTheGamesAssetsStopsTheStartNamingIt) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.file("empty"));
    std::filesystem::create_directories(dir.file("other"));
    std::ofstream(dir.file("other/notes.txt")) << "not an asset";
    std::ofstream(dir.file("plain")) << "a file, not a folder";
    // Tables without pictures, fonts or sounds, as in the repository's asset sources.
    std::filesystem::create_directories(dir.file("tables/data"));
    // "missing" is the one name not created above. The quotes in the search below make the whole
    // path match, not just the start of a longer one.
    for (const std::string name : {"missing", "empty", "other", "plain", "tables"}) {
        SCOPED_TRACE(name);
        const std::string assets = dir.file(name);
        const Outcome run =
            runGame({"--headless", "--frames", "1", "--writable", dir.file("w"), "--assets", assets});
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("\"" + assets + "\""), std::string::npos) << run.output;
    }
}

TEST(DesktopApp, TheBotPlaysByItselfAndSavesAndASeedThatIsNoNumberStopsTheStart) {
    test::TempDir dir;
    // This run goes without --headless, so the dummy driver spares it a display. The 900 frames
    // must be enough for the bot to reach a save.
    const Outcome played =
        runGame({"--bot", "5", "--frames", "900", "--writable", dir.path()}, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("Data/LegionData"))) << played.output;
    // A bad argument ends with 2, apart from the 1 that an unusable asset folder gives.
    const Outcome refused = runGame({"--bot", "five", "--frames", "1", "--writable", dir.path()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("--bot takes a whole number"), std::string::npos) << refused.output;
}

}  // namespace
}  // namespace cm
