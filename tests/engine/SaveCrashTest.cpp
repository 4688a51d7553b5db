// A writer process is killed at random moments while it saves a record through
// the save-file convention; after every kill the record loads as the last or the
// one-before-last complete one, never as damaged data or nothing, and the backup
// holds the record before it (or the same one). Then a writer is killed before
// each system call of one save, of one file and of several written as one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/SaveText.h"
#include "engine/FileUtils.h"
#include "support/KillSweep.h"
#include "support/TempDir.h"

namespace cm {
namespace {

// Large enough that a torn write would show; the number stands at both ends.
Value record(long n) {
    auto t = Table::make();
    t->set(Key("first"), Value(static_cast<double>(n)));
    for (int slot = 1; slot <= 400; ++slot) {
        auto car = Table::make();
        car->set(Key("carID"), Value(static_cast<double>((n + slot) % 30 + 1)));
        car->set(Key("gold"), Value(std::string(60, static_cast<char>('0' + n % 10))));
        t->set(Key(slot), Value(car));
    }
    t->set(Key("last"), Value(static_cast<double>(n)));
    return Value(t);
}

// The record's number, or -1 when it is not one complete record.
long parseRecord(const Value& v) {
    if (!v.isTable() || !v["first"].isNumber()) {
        return -1;
    }
    const long n = static_cast<long>(v["first"].asNumber());
    return SaveText::write(v) == SaveText::write(record(n)) ? n : -1;
}

[[noreturn]] void writeForever(const std::string& writable, long next, int reportFd) {
    host::FileSystem files;
    files.setWritablePath(writable);
    FileUtils utils(files);
    for (;; ++next) {
        if (!utils.saveToTableFile(record(next), "LegionData")) {
            _exit(2);
        }
        if (::write(reportFd, &next, sizeof next) != sizeof next) {
            _exit(3);
        }
    }
}

TEST(SaveCrash, EveryKillLeavesTheLastOrPreviousRecord) {
    test::TempDir dir;
    host::FileSystem files;
    files.setWritablePath(dir.path());
    FileUtils utils(files);
    ASSERT_TRUE(utils.saveToTableFile(record(0), "LegionData"));
    const std::string backup = dir.path() + "Data/LegionData_backup";

    std::mt19937 random(12345);
    long reported = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const long start = parseRecord(utils.loadTableFile("LegionData")) + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            writeForever(dir.path(), start, fds[1]);
        }
        ::close(fds[1]);
        // Wait for one finished write, so every kill lands among writes however busy the machine is.
        long n = 0;
        ASSERT_EQ(::read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
        reported = n;
        ::usleep(random() % 4000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        while (::read(fds[0], &n, sizeof n) == sizeof n) {
            reported = n;
        }
        ::close(fds[0]);

        const long onDisk = parseRecord(utils.loadTableFile("LegionData"));
        ASSERT_TRUE(onDisk == reported || onDisk == reported + 1)
            << "round " << round << ": loaded " << onDisk << ", last reported " << reported;
        const long kept = parseRecord(SaveText::read(files.readFile(backup).value_or("")));
        ASSERT_TRUE(kept == onDisk - 1 || kept == onDisk)
            << "round " << round << ": backup holds " << kept << ", main " << onDisk;
        reported = onDisk;
    }
    EXPECT_GE(reported, 200);
}

// Saves record `n` as every named file: one alone, or several as one write.
bool saveAll(FileUtils& utils, const std::vector<std::string>& names, long n) {
    if (names.size() == 1) {
        return utils.saveToTableFile(record(n), names.front());
    }
    std::vector<std::pair<std::string, Value>> files;
    for (const std::string& name : names) {
        files.emplace_back(name, record(n));
    }
    return utils.saveToTableFiles(files);
}

TEST(SaveCrash, AKillBeforeAnyCallOfASaveLeavesEveryFileOldOrEveryFileNew) {
    const std::vector<std::vector<std::string>> saves{{"LegionData"}, {"LegionData", "SoleData"}};
    for (const std::vector<std::string>& names : saves) {
        SCOPED_TRACE(std::to_string(names.size()) + " file(s)");
        std::optional<test::TempDir> dir;
        host::FileSystem files;
        FileUtils utils(files);
        const int calls = test::sweepKills(
            [&] {
                dir.emplace();
                files.setWritablePath(dir->path());
                ASSERT_TRUE(saveAll(utils, names, 0));
                ASSERT_TRUE(saveAll(utils, names, 1));
            },
            [&] { return saveAll(utils, names, 2); },
            [&](int call) {
                const long first = parseRecord(utils.loadTableFile(names.front()));
                ASSERT_TRUE(first == 1 || first == 2)
                    << "killed before call " << call << ": loaded " << first;
                for (const std::string& name : names) {
                    EXPECT_EQ(parseRecord(utils.loadTableFile(name)), first) << name << ", call " << call;
                    // One file alone may be killed between keeping its backup and taking its new text.
                    const auto backup = files.readFile(dir->path() + "Data/" + name + "_backup");
                    const long kept = parseRecord(SaveText::read(backup.value_or("")));
                    EXPECT_TRUE(kept == first - 1 || (names.size() == 1 && kept == first))
                        << name << ", call " << call << ": backup holds " << kept;
                }
            });
        // Every file is written, flushed and renamed: the sweep reached each of those calls.
        EXPECT_GE(calls, static_cast<int>(names.size()) * 6);
    }
}

}  // namespace
}  // namespace cm
