#pragma once
// What the code reads of each layout file, in one table: for a layout name, the
// child paths that its screen, dialog or panel reaches (a path walks named
// children from the root, "shopNode/buyCarBtn/bg"), what each must be, and the
// word-art captions shown in the layout's boxes. The layout-contract test holds
// every built layout to its row; a screen adds its row when it starts reading a
// layout.

#include <string>
#include <string_view>
#include <vector>

namespace cm {

// What the code does with a child, and so the kinds it must be.
enum class ChildUse {
    Node,       // placed, shown, scaled or given children: any kind
    Picture,    // its picture changed or cut as a percent bar: a Sprite
    Resizable,  // its content size changed: a Scale9Sprite or a LayerColor
};

struct ChildRead {
    std::string path;
    ChildUse use = ChildUse::Node;
};

// A caption W shown in the child at `path` at its layout scale, which must fit the content box
// (times its scale) of the child at `box`, in every language.
struct CaptionRead {
    std::string path;
    std::string caption;
    std::string box;
    // A sibling beside it (a button's video icon) that the caption must leave clear side to side.
    std::string clear = {};
};

struct LayoutContract {
    std::string layout;
    std::vector<ChildRead> children;
    std::vector<CaptionRead> captions;
    // The code plays the file's timeline, so it must have one.
    bool playsTimeline = false;
};

const std::vector<LayoutContract>& layoutContracts();
// The row of a layout name, or null.
const LayoutContract* findLayoutContract(std::string_view layout);

// The picture of caption W in a language: "GameScene/Wordart/" + W + "_" + languageKey + ".png".
std::string captionImage(std::string_view caption, std::string_view languageKey);
// The languages whose captions are drawn.
const std::vector<std::string>& captionLanguages();

}  // namespace cm
