#pragma once
// The full-screen video player. While it is on screen the running scene's
// game is paused, the scene's other children are hidden and all audio is
// paused; leaving undoes all three and then, once, tells the finish listener.
// It works as a direct child of the running scene and swallows every touch.
// The game pauses through the scene's own pauseGame and resumeGame hooks.
//
// Life: made (content size of the visible area, full screen, aspect kept) ->
// on screen -> finished (completion event 3, or the skip button) -> removed
// (scene, game and audio restored) -> finish listener called.

#include <functional>
#include <string>
#include <vector>

#include "engine/Sprite.h"
#include "engine/UI.h"

namespace cm {

class VideoPlayer : public Node, public WidgetEvents {
public:
    static constexpr std::string_view kModuleName = "UI.VideoPlayer";
    static constexpr const char* kSkipButton = "Common/skipbutton.png";
    using FinishListener = std::function<void(VideoPlayer&)>;

    static Ref<VideoPlayer> create(const std::string& fileName) { return createAs<VideoPlayer>(fileName); }
    static host::Handle createNode(const std::string& fileName);

    void init(const std::string& fileName);
    void onEnter() override;
    void onExit() override;

    bool setKeepAspectRatioEnabled(bool isEnabled);
    bool setFullScreenEnabled(bool isEnabled);
    bool play();
    bool stop();
    bool pause() override;
    bool resume() override;
    // Installs the completion handler as the event listener and asks the host to report.
    bool setFinishListener(FinishListener listener);
    void showSkipButton(bool isShow);

    bool m_isFinish = false;
    FinishListener m_finishListener;
    std::vector<Ref<Node>> m_hideNodeList;
    Ref<Sprite> m_skipButton;

private:
    void onCompletion(int eventType);
    void callFinishListener();
};

}  // namespace cm
