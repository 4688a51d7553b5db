#pragma once
// A countdown over a sprite's picture: the host's progress timer shows a
// percentage (radial or bar), which this class advances every frame from the
// time given to startTimer, optionally writing the seconds left into a text.
// With the speed profile the countdown runs fast at first and slows down, and
// still ends on time.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/Node.h"

namespace cm {

// What the timer needs of a text node (a label or a text widget): setVisible and setString. It holds
// the node weakly.
class ProgressText {
public:
    ProgressText() = default;
    template <class T>
    ProgressText(const Ref<T>& text)  // NOLINT: any text node converts
        : m_setVisible([w = std::weak_ptr<T>(text)](bool v) {
              if (auto t = w.lock()) {
                  t->setVisible(v);
              }
          }),
          m_setString([w = std::weak_ptr<T>(text)](std::string_view s) {
              if (auto t = w.lock()) {
                  t->setString(std::string(s));
              }
          }) {}
    explicit operator bool() const { return static_cast<bool>(m_setVisible); }
    void setVisible(bool v) const {
        if (m_setVisible) {
            m_setVisible(v);
        }
    }
    void setString(std::string_view s) const {
        if (m_setString) {
            m_setString(s);
        }
    }

private:
    std::function<void(bool)> m_setVisible;
    std::function<void(std::string_view)> m_setString;
};

class ProgressTimer : public Node {
public:
    static constexpr std::string_view kModuleName = "ProgressTimer";

    // Over the sprite (a node whose host node is a sprite); the sprite is hidden and the timer takes
    // its scale and position. The caller adds the timer to a parent.
    static Ref<ProgressTimer> create(const Ref<Node>& sprite, ProgressText text = {});
    static host::Handle createNode(const Ref<Node>& sprite, const ProgressText& text);
    void init(const Ref<Node>& sprite, const ProgressText& text);

    // A countdown of time seconds from 0; a time of 0 or less ends at once.
    void startTimer(double time);
    void endTimer();
    void update(float deltaTime) override;
    // The speed profile, for the running countdown and the later ones.
    void isBuffProgress();

    void setPercent(double percent);
    void setRatio(double ratio) { setPercent(ratio * 100); }
    double getPercent() const;
    void setReverseProgress(bool isReverse);
    void setReverseDirection(bool isReverse);
    bool isReverseDirection() const;
    // The host's numbers: 0 radial, 1 bar.
    void setProgressType(int type);
    int getProgressType() const;
    Ref<Shader> setGrayShader() override { return setShaderByID(ShaderID{1}); }

    ProgressText m_text;
    bool m_isPlay = false;
    double m_time = 0;
    double m_passTime = 0;
    bool m_isReverseProgress = true;
    bool m_isBuffProGress = false;
    double m_averageTime = 0;
    double m_realTime = 0;

private:
    void showText(double secondsLeft);
};

}  // namespace cm
