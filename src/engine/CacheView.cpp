/*
 * Turns the scroll position into row numbers for a recycled pool of nodes. After reset has sized
 * the container and made the pool, scroll events reach checkVertical, which takes nodes from one
 * end of m_itemList, shifts them by the pool's span and passes them to updateItem. The list is
 * kept in screen order, so testing its front and back is enough. The size and position setters
 * silence the listener, so nodes are not recycled while they are half placed.
 */
#include "engine/CacheView.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/NodeAnimation.h"

namespace cm {

void CacheView::onEnter() {
    ScrollView::onEnter();
    addEventListener([](Node& object, int /*eventType*/) {
        auto* view = dynamic_cast<CacheView*>(&object);
        if (view && view->m_isListenerEnabled) {
            view->checkVertical();
        }
    });
}

void CacheView::setInnerContainerSize(double width, double height) {
    m_isListenerEnabled = false;
    ScrollView::setInnerContainerSize(width, height);
    m_isListenerEnabled = true;
}

void CacheView::setInnerContainerPosition(double x, double y) {
    m_isListenerEnabled = false;
    ScrollView::setInnerContainerPosition(x, y);
    m_isListenerEnabled = true;
}

double CacheView::getInnerContainerHeight() const {
    return ScrollView::getInnerContainerHeight();
}

// Rows count down from the container's top edge while y grows upwards. With itemHeight 90, margin
// 10 and an inner height of 2000, row 1 is centred at 1955 and row 2 at 1855.
double CacheView::rowY(int index, double innerHeight) const {
    return innerHeight - m_itemHeight / 2 - pitch() * (index - 1);
}

void CacheView::requireBuilt(const char* operation) const {
    // Tests whether the values are present, not what they are: a list reset with 0 rows counts as
    // built.
    if (!m_cacheCount || !m_itemAmount) {
        throw std::logic_error(std::string("CacheView.") + operation + ": the list was not built by reset");
    }
}

void CacheView::reset(const Info& info) {
    // Written as a negation so that NaN is refused too. Both checks come before removeAllItems, so
    // a refused call leaves the old list as it was.
    if (!(info.itemHeight + info.itemMargin > 0)) {
        throw std::invalid_argument("CacheView.reset: itemHeight plus itemMargin must be above 0");
    }
    if (!info.onCreateCacheNode) {
        throw std::invalid_argument("CacheView.reset: onCreateCacheNode is required");
    }
    // Must precede the assignments below, because it empties m_cacheCount and m_itemAmount.
    removeAllItems();
    const Size size = getContentSize();
    m_contentWidth = size.width;
    m_contentHeight = size.height;
    m_itemMargin = info.itemMargin;
    m_cacheCount = info.cacheCount;
    m_itemWidth = info.itemWidth;
    m_itemHeight = info.itemHeight;
    m_itemAmount = info.itemAmount;
    m_onIndexUpdate = info.onIndexUpdate;
    m_isListenerEnabled = true;
    // Never lower than the view, so a short list still starts at the top: 2 rows of pitch 100 in a
    // view of 300 give 300, not 200. pushItem reads this height, so it is set before the pool is
    // made.
    setInnerContainerSize(m_contentWidth, std::max(pitch() * info.itemAmount, m_contentHeight));
    m_itemList.clear();
    for (int i = 1; i <= info.cacheCount; ++i) {
        Ref<Node> node = info.onCreateCacheNode(i);
        node->setVisible(false);
        if (info.isRunAction) {
            runActionByID(*node, "ListAppear", i * 0.05);
        }
        pushItem(node);
        updateItem(m_itemList.back());
    }
    if (info.initTouchEvent) {
        for (const CacheItem& item : m_itemList) {
            info.initTouchEvent(*item.node);
        }
    }
}

void CacheView::pushItem(const Ref<Node>& node) {
    CacheItem item{node, static_cast<int>(m_itemList.size()) + 1};
    node->setPosition(m_itemWidth / 2, rowY(item.index, getInnerContainerHeight()));
    m_itemList.push_back(item);
    addChild(*node);
}

void CacheView::updateItem(CacheItem& item) {
    // A row beyond the amount is only hidden; its node keeps its old content, as the callback is
    // not run for it.
    if (m_itemAmount && item.index <= *m_itemAmount) {
        item.node->setVisible(true);
        if (m_onIndexUpdate) {
            m_onIndexUpdate(*item.node, item.index);
        }
    } else {
        item.node->setVisible(false);
    }
}

double CacheView::getItemWorldY(const CacheItem& item) const {
    return item.node->getPositionY() + getInnerContainerPosition().y;
}

bool CacheView::isTopItemOutBoundary() const {
    if (m_itemList.empty()) {
        return false;
    }
    // The limit is one pitch above row 1's resting place. In a view of 300 with height 90 and
    // margin 10, row 1 rests at 255 and leaves at 355.
    return getItemWorldY(m_itemList.front()) >= m_contentHeight + m_itemHeight / 2 + m_itemMargin;
}

bool CacheView::isBottomItemOutBoundary() const {
    if (m_itemList.empty()) {
        return false;
    }
    const CacheItem& last = m_itemList.back();
    // Moving up would give this node a row below 1: in a pool of 10, the node showing row 10 would
    // get row 0.
    if (last.index - m_cacheCount.value_or(0) < 1) {
        return false;
    }
    return getItemWorldY(last) <= -(m_itemHeight / 2 + m_itemMargin);
}

void CacheView::checkVertical() {
    if (m_itemList.empty()) {
        return;
    }
    const int count = m_cacheCount.value_or(static_cast<int>(m_itemList.size()));
    const double span = count * pitch();
    // reset refused a pitch of 0 or less, so every move brings the node nearer the view.
    while (isTopItemOutBoundary()) {
        // A copy, since erase would invalidate a reference. With 10 nodes of pitch 100, row 1 at
        // 1955 becomes row 11 at 955, just where rowY puts row 11 for an inner height of 2000.
        CacheItem item = m_itemList.front();
        m_itemList.erase(m_itemList.begin());
        item.node->addPosition(0, -span);
        item.index += count;
        m_itemList.push_back(item);
        updateItem(m_itemList.back());
    }
    // A node moves up only when it lands below the top boundary: a pool taller than the view plus one
    // row would otherwise send the node just moved down straight back, and the list would never
    // scroll past its pool.
    while (isBottomItemOutBoundary() &&
           getItemWorldY(m_itemList.back()) + span < m_contentHeight + m_itemHeight / 2 + m_itemMargin) {
        CacheItem item = m_itemList.back();
        m_itemList.pop_back();
        item.node->addPosition(0, span);
        item.index -= count;
        m_itemList.insert(m_itemList.begin(), item);
        updateItem(m_itemList.front());
    }
}

void CacheView::updateAllItem() {
    requireBuilt("updateAllItem");
    // The callback is set aside while checkVertical recycles, so a node that moves is not reported
    // once there and again in the loop below.
    auto callback = std::move(m_onIndexUpdate);
    m_onIndexUpdate = nullptr;
    checkVertical();
    m_onIndexUpdate = std::move(callback);
    for (CacheItem& item : m_itemList) {
        updateItem(item);
    }
}

void CacheView::resetAmount(int amount) {
    requireBuilt("resetAmount");
    m_itemAmount = amount;
    stopAutoScoll();
    double inner = pitch() * amount;
    if (inner < m_contentHeight) {
        inner = m_contentHeight;
        setInnerContainerSize(m_contentWidth, inner);
        setInnerContainerPosition(0, 0);
        for (size_t i = 0; i < m_itemList.size(); ++i) {
            CacheItem& item = m_itemList[i];
            item.index = static_cast<int>(i) + 1;
            item.node->setPositionY(rowY(item.index, inner));
            item.node->setVisible(item.index <= amount);
        }
    } else {
        // Heights and y count from the bottom, so a new height shifts nodes and container by the
        // difference. Going from 20 to 30 rows of pitch 100, row 1 moves from 1955 to 2955 and a
        // container at -1700 goes to -2700, which leaves the view on the same rows.
        const double difference = inner - getInnerContainerHeight();
        const XY position = getInnerContainerPosition();
        setInnerContainerSize(m_contentWidth, inner);
        setInnerContainerPosition(0, -(inner - m_contentHeight));
        for (CacheItem& item : m_itemList) {
            item.node->addPosition(0, difference);
        }
        // The clamp at 0 stops a shrunken list from being scrolled past its last row;
        // updateAllItem then moves the pool to the rows in view.
        setInnerContainerPosition(position.x, std::min(0.0, position.y - difference));
    }
    updateAllItem();
}

void CacheView::jumpToIndex(int index) {
    requireBuilt("jumpToIndex");
    // Puts the row at the top of the view: with inner height 2000, view 300 and pitch 100, row 5
    // gives -1700 + 400 = -1300. Rows near the end are clamped to 0, the list's bottom.
    const double y = std::min(0.0, -(getInnerContainerHeight() - m_contentHeight) + pitch() * (index - 1));
    setInnerContainerPosition(0, y);
}

void CacheView::removeAllItems() {
    stopAutoScoll();
    jumpToTop();
    m_itemList.clear();
    m_cacheCount.reset();
    m_itemAmount.reset();
    if (Ref<Node> inner = getInnerContainer()) {
        inner->removeAllChildren();
    }
}

}  // namespace cm
