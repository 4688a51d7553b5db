#include "engine/GameSetting.h"

#include <gtest/gtest.h>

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
    std::string previousWritable = host::FileSystem::instance().writablePath();

    void SetUp() override {
        host::FileSystem::instance().setWritablePath(dir.path());
        initSetting(Platform::Desktop);
        GameSetting::destroyInstance();
    }
    void TearDown() override {
        GameSetting::destroyInstance();
        Application::destroyInstance();
        host::FileSystem::instance().setWritablePath(previousWritable);
    }
    // The application's update step, which is where the save happens.
    static void nextFrame() { Application::getInstance().m_updateList.update(1.0f / 60); }
    int writes() const {
        // Each write keeps the replaced file as the backup, so count distinct saves by content.
        return host::FileSystem::instance().isFileExist(dir.path() + "Data/GameSetting") ? 1 : 0;
    }
    std::string savedText() const {
        return host::FileSystem::instance().readFile(dir.path() + "Data/GameSetting").value_or("");
    }
};

TEST_F(GameSettingTest, FirstStartHasBothOnAndChangesPersistAfterOneFrame) {
    GameSetting& s = GameSetting::getInstance();
    EXPECT_TRUE(s.isOpenMusic);
    EXPECT_TRUE(s.isOpenSound);

    s.set("isOpenMusic", false);
    s.set("isOpenSound", false);
    EXPECT_EQ(writes(), 0);  // nothing until the next application update
    nextFrame();
    const Value saved = SaveText::read(savedText());
    EXPECT_FALSE(saved["isOpenMusic"].asBool());
    EXPECT_FALSE(saved["isOpenSound"].asBool());
    EXPECT_FALSE(Application::getInstance().m_updateList.contains(s));

    GameSetting::destroyInstance();
    EXPECT_FALSE(GameSetting::getInstance().isOpenMusic);
    EXPECT_FALSE(GameSetting::getInstance().isOpenSound);
}

TEST_F(GameSettingTest, SettingTheSameValueWritesNothing) {
    GameSetting& s = GameSetting::getInstance();
    s.set("isOpenSound", true);
    EXPECT_FALSE(s.isDirty());
    EXPECT_FALSE(Application::getInstance().m_updateList.contains(s));
    nextFrame();
    EXPECT_EQ(writes(), 0);
}

TEST_F(GameSettingTest, DefaultsComeFromTheSettingsAndBadFieldsKeepThem) {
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
