/*
 * Lists, layout by layout, the child nodes the game reads from it, how each is used, and which
 * children carry caption pictures. layoutContracts builds the table once, and findLayoutContract
 * searches it by full layout name. Captions are stored without folder or language: captionImage
 * turns one, together with a key from captionLanguages, into an image path. Nothing here loads a
 * layout or an image, so the table agrees with the layouts only as long as both are edited
 * together.
 */
#include "game/LayoutContract.h"

namespace cm {

namespace {

// Marks children such as icons, bars and caption pictures. An entry written with a path alone
// takes whatever default use ChildRead gives it, so leaving the mark out is a statement too.
constexpr ChildUse kPicture = ChildUse::Picture;
// Goes on background children, but the name does not decide it: `bg` is resizable in the shop, a
// plain entry in the loading screen, and `attrTab/bg` on the main screen is a picture. Check how
// the code uses a child before copying a mark from another row.
constexpr ChildUse kResizable = ChildUse::Resizable;

// The shop's decoration and discount-card rows.
const std::vector<ChildRead> kShopUpgradeRow = {
    {"icon", kPicture},     {"name"}, {"descText"}, {"level"}, {"button"}, {"button/bg", kPicture},
    {"button/diamondIcon"},
};

}  // namespace

// Each row gives the full layout name, the children read and the captions. A path runs from the
// layout's root with slashes, and its parents need no entry of their own: `attrNode/speed/bar`
// stands without `attrNode`. A caption names the child that shows it, the caption and a second
// child, such as `confirmBtn/bg` for `confirmBtn/text`. The captioned child is also listed as a
// picture in the same row, while the second one may be absent from the list, as `titleBg` is. One
// child may have several captions: `text` in Evaluate has two. Only the Finger row sets the last
// flag, and its lists are empty.
const std::vector<LayoutContract>& layoutContracts() {
    static const std::vector<LayoutContract> table = {
        {
            "GameScene/NodeUI/GameScene",
            {
                // The main screen: its fit to the visible width, counters and track.
                {"bg", kResizable},
                {"runway"},
                {"recycleBin"},
                {"attrTab"},
                {"attrTab/bg", kPicture},
                {"finishSign"},
                {"levelNode"},
                {"levelNode/expbarBg", kPicture},
                {"levelNode/expbar", kPicture},
                {"goldNode"},
                {"goldNode/bg", kResizable},
                {"perGoldNode"},
                {"perGoldNode/icon", kPicture},
                {"vipTab"},
                {"RoullteBtn"},
                // The panels built in the main screen's layout: shop buttons, speed and gold boosts.
                {"shopNode"},
                {"shopNode/buyCarBtn"},
                {"shopNode/buyCarBtn/bg", kPicture},
                {"shopNode/buyCarBtn/icon", kPicture},
                {"shopNode/buyCarBtn/adIcon", kPicture},
                {"shopNode/buyCarBtn/plane", kPicture},
                {"shopNode/shopBtn", kPicture},
                {"speedTab"},
                {"speedTab/bg", kPicture},
                {"speedTab/timeNode"},
                {"speedTab/progressBarNode"},
                {"speedTab/progressBarNode/bg1", kPicture},
                {"speedTab/progressBarNode/point", kPicture},
                {"speedTab/multiplyIcon", kPicture},
                {"speedTab/effectNode"},
                {"goldBuffTab"},
                {"goldBuffTab/bg", kPicture},
                {"goldBuffTab/effectNode"},
            },
            {},
        },
        {"GameScene/NodeUI/LoadingScene", {{"bg"}, {"logo"}}, {}},
        {
            "GameScene/NodeUI/UnlockCar",
            {
                {"icon", kPicture},
                {"title", kPicture},
                {"confirmBtn"},
                {"confirmBtn/bg", kResizable},
                {"confirmBtn/text", kPicture},
                {"brightNode"},
                {"brightNode/bright1"},
                {"brightNode/bright2"},
                {"brightNode/halo"},
            },
            {{"title", "UNLOCK", "titleBg"}, {"confirmBtn/text", "Confirm", "confirmBtn/bg"}},
        },
        {"GameScene/NodeUI/RewardCar", {{"icon", kPicture}, {"close"}}, {}},
        {
            "GameScene/NodeUI/LevelUp",
            {
                {"bg"},
                {"blueBg"},
                {"close"},
                {"levelNode"},
                {"levelNode/bg"},
                {"levelNode/title", kPicture},
                {"levelNode/bright1"},
                {"levelNode/bright2"},
                {"levelNode/halo"},
                {"rewardNode"},
                {"rewardNode/text", kPicture},
                {"rewardNode/leftNode"},
                {"rewardNode/leftNode/icon", kPicture},
                {"rewardNode/leftNode/count", kPicture},
                {"rewardNode/rightNode"},
                {"rewardNode/rightNode/icon", kPicture},
                {"barNode"},
                {"barNode/bg"},
                {"barNode/bar", kPicture},
                {"barNode/plane", kPicture},
            },
            {{"levelNode/title", "levelUp_text", "levelNode/ribbon"},
             {"rewardNode/text", "levelUp_rewardText", "rewardNode/textBg"}},
        },
        {"GameScene/NodeUI/Finger", {}, {}, true},
        {
            "GameScene/NodeUI/ConnectNetworkTips",
            {{"bg", kResizable},
             {"close"},
             {"text", kPicture},
             {"button"},
             {"button/bg"},
             {"button/text", kPicture}},
            {{"text", "networkTips", "bg"}, {"button/text", "networkSetting", "button/bg"}},
        },
        {
            "GameScene/NodeUI/CreateParking",
            {
                {"bg", kResizable},
                {"close"},
                {"title", kPicture},
                {"videoBtn"},
                {"videoBtn/bg"},
                {"videoBtn/text", kPicture},
                {"brightNode"},
                {"brightNode/bright1"},
                {"brightNode/bright2"},
                {"brightNode/halo"},
            },
            {{"title", "BuildnewParkingSpace", "titleBg"}, {"videoBtn/text", "freeBuild", "videoBtn/bg"}},
        },
        {
            "GameScene/NodeUI/Evaluate",
            {
                {"bg", kResizable},
                {"close"},
                {"title", kPicture},
                {"text", kPicture},
                {"star1", kPicture},
                {"star2", kPicture},
                {"star3", kPicture},
                {"star4", kPicture},
                {"star5", kPicture},
                {"confirmBtn"},
                {"confirmBtn/bg", kResizable},
                {"confirmBtn/text", kPicture},
                {"cancelBtn"},
                {"cancelBtn/bg", kResizable},
                {"cancelBtn/text", kPicture},
                {"feedback"},
                {"feedback/bg"},
                {"feedback/text", kPicture},
            },
            {{"title", "evaluateTitle", "bg"},
             {"text", "evaluateText1", "bg"},
             {"text", "evaluateText2", "bg"},
             {"confirmBtn/text", "GooglePlay", "confirmBtn/bg"},
             {"cancelBtn/text", "Cancel", "cancelBtn/bg"},
             {"feedback/text", "Feedback", "feedback/bg"}},
        },
        {"GameScene/NodeUI/Guide_evaluate", {{"finger", kPicture}}, {}},
        {
            "GameScene/NodeUI/OfflineReward",
            {
                {"goldNode"},
                {"goldNode/goldIcon"},
                {"title", kPicture},
                {"close"},
                {"collectBtn"},
                {"collectBtn/bg", kResizable},
                {"collectBtn/text", kPicture},
                {"doubleCollectBtn"},
                {"doubleCollectBtn/bg", kResizable},
                {"doubleCollectBtn/text", kPicture},
                {"doubleCollectBtn/videoIcon"},
                {"brightNode"},
                {"brightNode/bright1"},
                {"brightNode/bright2"},
                {"brightNode/halo"},
            },
            {{"title", "OfflineTitle", "titleBg"},
             {"collectBtn/text", "Collect", "collectBtn/bg"},
             {"doubleCollectBtn/text", "CollectDouble", "doubleCollectBtn/bg"}},
        },
        {
            "GameScene/NodeUI/Roullte",
            {
                {"roullteNode"},
                {"roullteNode/item"},
                {"roullteNode/item/1"},
                {"roullteNode/item/1/icon", kPicture},
                {"roullteNode/item/1/text"},
                {"roullteNode/item/2"},
                {"roullteNode/item/2/icon", kPicture},
                {"roullteNode/item/2/text"},
                {"roullteNode/item/3"},
                {"roullteNode/item/3/icon", kPicture},
                {"roullteNode/item/3/text"},
                {"roullteNode/item/4"},
                {"roullteNode/item/4/icon", kPicture},
                {"roullteNode/item/4/text"},
                {"roullteNode/item/5"},
                {"roullteNode/item/5/icon", kPicture},
                {"roullteNode/item/5/text"},
                {"roullteNode/item/6"},
                {"roullteNode/item/6/icon", kPicture},
                {"roullteNode/item/6/text"},
                {"roullteNode/item/7"},
                {"roullteNode/item/7/icon", kPicture},
                {"roullteNode/item/7/text"},
                {"roullteNode/item/8"},
                {"roullteNode/item/8/icon", kPicture},
                {"roullteNode/item/8/text"},
                {"arrow"},
                {"button"},
                {"button/bg"},
                {"button/text", kPicture},
                {"title", kPicture},
                {"close"},
                {"starBg1"},
                {"starBg2"},
                {"lightBg"},
                {"yellowLight"},
            },
            {{"title", "roullte_title", "titleBg"}, {"button/text", "GO", "button/bg"}},
        },
        {
            "GameScene/NodeUI/Shop",
            {
                {"close"},
                {"bg", kResizable},
                {"topBg"},
                {"carTab"},
                {"carTab/text"},
                {"prestigeTab"},
                {"prestigeTab/text"},
                {"shopTab"},
                {"shopTab/text"},
                {"tabBg", kResizable},
                {"carTabNode"},
                {"carTabNode/scrollView"},
                {"prestigeTabNode"},
                {"shopTabNode"},
                {"shopTabNode/scrollView"},
                {"goldNode"},
                {"goldNode/bg", kResizable},
                {"diamondNode"},
                {"diamondNode/bg", kResizable},
            },
            {},
        },
        {
            "GameScene/NodeUI/Shop_CarItem",
            {
                {"car", kPicture},
                {"name"},
                {"buyCarBtn"},
                {"buyCarBtn/bg", kPicture},
                {"buyCarBtn/goldIcon", kPicture},
                {"videoBtn"},
                {"videoBtn/bg"},
                {"videoBtn/textIcon", kPicture},
                {"attrNode/revenue/bar", kPicture},
                {"attrNode/speed/bar", kPicture},
                {"discountTip"},
            },
            {{"videoBtn/textIcon", "free", "videoBtn/bg"}},
        },
        {"GameScene/NodeUI/Shop_PrestigeItemScrollView", {{"scrollView"}}, {}},
        {
            "GameScene/NodeUI/Shop_PrestigeItem",
            {
                {"car", kPicture},
                {"name"},
                {"bg"},
                {"topShadow"},
                {"button"},
                {"button/bg", kPicture},
                {"button/goldIcon"},
                {"button/text", kPicture},
                {"attrNode/skillLv/bar", kPicture},
                {"attrNode/skillLv/icon", kPicture},
                {"attrNode/revenue/bar", kPicture},
                {"attrNode/speed/bar", kPicture},
            },
            {{"button/text", "UnlockText", "button/bg"}},
        },
        {
            "GameScene/NodeUI/Shop_RechargeItem",
            {{"name"}, {"icon", kPicture}, {"descText"}, {"button"}, {"button/bg"}, {"button/videoIcon"}},
            {},
        },
        {
            "GameScene/NodeUI/Shop_TrackEquipItem",
            kShopUpgradeRow,
            {},
        },
        {
            "GameScene/NodeUI/Shop_DiscountItem",
            kShopUpgradeRow,
            {},
        },
    };
    // The table is built on the first call and lives until the program ends, so references into it
    // stay good. Building it reads kShopUpgradeRow, so the first call must not come from another
    // file's static initialiser, which could run before that list exists.
    return table;
}

// Compares the whole name, case included, so "Shop" alone finds nothing while
// "GameScene/NodeUI/Shop" does. The folder counts as well: the main tutorial's
// "GameScene/NodeUI/Finger" has a row, but the overlay's "Common/NodeUI/Finger" has none. The scan
// goes from the top and stops at the first match; layout names are unique in the table, and a
// second row under the same name would never be reached.
const LayoutContract* findLayoutContract(std::string_view layout) {
    // Has to be a reference: the address returned below must point into the static table, not at a
    // copy that ends with the loop pass.
    for (const LayoutContract& row : layoutContracts()) {
        if (row.layout == layout) {
            return &row;
        }
    }
    // A null result means only that the layout has no row, so callers must test for it before
    // reading children or captions. It differs from a row with empty lists, such as Finger, which
    // is found.
    return nullptr;
}

// Joins folder, caption and language into one path: "UNLOCK" with "en" gives
// "GameScene/Wordart/UNLOCK_en.png". A caption may hold underscores itself, so "levelUp_text" with
// "zh" ends in "levelUp_text_zh.png"; to split such a name again, cut at the last underscore.
// Neither part is checked, and a misspelt caption still yields a path.
std::string captionImage(std::string_view caption, std::string_view languageKey) {
    // The views are turned into strings first because a string literal and a string_view cannot be
    // joined with plus; this also copes with views that have no closing null.
    return "GameScene/Wordart/" + std::string(caption) + "_" + std::string(languageKey) + ".png";
}

// The keys are used as file name endings, so they must match the images' spelling. Going through
// them for the caption "Cancel" gives "Cancel_zh.png" and then "Cancel_en.png". A further key
// means a further image for every caption in the table.
const std::vector<std::string>& captionLanguages() {
    static const std::vector<std::string> keys = {"zh", "en"};
    // The list is built once and shared, so the reference may be kept; being const, it cannot be
    // extended at run time.
    return keys;
}

}  // namespace cm
