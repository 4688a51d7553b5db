/*
 * Builds node trees from layout files that contain widgets and checks the wrappers that come out.
 * The fixture loads the UI, list view and scroll view modules before a test runs. Each test then
 * writes a layout, creates it by name and looks its children up by name and class.
 */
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
    // The routers are held by the host and not by the fixture, so they have to be taken out here
    // or they would outlast it.
    ~WidgetLayoutTest() override { host::clearWidgetRouters(); }
};

TEST_F(WidgetLayoutTest, WidgetKindsOfALayoutFileAreWrappedWithTheirClasses) {
    writeFile("Panel.layout", R"({"root": {"type": "Node", "name": "root", "children": [
        {"type": "ScrollView", "name": "scroll", "size": [200, 100]},
        {"type": "ListView", "name": "list"},
        {"type": "Text", "name": "title", "text": "Hi"},
        {"type": "ImageView", "name": "icon", "image": "red.png"},
        {"type": "PageView", "name": "pages"}]}})");
    // The atlas is loaded before the layout is built, because `red.png` must be known as a frame
    // by then: the icon's texture type is expected to be 1.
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

TEST_F(WidgetLayoutTest, ChildrenOfContainersInAFileGoIntoTheirContent) {
    writeFile("Lists.layout", R"({"root": {"type": "Node", "children": [
        {"type": "ScrollView", "name": "scroll", "size": [200, 100], "children": [
            {"type": "Node", "name": "row", "position": [10, 20]}]},
        {"type": "ListView", "name": "list", "children": [
            {"type": "Layout", "name": "first", "size": [50, 30]},
            {"type": "Layout", "name": "second", "size": [50, 30]}]},
        {"type": "PageView", "name": "pages", "children": [
            {"type": "Layout", "name": "p1"}, {"type": "Layout", "name": "p2"}]}]}})");
    Ref<Node> root = createFromCSFile("Lists");
    ASSERT_NE(root, nullptr);

    // The row scrolls with the inner container rather than standing still on the view.
    auto scroll = root->childAs<ScrollView>("scroll");
    ASSERT_NE(scroll, nullptr);
    // The view itself must not list the row. It belongs to the inner container, where it keeps the
    // position the file gives, (10, 20).
    EXPECT_EQ(scroll->getChildByName("row"), nullptr);
    ASSERT_NE(scroll->getInnerContainer()->child("row"), nullptr);
    EXPECT_EQ(scroll->getInnerContainer()->child("row")->getPosition(), XY(10, 20));

    auto list = root->childAs<ListView>("list");
    ASSERT_EQ(list->getItemCount(), 2);
    // Items keep the order of the file, so index 0 is the one written first.
    EXPECT_EQ(list->getItem(0)->getName(), "first");
    EXPECT_EQ(list->getItem(1)->getName(), "second");

    auto pages = root->childAs<PageView>("pages");
    ASSERT_EQ(pages->getPageCount(), 2);
    EXPECT_EQ(pages->getPage(1)->getName(), "p2");
}

}  // namespace
}  // namespace cm
