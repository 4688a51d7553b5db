/*
 * Runs the whole game inside a test, on state that belongs to the process: the host, the director,
 * the file system paths and the player environment. SetUp points these at the fixture's own
 * folder, clock and audio recorder, startGame writes the save and starts the program, and the
 * input helpers hand events to the host and run frames so that the game reacts. TearDown takes the
 * game down and detaches everything the fixture owns before its members are destroyed.
 * GameGlFixture swaps in a drawing backend and reads its pictures back.
 */
#include "support/GameFixture.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>

#include "core/Log.h"
#include "core/MathExt.h"
#include "core/Setting.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/MouseListener.h"
#include "engine/SceneManager.h"
#include "host/ActionManager.h"
#include "host/FileSystem.h"
#include "module/GameModule.h"
#include "player/PlayerEnv.h"
#include "support/ErrorText.h"

namespace cm::test {

void GameFixture::SetUp() {
    BridgeTest::SetUp();
    // Local time then equals UTC, so dates worked out from the device clock don't depend on the
    // machine's time zone.
    setenv("TZ", "UTC", 1);
    tzset();
    host.reset();
    host::setAudioDevice(&audio);
    // Kept so that TearDown can put the paths back after the temporary folder has been in use.
    m_oldWritablePath = host::FileSystem::instance().writablePath();
    m_oldSearchPaths = host::FileSystem::instance().searchPaths();
    host::FileSystem::instance().setWritablePath(m_dir.path());
    host::FileSystem::instance().addSearchPath(CM_BUILD_ASSET_DIR);
    host.setAssetPath(CM_BUILD_ASSET_DIR);
    PlayerEnv env;
    // Reads the member on each call, so a test can move the clock while the game runs.
    env.deviceTime = [this] { return deviceTime; };
    PlayerEnv::install(env);
}

void GameFixture::TearDown() {
    if (m_started) {
        // The program is shut down while its backend is still attached; only a game that startGame
        // got running needs this.
        host.shutdown();
    }
    MouseListener::resetMovement();
    host::ActionManager::shared().clear();
    Director::destroyInstance();
    host.setBackend(nullptr);
    host.reset();
    host::setAudioDevice(nullptr);
    PlayerEnv::install({});
    mathx::setRandomSource(nullptr);
    host::FileSystem::instance().setWritablePath(m_oldWritablePath);
    host::FileSystem::instance().setSearchPaths(m_oldSearchPaths);
    BridgeTest::TearDown();
}

bool GameFixture::writeSave() {
    FileUtils files;
    for (const auto& [name, text] :
         {std::pair{"LegionData", &save.legion}, std::pair{"SoleData", &save.sole}}) {
        // A record left empty leaves no file, so the game starts without it.
        if (text->empty()) {
            continue;
        }
        const Value table = parseJson(*text);
        if (!table.isTable()) {
            ADD_FAILURE() << name << " is not a JSON object: " << *text;
            return false;
        }
        if (!files.saveToTableFile(table, name)) {
            ADD_FAILURE() << name << " could not be written under " << m_dir.path();
            return false;
        }
    }
    return true;
}

bool GameFixture::startGame() {
    if (!writeSave()) {
        return false;
    }
    host.setBackend(&backend());
    if (frameSize) {
        if (std::optional<GLView> view = Director::getInstance().getOpenGLView()) {
            view->setFrameSize(frameSize->first, frameSize->second);
        }
    }
    if (!firstScene.empty()) {
        // The name is pasted into the JSON without escaping, so it must be a plain scene name:
        // "GameScene" gives {"sceneName": "GameScene"}.
        host.setConfigText(R"({"sceneName": ")" + firstScene + R"("})");
    }
    host.setProgram({[this] { startup(GameModule::startupSteps(&bridge)); }, GameModule::unload});
    host.start();
    if (addMakers) {
        addMakers();
    }
    m_started = true;
    // The application seeds the source from the clock at start; the test's draws start from a known seed.
    mathx::seedRandom(kRandomSeed);
    frame();
    return true;
}

Value GameFixture::savedTable(std::string_view fileName) const {
    return FileUtils().loadTableFile(fileName);
}

void GameFixture::frame(float delta) {
    host.frame(delta);
}

void GameFixture::frames(int count, float delta) {
    for (int i = 0; i < count; ++i) {
        frame(delta);
    }
}

void GameFixture::runFor(double seconds) {
    // Rounds to the nearest frame. 0.5 s divided by the float 1/60 comes out just under 30, which
    // plain truncation would turn into 29 frames.
    frames(static_cast<int>(seconds / kFrame + 0.5));
}

std::string GameFixture::runningSceneName() const {
    const Ref<SceneNode>& scene = g_scene();
    return scene && scene->nodeClass() ? scene->nodeClass()->moduleName() : std::string();
}

bool GameFixture::reachScene(std::string_view moduleName, int maxFrames) {
    // The name is checked before each frame, so a scene that already runs costs no frame; the
    // check after the loop covers the last frame.
    for (int i = 0; i < maxFrames && runningSceneName() != moduleName; ++i) {
        frame();
    }
    return runningSceneName() == moduleName;
}

void GameFixture::touchBegan(float x, float y) {
    host.onTouch(host::TouchPhase::Began, x, y);
    frame();
}

void GameFixture::touchMoved(float x, float y) {
    host.onTouch(host::TouchPhase::Moved, x, y);
    frame();
}

void GameFixture::touchEnded(float x, float y) {
    host.onTouch(host::TouchPhase::Ended, x, y);
    frame();
}

void GameFixture::tap(float x, float y) {
    // Both phases are handed over before the one frame runs, unlike touchBegan followed by
    // touchEnded, which takes two.
    host.onTouch(host::TouchPhase::Began, x, y);
    host.onTouch(host::TouchPhase::Ended, x, y);
    frame();
}

void GameFixture::drag(float fromX, float fromY, float toX, float toY, int steps) {
    touchBegan(fromX, fromY);
    for (int i = 1; i <= steps; ++i) {
        // t ends at 1, so the last move is already on the target before the release. From x 0 to
        // 80 in 8 steps the moves are at 10, 20 and so on to 80, and the drag takes 10 frames in
        // all.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        touchMoved(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t);
    }
    touchEnded(toX, toY);
}

void GameFixture::pressKey(const std::string& keyName) {
    host.onKeyDown(keyName);
    host.onKeyUp(keyName);
    frame();
}

bool GameFixture::loggedErrorContaining(std::string_view text) const {
    return anyLineContains(errors, text);
}

void GameGlFixture::SetUp() {
    // The last argument 0 keeps a video driver that the environment already names.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameFixture::SetUp();
    gl = std::make_unique<host::GlBackend>(Director::getInstance().sceneGraph());
    Director::getInstance().setOpenGLView(GLView(gl->view()));
}

void GameGlFixture::TearDown() {
    // The base detaches the backend from the host first; only then may the backend be destroyed.
    GameFixture::TearDown();
    gl.reset();
}

cm::testing::Image GameGlFixture::shot() {
    const std::string path = writablePath() + "shot.png";
    Director::getInstance().sceneGraph().beginFrame();
    gl->render();
    EXPECT_TRUE(gl->saveScreenshot(path));
    auto image = cm::testing::loadPng(path);
    EXPECT_TRUE(image) << SDL_GetError();
    // A failed capture is reported above and gives an empty image, so the test goes on to its
    // comparison.
    return image ? *image : cm::testing::Image{};
}

std::string GameGlFixture::golden(const std::string& name) {
    const char* root = std::getenv("CM_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/game/golden/" + name;
}

}  // namespace cm::test
