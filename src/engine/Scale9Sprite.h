#pragma once
// A nine-slice sprite: a picture whose border keeps its size while its middle
// stretches, made from the atlas frame of a name, else the image file of that
// path. The cap insets name the middle part (the zero rectangle: the host's
// middle third).

#include <string_view>

#include "core/Rect.h"
#include "engine/Node.h"

namespace cm {

namespace host {
class Scale9Sprite;
}

class Scale9Sprite : public Node {
public:
    static constexpr std::string_view kModuleName = "Scale9Sprite";

    static Ref<Scale9Sprite> create(std::string_view name, const Rect& capInsets = Rect()) {
        return createAs<Scale9Sprite>(name, capInsets);
    }
    // A nine-slice sprite with no picture yet (a layout's node before its picture is set).
    static host::Handle createNode();
    // A name that is neither a frame nor a readable image shows the placeholder (logged).
    static host::Handle createNode(std::string_view name, const Rect& capInsets = Rect());

    // Another picture in the same content size and cap insets (a button that turns gray).
    void setImage(std::string_view name);
    void setCapInsets(double x, double y, double width, double height);
    Rect getCapInsets() const;
    void setFlippedX(bool flag);
    bool isFlippedX() const;

private:
    host::Scale9Sprite* hostSprite() const;
};

}  // namespace cm
