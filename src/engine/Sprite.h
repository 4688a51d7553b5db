#pragma once
// A node showing a picture named by a text: the frame of that name in a loaded
// atlas, else the image file of that path (frames win). Besides the host's
// sprite it offers a horizontal percent bar cut out of its own picture (also
// animated along an ease curve), a two-picture button, named blend modes and
// an angle that respects a horizontal flip.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"

namespace cm {

namespace host {
class Sprite;
}

class Sprite : public Node {
public:
    static constexpr std::string_view kModuleName = "Sprite";
    using Frame = SpriteFrameCache::Frame;

    // The frame of the name from the frame memo, else the texture of the name as a path; a name
    // that is neither shows the host's placeholder (the failed load is logged).
    static Ref<Sprite> create(std::string_view name) { return createAs<Sprite>(name); }
    // A null frame shows the placeholder.
    static Ref<Sprite> createWithSpriteFrame(const Frame& frame) { return createAs<Sprite>(frame); }
    // A sprite with no picture yet.
    static host::Handle createNode();
    static host::Handle createNode(std::string_view name);
    static host::Handle createNode(const Frame& frame);

    // ---- The picture
    // The memo's frame of the name, else the texture of that path.
    void setImage(std::string_view name);
    void setSpriteFrame(const Frame& frame);
    // By the host's frame of that name (not the memo); an unknown name is logged and shows the
    // placeholder.
    void setSpriteFrameName(const std::string& name);
    // The picture of an image file, loaded by the host.
    void setTexture(const std::string& path);
    bool isFlippedX() const;
    void setFlippedX(bool flag);
    bool isFlippedY() const;
    void setFlippedY(bool flag);
    // The rotation is the angle itself when flipped in x, minus the angle otherwise.
    void setAngle(double angle) override;
    // Pixels of the texture from its top-left corner.
    Rect getTextureRect() const;
    // The untrimmed width and height default to the rectangle's.
    void setTextureRect(const Rect& rect, bool isRotated = false, std::optional<double> width = std::nullopt,
                        std::optional<double> height = std::nullopt);
    bool isTextureRectRotated() const;
    // "Normal", "Additive", "One", "NonPre"; any other id changes nothing.
    void setBlendID(std::string_view id);
    // Sprites take the grey and black programs made for textured pictures (ids 2 and 5).
    Ref<Shader> setGrayShader() override { return setShaderByID(ShaderID{2}); }
    Ref<Shader> setBlackShader() override { return setShaderByID(ShaderID{5}); }

    // ---- The percent bar: the left part of the picture, over percent of its full width
    void setRatio(double ratio) { setPercent(ratio * 100); }
    // Held in 0..100; the content size stays the full size.
    void setPercent(double percent);
    // From the present percent to the target over the duration, along the ease curve of the id (the
    // host's curves by id, 0 the linear one); stepped from the running scene's update list.
    void runPercentAction(double percent, double duration, int curveId = 0);
    // Where the filled part ends in the parent, for an unscaled bar; 0 before the first bar use.
    double getPercentX() const;
    // Bar steps.
    void update(float delta) override;

    // ---- The button: "<normalName>1.png" normal, "<normalName>2.png" pressed
    // Both callbacks must be given (std::invalid_argument otherwise). The press shows the pressed
    // picture, a click or a cancel the normal one before the ended callback; the record is attached
    // with setTouch (an empty sound: the touch default).
    void setAsButton(const std::string& normalName, std::function<void()> onBegan,
                     std::function<void()> onEnded, std::string sound = {});

    // Bar state, from the first bar use.
    std::optional<double> m_percent;
    Rect m_barRect;
    double m_barWidth = 0;
    double m_barHeight = 0;
    bool m_isTextureRotated = false;
    struct PercentAction {
        double target = 0;
        double start = 0;
        double duration = 0;
        double time = 0;
        bool state = false;
        int curveId = 0;
    };
    std::optional<PercentAction> m_percentAction;
    // Puts the button back to its normal picture and runs its release callback.
    std::function<void()> clearTouchState;

private:
    host::Sprite* hostSprite() const;
};

// Enters Sprite under the host's class id of "Sprite".
void loadSpriteModule();

}  // namespace cm
