/*
 * Forwards picture, flip and blend calls to the host sprite behind the node, and builds a percent
 * bar and a two-picture button on top of them. Picture names are tried as atlas frames first and
 * as texture paths second. The bar works by recutting the texture rectangle: the first setPercent
 * records the full geometry, later calls cut from that record, and runPercentAction only stores a
 * target that update then moves towards through setPercent. The button lives in closures that hold
 * the node weakly and are handed to a touch record.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/NodeTouch.h"
#include "engine/TextureCache.h"
#include "host/Ease.h"
#include "host/Sprite.h"

namespace cm {

namespace {

struct BlendEntry {
    std::string_view id;
    host::BlendFunc blend;
};

constexpr BlendEntry kBlends[] = {
    {"Normal", {1, 0x0303}},
    {"Additive", {0x0302, 1}},
    {"One", {1, 1}},
    {"NonPre", {0x0302, 0x0303}},
};

}  // namespace

host::Handle Sprite::createNode() {
    return makeHost<host::Sprite>();
}

host::Handle Sprite::createNode(std::string_view name) {
    const std::string key(name);
    if (Frame frame = SpriteFrameCache::getInstance().frame(key)) {
        return createNode(frame);
    }
    host::Sprite& sprite = hostGraph().create<host::Sprite>();
    sprite.setTexture(TextureCache::getInstance().addImage(key));
    return sprite.handle();
}

host::Handle Sprite::createNode(const Frame& frame) {
    host::Sprite& sprite = hostGraph().create<host::Sprite>();
    sprite.setSpriteFrame(frame);
    return sprite.handle();
}

// Can be null, so callers test the result first: setters then do nothing, and getters answer false
// or an empty rectangle.
host::Sprite* Sprite::hostSprite() const {
    return nativeAs<host::Sprite>();
}

// ---- The picture

void Sprite::setImage(std::string_view name) {
    const std::string key(name);
    if (Frame frame = SpriteFrameCache::getInstance().frame(key)) {
        setSpriteFrame(frame);
    } else if (host::Sprite* s = hostSprite()) {
        s->setTexture(TextureCache::getInstance().addImage(key));
    }
}

void Sprite::setSpriteFrame(const Frame& frame) {
    if (host::Sprite* s = hostSprite()) {
        s->setSpriteFrame(frame);
    }
}

void Sprite::setSpriteFrameName(const std::string& name) {
    if (host::Sprite* s = hostSprite()) {
        Frame frame = s->graph().spriteFrames().find(name);
        if (!frame) {
            logError(fmt::format("setSpriteFrameName: no sprite frame named \"{}\"", name));
        }
        // The null frame is passed on after the log, so an unknown name replaces the old picture
        // instead of leaving it.
        s->setSpriteFrame(frame);
    }
}

void Sprite::setTexture(const std::string& path) {
    if (host::Sprite* s = hostSprite()) {
        s->setTexture(s->graph().textures().addImage(path));
    }
}

bool Sprite::isFlippedX() const {
    const host::Sprite* s = hostSprite();
    return s && s->isFlippedX();
}

void Sprite::setFlippedX(bool flag) {
    if (host::Sprite* s = hostSprite()) {
        s->setFlippedX(flag);
    }
}

bool Sprite::isFlippedY() const {
    const host::Sprite* s = hostSprite();
    return s && s->isFlippedY();
}

void Sprite::setFlippedY(bool flag) {
    if (host::Sprite* s = hostSprite()) {
        s->setFlippedY(flag);
    }
}

void Sprite::setAngle(double angle) {
    // The flip is read only at this call: 30 becomes a rotation of 30 when flipped in x and of -30
    // otherwise.
    setRotation(isFlippedX() ? angle : -angle);
}

Rect Sprite::getTextureRect() const {
    const host::Sprite* s = hostSprite();
    if (!s) {
        return Rect();
    }
    const host::Rect2 r = s->textureRect();
    return Rect(r.x, r.y, r.width, r.height);
}

void Sprite::setTextureRect(const Rect& rect, bool isRotated, std::optional<double> width,
                            std::optional<double> height) {
    if (host::Sprite* s = hostSprite()) {
        const auto w = static_cast<float>(width.value_or(rect.width));
        const auto h = static_cast<float>(height.value_or(rect.height));
        s->setTextureRect({rect.x, rect.y, rect.width, rect.height}, isRotated, {w, h});
    }
}

bool Sprite::isTextureRectRotated() const {
    const host::Sprite* s = hostSprite();
    return s && s->isTextureRectRotated();
}

void Sprite::setBlendID(std::string_view id) {
    host::Sprite* s = hostSprite();
    for (const BlendEntry& entry : kBlends) {
        if (entry.id == id && s) {
            s->setBlendFunc(entry.blend);
        }
    }
}

// ---- The percent bar

void Sprite::setPercent(double percent) {
    percent = std::clamp(percent, 0.0, 100.0);
    // The full rectangle and size must be taken before the first cut, because later the sprite
    // would report only the part that is left. Starting at 100 matches the uncut picture, so a
    // first setPercent(100) stops at the comparison below.
    if (!m_percent) {
        m_barRect = getTextureRect();
        const Size size = getContentSize();
        m_barWidth = size.width;
        m_barHeight = size.height;
        m_isTextureRotated = isTextureRectRotated();
        m_percent = 100;
    }
    if (percent == *m_percent) {
        return;
    }
    m_percent = percent;
    // Cut from the recorded full width, so repeated calls do not add up: a bar 200 wide at 25
    // percent gives 200 * 25 / 100 = 50.
    m_barRect.width = static_cast<float>(m_barWidth * percent / 100);
    setTextureRect(m_barRect, m_isTextureRotated, m_barRect.width, m_barRect.height);
    // The cut width was also passed as the untrimmed width, so the full size is put back to keep
    // the anchor relative to the whole bar.
    setContentSize(m_barWidth, m_barHeight);
}

void Sprite::runPercentAction(double percent, double duration, int curveId) {
    if (!m_percentAction) {
        m_percentAction = PercentAction{};
        // A bar not used before starts empty and grows from 0. This also makes sure m_percent
        // holds a value when it is read as the start below.
        if (!m_percent) {
            setPercent(0);
        }
        scheduleUpdate();
    }
    // A call during a running action replaces it, going on from the percent now shown, so the bar
    // does not jump.
    PercentAction& a = *m_percentAction;
    a.target = std::clamp(percent, 0.0, 100.0);
    a.duration = duration;
    a.time = 0;
    a.start = *m_percent;
    a.state = true;
    a.curveId = curveId;
}

void Sprite::update(float delta) {
    if (!m_percentAction || !m_percentAction->state || !alive()) {
        return;
    }
    PercentAction& a = *m_percentAction;
    a.time += delta;
    // Holding the time at the duration makes the last step evaluate the curve exactly at its end,
    // however far the frame overshot.
    if (a.time >= a.duration) {
        a.time = a.duration;
        a.state = false;
    }
    if (a.duration == 0) {
        setPercent(a.target);
    } else {
        // The curve takes elapsed time, start, change and duration; going from 80 to 20 the change
        // is -60. A curve that overshoots is held in range by setPercent.
        setPercent(host::ease::byId(a.curveId)(a.time, a.start, a.target - a.start, a.duration));
    }
}

double Sprite::getPercentX() const {
    if (!m_percent) {
        return 0;
    }
    // With position 100, width 200, anchor 0.5 and 25 percent: 100 - 200 * (0.5 - 0.25) = 50,
    // which is the left edge at 0 plus the 50 filled.
    return getPositionX() - m_barWidth * (getAnchorPoint().x - *m_percent / 100);
}

// ---- The button

void Sprite::setAsButton(const std::string& normalName, std::function<void()> onBegan,
                         std::function<void()> onEnded, std::string sound) {
    if (!onBegan || !onEnded) {
        throw std::invalid_argument("setAsButton needs both its began and its ended callback");
    }
    const std::string normal = normalName + "1.png";
    const std::string pressed = normalName + "2.png";
    // Weak because clearTouchState stores one of these closures in the node itself, and a strong
    // reference there would keep the node alive forever.
    const std::weak_ptr<Node> weak = weak_from_this();
    auto picture = [weak](const std::string& name) {
        if (auto self = std::static_pointer_cast<Sprite>(weak.lock())) {
            self->setImage(name);
        }
    };
    // The normal picture returns first, so a picture set by onEnded stays. If the node is gone the
    // picture step does nothing, but onEnded still runs.
    auto release = [picture, normal, onEnded = std::move(onEnded)] {
        picture(normal);
        onEnded();
    };
    Ref<TouchRecord> touch = TouchRecord::create();
    touch->onBegan = [picture, pressed, onBegan = std::move(onBegan)](TouchRecord&, const Vec&) {
        picture(pressed);
        onBegan();
    };
    touch->onEnded = [release](TouchRecord&, const Vec&) { release(); };
    touch->onCanceled = touch->onEnded;
    if (!sound.empty()) {
        touch->sound = std::move(sound);
    }
    // Calling this runs onEnded even when no press came before.
    clearTouchState = release;
    setTouch(*this, std::move(touch));
}

void loadSpriteModule() {
    addCppNodeClass(classOf<Sprite>());
}

}  // namespace cm
