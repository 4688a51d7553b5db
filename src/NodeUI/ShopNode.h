#pragma once
// The shop buttons at the bottom of the main screen: the buy button, which buys
// the cheapest useful car onto a free slot (and turns into a video offer of a
// higher car after enough plain purchases), and the shop button, shown from
// the shop's opening level once the shop dialog exists. All counters start
// afresh with every run of the main screen.

#include <optional>
#include <string_view>

#include "engine/LabelFrame.h"
#include "screen/NodeUI.h"

namespace cm {

class GameScene;

class ShopNode : public NodeUI {
public:
    static constexpr std::string_view kModuleName = "NodeUI.ShopNode";
    // The forced shop video waits for this much total play (seconds).
    static constexpr long long kOpenShopAdPlayTime = 300;

    void initNode() override;
    void initListener() override;
    void initTouchEvent() override;
    void update(float delta) override;

    int getLowestPriceCarID() const;
    static int getRandomUpLevel(int carID);
    bool canShowOneKeyAd();
    bool canShowOpenShopAd() const;
    void updateOneKeyBtn();
    void updateBuyCarBtnUI();
    void activateShop();
    static void fitPosition(Node& leftNode, Node& rightNode);

    void onBuyCarBtn();
    void onShopBtn();
    void onSecondTick();

    Ref<Node> m_buyCarBtn;
    Ref<Node> m_shopBtn;
    Ref<LabelFrame> m_priceLabel;
    int m_openShopTime = 0;
    int m_buyCarBtnClickTime = 0;
    int m_loadFbFailedTime = 0;
    bool m_isStopLoadFb = false;
    double m_logLackGoldCD = 0;
    std::optional<int> m_randomUpLevel;
    bool m_isShowingAdIcon = false;
    bool m_hasLoggedAdIcon = false;
    bool m_hasUpdateOneKeyBtn = false;

private:
    GameScene* scene() const;
};

}  // namespace cm
