/*
 * Shows a picture with cap insets through the host's scale-9 sprite. Both the named createNode and
 * setImage pass through showPicture, so a name is resolved the same way at creation and on a later
 * change. The other methods forward to the host sprite and do nothing, or return a default, when
 * there is none.
 */
#include "engine/Scale9Sprite.h"

#include <string>

#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "host/Scale9Sprite.h"

namespace cm {

namespace {

// The frame of that name in a loaded atlas, else the image file.
void showPicture(host::Scale9Sprite& sprite, const std::string& key, host::Rect2 insets) {
    // The atlas is asked first, so a loaded frame wins over an image file of the same name.
    if (SpriteFrameCache::Frame frame = SpriteFrameCache::getInstance().frame(key)) {
        sprite.setSpriteFrame(frame, insets);
    } else {
        sprite.setTexture(TextureCache::getInstance().addImage(key), insets);
    }
}

}  // namespace

host::Handle Scale9Sprite::createNode() {
    return makeHost<host::Scale9Sprite>();
}

host::Handle Scale9Sprite::createNode(std::string_view name, const Rect& capInsets) {
    const std::string key(name);
    const host::Rect2 insets{capInsets.x, capInsets.y, capInsets.width, capInsets.height};
    // Created directly on the graph because showPicture needs the object itself, not just its
    // handle.
    host::Scale9Sprite& sprite = hostGraph().create<host::Scale9Sprite>();
    showPicture(sprite, key, insets);
    return sprite.handle();
}

void Scale9Sprite::setImage(std::string_view name) {
    host::Scale9Sprite* sprite = hostSprite();
    if (!sprite) {
        return;
    }
    // Saved and put back around the change, so the node keeps its size whatever the new picture
    // does to it.
    const host::Size2 size = sprite->contentSize();
    // The current insets are carried over to the new picture; one that needs others has to be
    // followed by setCapInsets.
    showPicture(*sprite, std::string(name), sprite->capInsets());
    sprite->setContentSize(size);
}

host::Scale9Sprite* Scale9Sprite::hostSprite() const {
    return nativeAs<host::Scale9Sprite>();
}

void Scale9Sprite::setCapInsets(double x, double y, double width, double height) {
    if (host::Scale9Sprite* s = hostSprite()) {
        // Narrowed to float, so getCapInsets may return a slightly different value than was
        // passed, for instance for 0.1.
        s->setCapInsets({static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                         static_cast<float>(height)});
    }
}

Rect Scale9Sprite::getCapInsets() const {
    const host::Scale9Sprite* s = hostSprite();
    if (!s) {
        return Rect();
    }
    const host::Rect2 r = s->capInsets();
    return Rect(r.x, r.y, r.width, r.height);
}

void Scale9Sprite::setFlippedX(bool flag) {
    if (host::Scale9Sprite* s = hostSprite()) {
        s->setFlippedX(flag);
    }
}

bool Scale9Sprite::isFlippedX() const {
    const host::Scale9Sprite* s = hostSprite();
    return s && s->isFlippedX();
}

}  // namespace cm
