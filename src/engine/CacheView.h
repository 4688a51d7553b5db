#pragma once
// A vertical list of any number of rows of equal height that holds only a
// fixed pool of item nodes: a node that scrolls out at one end moves by the
// pool's height to the other end and is told its new row. The host scrolls;
// only placing and recycling the pool are this view's.
//
// Invariant: the pool nodes show consecutive rows, top first, each at the
// centre of its row; rows beyond the row count are hidden.

#include <functional>
#include <optional>
#include <vector>

#include "engine/ScrollView.h"

namespace cm {

// What a pool node carries: the row it shows, from 1.
struct CacheItem {
    Ref<Node> node;
    int index = 0;
};

class CacheView : public ScrollView {
public:
    static constexpr std::string_view kModuleName = "CacheView";
    static Ref<CacheView> create() { return createAs<CacheView>(); }

    struct Info {
        double itemWidth = 0;
        // Above 0 together with the margin.
        double itemHeight = 0;
        double itemMargin = 0;
        int itemAmount = 0;
        int cacheCount = 10;
        std::function<Ref<Node>(int slot)> onCreateCacheNode;
        std::function<void(Node& node, int index)> onIndexUpdate;
        bool isRunAction = true;
        std::function<void(Node& node)> initTouchEvent;
    };

    void onEnter() override;
    // Throws std::invalid_argument for a pitch that is not above 0 or no node maker.
    void reset(const Info& info);
    // Throws std::logic_error before reset (also jumpToIndex and updateAllItem).
    void resetAmount(int amount);
    void jumpToIndex(int index);
    void updateAllItem();
    void updateItem(CacheItem& item);
    void removeAllItems() override;
    void checkVertical();
    bool isTopItemOutBoundary() const;
    bool isBottomItemOutBoundary() const;
    double getItemWorldY(const CacheItem& item) const;
    void pushItem(const Ref<Node>& node);
    void setInnerContainerSize(double width, double height) override;
    void setInnerContainerPosition(double x, double y) override;
    double getInnerContainerHeight() const override;

    std::vector<CacheItem> m_itemList;
    std::optional<int> m_cacheCount;
    double m_itemWidth = 0;
    double m_itemHeight = 0;
    double m_itemMargin = 0;
    std::optional<int> m_itemAmount;
    std::function<void(Node& node, int index)> m_onIndexUpdate;
    bool m_isListenerEnabled = false;
    double m_contentWidth = 0;
    double m_contentHeight = 0;

private:
    double pitch() const { return m_itemHeight + m_itemMargin; }
    double rowY(int index, double innerHeight) const;
    void requireBuilt(const char* operation) const;
};

}  // namespace cm
