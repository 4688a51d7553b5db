#include <gtest/gtest.h>

#include "engine/ListView.h"
#include "engine/ScrollView.h"
#include "engine/SpriteFixture.h"
#include "engine/UI.h"

namespace cm {
namespace {

struct WidgetLayoutTest : test::SpriteFixture {
    WidgetLayoutTest() {
        loadUIModule();
        loadListViewModule();
        loadScrollViewModule();
    }
    ~WidgetLayoutTest() override { host::clearWidgetRouters(); }
};

TEST_F(WidgetLayoutTest, WidgetKindsOfALayoutFileAreWrappedWithTheirClasses) {
    writeFile("Panel.layout", R"({"root": {"type": "Node", "name": "root", "children": [
        {"type": "ScrollView", "name": "scroll", "size": [200, 100]},
        {"type": "ListView", "name": "list"},
        {"type": "Text", "name": "title", "text": "Hi"},
        {"type": "ImageView", "name": "icon", "image": "red.png"},
        {"type": "PageView", "name": "pages"}]}})");
    frames().addPlist("Test");
    Ref<Node> root = createFromCSFile("Panel");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->childAs<ScrollView>("scroll"), nullptr);
    EXPECT_EQ(root->childAs<ScrollView>("scroll")->getContentSize(), Size(200, 100));
    EXPECT_NE(root->childAs<ListView>("list"), nullptr);
    EXPECT_EQ(root->childAs<Text>("title")->getString(), "Hi");
    EXPECT_EQ(root->childAs<ImageView>("icon")->nativeAs<host::ImageWidget>()->textureType(), 1);
    EXPECT_NE(root->childAs<PageView>("pages"), nullptr);
}

}  // namespace
}  // namespace cm
