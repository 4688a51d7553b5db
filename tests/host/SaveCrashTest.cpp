// A writer process is killed at random moments while it saves; after every kill
// the main file holds the last or the one-before-last complete record and the
// backup the record before it (or the same one).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "host/FileSystem.h"
#include "support/TempDir.h"

namespace cm::host {
namespace {

// Records are large enough that a torn write would show, and carry their number at both ends.
std::string record(long n) {
    const std::string tag = std::to_string(n);
    return "begin " + tag + "\n" + std::string(64 * 1024, static_cast<char>('a' + n % 26)) + "\nend " + tag;
}

// The record's number, or -1 when the text is not one complete record.
long parseRecord(const std::optional<std::string>& text) {
    if (!text || text->rfind("begin ", 0) != 0) {
        return -1;
    }
    const long n = std::stol(text->substr(6, text->find('\n') - 6));
    return *text == record(n) ? n : -1;
}

[[noreturn]] void writeForever(const std::string& main, const std::string& backup, long next, int reportFd) {
    FileSystem files;
    for (;; ++next) {
        if (!files.writeFileSafely(main, record(next), &backup, nullptr)) {
            _exit(2);
        }
        if (::write(reportFd, &next, sizeof next) != sizeof next) {
            _exit(3);
        }
    }
}

TEST(SaveCrash, EveryKillLeavesTheLastOrPreviousRecord) {
    test::TempDir dir;
    const std::string main = dir.file("LegionData");
    const std::string backup = main + "_backup";
    FileSystem files;
    ASSERT_TRUE(files.writeFileSafely(main, record(0), &backup, nullptr));

    std::mt19937 random(12345);
    long reported = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const long start = parseRecord(files.readFile(main)) + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeForever(main, backup, start, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(500 + random() % 8000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        long n = 0;
        while (::read(fds[0], &n, sizeof n) == sizeof n) {
            reported = n;
        }
        ::close(fds[0]);

        const long onDisk = parseRecord(files.readFile(main));
        ASSERT_TRUE(onDisk == reported || onDisk == reported + 1)
            << "round " << round << ": main holds " << onDisk << ", last reported " << reported;
        const long kept = parseRecord(files.readFile(backup));
        // Killed between keeping the backup and replacing the main file, both hold the same record.
        ASSERT_TRUE(kept == onDisk - 1 || kept == onDisk)
            << "round " << round << ": backup holds " << kept << ", main " << onDisk;
        reported = onDisk;
    }
    // The kills must have landed among real writes, not only before the first one.
    EXPECT_GT(reported, 200) << "too few records written to exercise the kills";
}

}  // namespace
}  // namespace cm::host
