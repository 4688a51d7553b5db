/*
 * Tests that the music and sound switches survive a restart and that changes are written with few
 * disk writes. A changed switch marks the settings dirty and puts them on the application's update
 * list; the next update saves them and takes them off again. A failed save leaves them dirty and
 * listed for another try, and destroying the instance writes what is left. The tests simulate a
 * restart by destroying the singleton and asking for it again.
 */
#include "engine/GameSetting.h"

#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/SaveText.h"
#include "core/Setting.h"
#include "engine/Application.h"
#include "host/FileSystem.h"
#include "support/TempDir.h"

namespace cm {
namespace {

class GameSettingTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Read while the fixture is constructed, before SetUp redirects the shared file system to the
    // temporary folder.
    std::string previousWritable = host::FileSystem::instance().writablePath();

    void SetUp() override {
        host::FileSystem::instance().setWritablePath(dir.path());
        // Brings the shared defaults back, since a test may have altered them.
        initSetting(Platform::Desktop);
        // The settings are loaded when the instance is made, so an older one must go before the
        // new folder can count.
        GameSetting::destroyInstance();
    }
    void TearDown() override {
        // Destroying the settings may write, so it happens while the path still points to the
        // temporary folder. Restoring the path first could send a test's save to the previous
        // location.
        GameSetting::destroyInstance();
        Application::destroyInstance();
        host::FileSystem::instance().setWritablePath(previousWritable);
    }
    // The application's update step, which is where the save happens; then the write it made, if any.
    void nextFrame(float delta = 1.0f / 60) {
        Application::getInstance().m_updateList.update(delta);
        takeWrite();
    }
    // Each write makes the main file anew: taking it away after every step counts the writes.
    void takeWrite() {
        const std::string path = dir.path() + "Data/GameSetting";
        // Counts at most one write per call, so it has to run after each step whose writes matter.
        if (auto text = host::FileSystem::instance().readFile(path)) {
            ++writes;
            savedText = *text;
            host::FileSystem::instance().removeFile(path);
        }
    }
    // While "Data" is a plain file, no save can be written.
    void breakDataFolder(bool broken) {
        auto& files = host::FileSystem::instance();
        if (broken) {
            // The folder goes first, because a plain file cannot be written where a folder of the
            // same name stands.
            files.removeDirectory(dir.path() + "Data");
            ASSERT_TRUE(files.writeFileSafely(dir.path() + "Data", "", nullptr, nullptr));
        } else {
            files.removeFile(dir.path() + "Data");
        }
    }

    int writes = 0;
    std::string savedText;
};

TEST_F(GameSettingTest, FirstStartHasBothOnAndChangesPersistAfterOneFrame) {
    GameSetting& s = GameSetting::getInstance();
    EXPECT_TRUE(s.isOpenMusic);
    EXPECT_TRUE(s.isOpenSound);

    s.set("isOpenMusic", false);
    s.set("isOpenSound", false);
    takeWrite();
    EXPECT_EQ(writes, 0);  // nothing until the next application update
    nextFrame();
    nextFrame();
    EXPECT_EQ(writes, 1);  // one write for the frame's two changes, none after
    const Value saved = SaveText::read(savedText);
    EXPECT_FALSE(saved["isOpenMusic"].asBool());
    EXPECT_FALSE(saved["isOpenSound"].asBool());
    // Once saved, the settings leave the update list and cost nothing per frame until the next
    // change.
    EXPECT_FALSE(Application::getInstance().m_updateList.contains(s));

    GameSetting::destroyInstance();
    // takeWrite has removed the main file by now, so the values must survive a restart without it.
    EXPECT_FALSE(GameSetting::getInstance().isOpenMusic);
    EXPECT_FALSE(GameSetting::getInstance().isOpenSound);
}

TEST_F(GameSettingTest, SettingTheSameValueWritesNothing) {
    GameSetting& s = GameSetting::getInstance();
    s.set("isOpenSound", true);
    // Both switches start as true, so this call changes nothing and must neither mark the settings
    // dirty nor list them.
    EXPECT_FALSE(s.isDirty());
    EXPECT_FALSE(Application::getInstance().m_updateList.contains(s));
    nextFrame();
    EXPECT_EQ(writes, 0);
}

TEST_F(GameSettingTest, AFailedWriteStaysDirtyAndIsTriedAgain) {
    // The failed save is expected, so its error line is swallowed.
    setErrorWriter([](std::string_view) {});
    GameSetting& s = GameSetting::getInstance();
    breakDataFolder(true);
    s.set("isOpenMusic", false);
    nextFrame();
    EXPECT_TRUE(s.isDirty());
    EXPECT_TRUE(Application::getInstance().m_updateList.contains(s));
    breakDataFolder(false);
    // Steps of a whole second leave room for a retry that waits a while after a failure. Twenty
    // steps bound the wait, and the loop ends as soon as a save succeeds.
    for (int frame = 0; frame < 20 && s.isDirty(); ++frame) {
        nextFrame(1);
    }
    setErrorWriter(nullptr);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(s.isDirty());
    EXPECT_FALSE(SaveText::read(savedText)["isOpenMusic"].asBool());
    EXPECT_FALSE(Application::getInstance().m_updateList.contains(s));
}

TEST_F(GameSettingTest, StoppingWritesWhatIsStillDirty) {
    setErrorWriter([](std::string_view) {});
    breakDataFolder(true);
    GameSetting::getInstance().set("isOpenSound", false);
    // This save fails and leaves the change pending. No further update follows, so the write
    // counted below can come from destroyInstance alone.
    nextFrame();
    breakDataFolder(false);
    setErrorWriter(nullptr);
    GameSetting::destroyInstance();
    takeWrite();
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(GameSetting::getInstance().isOpenSound);
}

TEST_F(GameSettingTest, DefaultsComeFromTheSettingsAndBadFieldsKeepThem) {
    // Defaults and file are both prepared before the first getInstance, which reads them. The file
    // has no music field, so the altered default false applies; its sound field is text and not a
    // boolean, so the default true stays.
    g_setting().isOpenMusic = false;
    host::FileSystem::instance().createDirectory(dir.path() + "Data");
    ASSERT_TRUE(host::FileSystem::instance().writeFileSafely(dir.path() + "Data/GameSetting",
                                                             R"({["isOpenSound"]="off"})", nullptr, nullptr));
    GameSetting& s = GameSetting::getInstance();
    EXPECT_FALSE(s.isOpenMusic);
    EXPECT_TRUE(s.isOpenSound);
    s.set("volume", true);  // no such switch: logged, nothing changes
    EXPECT_FALSE(s.isDirty());
}

}  // namespace
}  // namespace cm
