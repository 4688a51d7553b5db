// The desktop program playing by itself (--bot) and saving, killed with SIGKILL at random moments and
// started again on the same writable folder: each start goes on from the last saved record or the one
// before it, never an older one, never a new game, and never dies by itself.
//
// CM_KILL_COUNT sets the number of kills (30 by default), CM_KILL_SEED the draw of the moments.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "core/SaveText.h"
#include "engine/FileUtils.h"
#include "host/FileSystem.h"
#include "soak/DesktopRun.h"
#include "support/TempDir.h"

namespace cm::test {
namespace {

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

struct Saved {
    bool present = false;
    int starts = 0;
    int level = 0;
    std::string text;
};

Saved readSaved(const Value& table) {
    Saved saved;
    if (table.isTable()) {
        saved.present = true;
        saved.starts = static_cast<int>(table["enterGameCount"].asNumber());
        saved.level = static_cast<int>(table["level"].asNumber());
        saved.text = SaveText::write(table);
    }
    return saved;
}

class KillDuringPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldWritable = host::FileSystem::instance().writablePath();
        host::FileSystem::instance().setWritablePath(dir.path());
    }
    void TearDown() override { host::FileSystem::instance().setWritablePath(m_oldWritable); }

    // The record a start would load (a committed write finished first), and the backup beside it.
    std::pair<Saved, Saved> onDisk() {
        FileUtils files;
        const Saved last = readSaved(files.loadTableFile("LegionData"));
        const Saved before = readSaved(SaveText::read(fileText(dir.file("Data/LegionData_backup"))));
        return {last, before};
    }

    // Waits (at most a minute) until the file's text is no longer `was`; the milliseconds waited, or -1.
    static int waitForChange(const std::string& path, const std::string& was) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::minutes(1)) {
            if (fileText(path) != was) {
                return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    TempDir dir;

private:
    std::string m_oldWritable;
};

TEST_F(KillDuringPlayTest, EveryStartGoesOnFromTheLastOrTheOneBeforeLastRecord) {
    const int kills = envNumber("CM_KILL_COUNT", 30);
    std::mt19937 draw(static_cast<unsigned>(envNumber("CM_KILL_SEED", 1)));
    const std::string log = dir.file("run.log");
    const std::string record = dir.file("Data/LegionData");
    // A start takes a while (about a second on the plain build, more under the sanitizers), then
    // saves at its login and every ten seconds of play (a fraction of a second here). One kill in four
    // falls before the run's first save could come; the others wait for it and fall between or during
    // the saves after it, up to a second and a half later.
    std::uniform_int_distribution<int> early(0, 3);
    std::uniform_int_distribution<int> later(0, 1500);
    int firstSave = 1000;
    Saved last;
    Saved lastBackup;
    int saves = 0;
    for (int kill = 1; kill <= kills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = startDesktop({"--writable", dir.path(), "--bot", std::to_string(kill)}, log);
        ASSERT_GT(child, 0);
        if (early(draw) == 0) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, firstSave)(draw)));
        } else {
            const int waited = waitForChange(record, last.present ? fileText(record) : std::string());
            firstSave = waited > 0 ? waited : firstSave;
            std::this_thread::sleep_for(std::chrono::milliseconds(later(draw)));
        }
        ::kill(child, SIGKILL);
        const int status = waitDesktop(child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the program ended by itself, status " << status << ":\n"
            << fileText(log);

        const auto [now, backup] = onDisk();
        if (last.present) {
            ASSERT_TRUE(now.present) << "the saved record is gone";
            // A run that saved went on from the last record or its backup (their count + 1); one that
            // did not left the record as it was.
            if (now.text != last.text) {
                ++saves;
                const bool fromLast = now.starts == last.starts + 1;
                const bool fromBackup = lastBackup.present && now.starts == lastBackup.starts + 1;
                EXPECT_TRUE(fromLast || fromBackup) << now.text;
                EXPECT_GE(now.level,
                          lastBackup.present ? std::min(lastBackup.level, last.level) : last.level);
            }
        } else if (now.present) {
            ++saves;
            EXPECT_EQ(now.starts, 1);
        }
        if (::testing::Test::HasFailure()) {
            return;
        }
        last = now;
        lastBackup = backup;
    }
    // The record survived every kill and a clean start reads it.
    EXPECT_EQ(runDesktop({"--writable", dir.path(), "--frames", "60"}, log), 0) << fileText(log);
    const Saved final = onDisk().first;
    EXPECT_GE(final.starts, last.starts);
    EXPECT_GE(saves, kills / 2) << "too few runs saved for the kills to test anything";
    std::cout << kills << " kills, " << saves << " runs saved, the record counts " << final.starts
              << " starts\n";
}

}  // namespace
}  // namespace cm::test
