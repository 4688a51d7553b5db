/*
 * Takes over the running scene for one video and hands it back afterwards. Entering notes which
 * scene children were already hidden, then pauses game and audio and hides the rest; leaving
 * reverses this from that note. Playback ends through the host's completion event or a tap on the
 * skip button. Both paths remove the player before they call the finish listener, so the listener
 * finds the scene restored, and they share m_isFinish to avoid a second call.
 */
#include "engine/VideoPlayer.h"

#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/NodeAnimation.h"
#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "engine/Visible.h"

namespace cm {

host::Handle VideoPlayer::createNode(const std::string& fileName) {
    return makeHost<host::VideoWidget>(fileName);
}

void VideoPlayer::init(const std::string& /*fileName*/) {
    m_isFinish = false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(0.5, 0.5);
    setContentSize(visible().width, visible().height);
    setFullScreenEnabled(true);
    setKeepAspectRatioEnabled(true);
}

void VideoPlayer::onEnter() {
    Node::onEnter();
    setTouchForMask(*this, TouchRecord::create());
    const Ref<SceneNode>& scene = g_scene();
    if (scene) {
        m_hideNodeList.clear();
        // Children that are already invisible are noted before setChildrenVisible(false), since
        // afterwards they could not be told from those hidden for the video.
        for (const Ref<Node>& child : scene->getChildren()) {
            if (!child->isVisible()) {
                m_hideNodeList.push_back(child);
            }
        }
        scene->pauseGame();
        scene->setChildrenVisible(false);
    }
    Audio::getInstance().pauseAll();
    // The scene call above also hides the player when it is a child of the scene, so it shows
    // itself last.
    setVisible(true);
}

void VideoPlayer::onExit() {
    Node::onExit();
    const Ref<SceneNode>& scene = g_scene();
    if (scene) {
        scene->setChildrenVisible(true);
        scene->resumeGame();
    }
    Audio::getInstance().resumeAll();
    // This must follow setChildrenVisible(true), which also shows the children that were hidden
    // before the video began.
    for (const Ref<Node>& node : m_hideNodeList) {
        node->setVisible(false);
    }
    m_hideNodeList.clear();
}

bool VideoPlayer::setKeepAspectRatioEnabled(bool isEnabled) {
    auto* h = nativeAs<host::VideoWidget>();
    // Without a native widget the result is false and nothing is called; the playback controls
    // below do the same.
    return h && h->setKeepAspectRatioEnabled(isEnabled);
}

bool VideoPlayer::setFullScreenEnabled(bool isEnabled) {
    auto* h = nativeAs<host::VideoWidget>();
    return h && h->setFullScreenEnabled(isEnabled);
}

bool VideoPlayer::play() {
    auto* h = nativeAs<host::VideoWidget>();
    return h && h->play();
}

bool VideoPlayer::stop() {
    auto* h = nativeAs<host::VideoWidget>();
    return h && h->stop();
}

bool VideoPlayer::pause() {
    auto* h = nativeAs<host::VideoWidget>();
    return h && h->pause();
}

bool VideoPlayer::resume() {
    auto* h = nativeAs<host::VideoWidget>();
    return h && h->resume();
}

bool VideoPlayer::setFinishListener(FinishListener listener) {
    // The listener is kept even when the method returns false for lack of a native widget.
    m_finishListener = std::move(listener);
    m_eventListener = [](Node& object, int eventType) {
        if (auto* player = dynamic_cast<VideoPlayer*>(&object)) {
            player->onCompletion(eventType);
        }
    };
    auto* h = nativeAs<host::Widget>();
    if (!h) {
        return false;
    }
    h->addEventListener();
    return true;
}

void VideoPlayer::onCompletion(int eventType) {
    if (eventType != host::widget_event::kVideoCompleted || m_isFinish) {
        return;
    }
    // Set before the action is queued, so a repeated completion event cannot queue a second
    // removal.
    m_isFinish = true;
    const Ref<Node> me = self();
    if (!me) {
        return;
    }
    runAction(*this, Sequence(DelayTime(0), CallFunc<Node>(me, [](Node& node) {
                                  auto& player = static_cast<VideoPlayer&>(node);
                                  // Held: removal kills the wrapper, the listener still needs it.
                                  const Ref<Node> keep = player.self();
                                  player.removeFromParent(true);
                                  player.callFinishListener();
                              })));
}

void VideoPlayer::callFinishListener() {
    if (!m_finishListener) {
        return;
    }
    // Moved out before the call, so a nested call finds no listener, and one installed by the
    // listener itself is not wiped afterwards.
    const FinishListener listener = std::move(m_finishListener);
    m_finishListener = nullptr;
    listener(*this);
}

void VideoPlayer::showSkipButton(bool isShow) {
    if (m_skipButton) {
        m_skipButton->setVisible(isShow);
        return;
    }
    if (!isShow) {
        return;
    }
    m_skipButton = Sprite::create(kSkipButton);
    addChild(*m_skipButton);
    const Vec corner = visible().rightTop;
    // For a top right corner at (540, 960) the button sits at (450, 930).
    m_skipButton->setPosition(corner.x - 90, corner.y - 30);
    m_skipButton->setScale(0.8);
    auto touch = TouchRecord::create();
    touch->isScale = false;
    touch->sound = std::string();
    // The callback holds the player weakly, because the player owns the button and a strong
    // reference could keep both alive.
    std::weak_ptr<Node> weak = weak_from_this();
    touch->onEnded = [weak](TouchRecord&, const Vec&) {
        const Ref<Node> me = weak.lock();
        auto* player = dynamic_cast<VideoPlayer*>(me.get());
        if (!player || !player->alive()) {
            return;
        }
        player->removeFromParent(true);
        if (!player->m_isFinish) {
            player->m_isFinish = true;
            player->callFinishListener();
        }
    };
    setTouch(*m_skipButton, touch);
}

}  // namespace cm
