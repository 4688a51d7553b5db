#pragma once
// The shop: three tabs over one frame. The car tab sells the ordinary cars for
// gold or diamonds and carries the discount and free-car videos; the prestige
// tab unlocks and upgrades the prestige cars with a showcase of each skill; the
// item tab holds the free-diamond video, the track decorations and the discount
// cards. The shop changes no record for a purchase or an upgrade: it raises
// deferred events that the main screen carries out, and redraws on the record's
// events. Only unlocking a prestige car writes the record here.
//
// Sections: Shop.cpp (frame, counters, car tab, buying, closing),
// ShopItemTab.cpp (item tab), ShopPrestigeTab.cpp (prestige tab, showcase,
// the shop's steps of the prestige tutorial).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ClippingNode.h"
#include "engine/LabelFrame.h"
#include "engine/ScrollView.h"
#include "player/Data/LegionRecords.h"
#include "screen/Dialog.h"

namespace cm {

class Shop : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.Shop";
    static constexpr const char* kLayout = "GameScene/NodeUI/Shop";
    static constexpr const char* kCarItemLayout = "GameScene/NodeUI/Shop_CarItem";
    static constexpr const char* kPrestigeListLayout = "GameScene/NodeUI/Shop_PrestigeItemScrollView";
    static constexpr const char* kPrestigeItemLayout = "GameScene/NodeUI/Shop_PrestigeItem";
    static constexpr const char* kRechargeItemLayout = "GameScene/NodeUI/Shop_RechargeItem";
    static constexpr const char* kTrackEquipItemLayout = "GameScene/NodeUI/Shop_TrackEquipItem";
    static constexpr const char* kDiscountItemLayout = "GameScene/NodeUI/Shop_DiscountItem";
    static constexpr double kDesignWidth = 540;
    static constexpr double kItemWidth = 500;
    static constexpr double kItemHeight = 178;
    static constexpr double kOpenTime = 0.3;
    // The remembered car-list place is not restored at or below this y.
    static constexpr double kScrollMemoryFloor = -4100;
    // The prestige rows show in the lowest band of the screen.
    static constexpr double kPrestigeBandHeight = 660;

    int maskOpacity() const override { return 210; }

    // ---- Frame (Shop.cpp)
    void initNode(const DialogInfo& info) override;
    void initListener() override;
    void initTouchEvent() override;
    void runOpenAnimation() override;
    void onOpen() override;
    void onClose() override;
    void update(float delta) override;
    void showTab(const std::string& name);
    // Counters, car rows, then the prestige and item rows once built. The main screen calls it.
    void updateUI() override;
    void updateGold();
    void updateDiamond();
    // The two nodes side by side, centred on their parent, 5 units apart.
    static void fitPosition(Node& leftNode, Node& rightNode);

    // ---- Car tab (Shop.cpp)
    void initCarTabNode();
    void updateCarUI();
    void checkBuyCar(int carID);
    bool canBuyCar(int carID) const;
    bool hasUnlock(int carID) const;
    bool canBuyCarByDiamond(int carID) const;
    bool canShowDiscountAd(int carID) const;
    bool canShowFreeCarAd(int carID) const;
    // Draws from the random source on every test that passes the switch and the cool-down.
    bool canShowLevelUpCarAd(int carID) const;
    // The picture or the percent of a sprite child; other kinds are left alone.
    static void setImage(const Ref<Node>& node, std::string_view image);
    static void setPercent(const Ref<Node>& node, double percent);
    // The remembered y of the car list's inner container, shared by every shop of the run.
    static std::optional<double>& scrollMemory();

    // ---- Item tab (ShopItemTab.cpp)
    void initShopTabNode();
    void updateShopUI();
    void showDiamondEffect(Node& item);
    double getTotalCardDiscount() const;

    // ---- Prestige tab (ShopPrestigeTab.cpp)
    void initPrestigeTab();
    void initPrestigeTabNode();
    void updatePrestigeUI();
    void showPrestigeCarEffect(int carID);
    const PrestigeCarData* hasUnlockPrestigeCar(int carID) const;
    bool canPrestige(int carID) const;
    void showPrestigeGuide();

    struct CarItem {
        Ref<Node> node;
        Ref<LabelFrame> m_priceLabel;
    };
    struct PrestigeItem {
        Ref<Node> node;
        Ref<LabelFrame> m_levelLabel;
        Ref<LabelFrame> m_priceLabel;
        Ref<ClippingNode> m_effectClip;
    };

    double m_sceneScale = 1;
    double m_itemWidth = kItemWidth;
    double m_itemHeight = kItemHeight;
    std::map<int, CarItem> m_carItems;
    Ref<LabelFrame> m_goldLabel;
    Ref<LabelFrame> m_diamondLabel;
    std::map<int, int> m_clickTime;
    double m_logLackGoldCD = 0;
    std::string m_tabName;

    // The prestige list container (in its clipping band) and its rows.
    Ref<ClippingNode> m_prestigeClip;
    Ref<Node> m_prestigeTab;
    std::map<int, PrestigeItem> m_prestigeItems;
    bool m_hasPrestigeList = false;
    // The item rows: the free-diamond row, then decorations and cards by row key.
    std::map<int, CarItem> m_trackEquipItems;
    std::map<int, CarItem> m_discountCardItems;
    CarItem m_freeDiamondItem;
    bool m_hasShopList = false;

    bool m_hasTabBtnGuide = false;
    bool m_hasPrestigeBtnGuide = false;
    int m_prestigeGuideKey = 0;

private:
    Ref<Node> page(std::string_view tab) const;
    Ref<ScrollView> list(std::string_view pageName) const;
    // A row from its layout, scaled and appended to the list with the cell size.
    Ref<Node> addRow(ScrollView& list, const char* layout);
    // The price label on the row's button.
    static Ref<LabelFrame> addPriceLabel(Node& button);
    // A button in a list: refused outside the list and cancelled by a drag of it; `accepts` is asked at
    // every touch.
    void setListButton(Node& button, std::function<bool(Shop&)> accepts, std::function<void(Shop&)> onEnd);
    void fitScreen();
    void updateCounter(LabelFrame& label, Node& holder);
    void drawCarRow(int carID, CarItem& item);
    void onVideoBtn(int carID);
    void closeGuide();
};

}  // namespace cm
