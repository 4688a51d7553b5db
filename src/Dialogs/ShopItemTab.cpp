// The shop's item tab: the free-diamond video, the track decorations and the discount cards.

#include <fmt/format.h>

#include "Dialogs/DialogPieces.h"
#include "Dialogs/Shop.h"
#include "core/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Particle.h"
#include "engine/Sprite.h"
#include "game/GameScene.h"
#include "player/Metadata/ShopMeta.h"
#include "player/Player.h"
#include "services/SdkHelper.h"

namespace cm {

namespace {

// Fills the item tab with rows and redraws them from the player's record. initShopTabNode appends
// the free-diamond row, the decorations and then the cards to one scroll view, keeping the last
// two in maps by row key. updateShopUI walks those maps and reads level and price afresh, so it
// has nothing to draw until the rows are built. A press on a decoration or card changes nothing
// here: it raises an event carrying the row key. The touch tests look the record up again by that
// key, so they follow the current level.
constexpr const char* kDiamondEffect = "GameScene/Particle/diamond.plist";
constexpr double kIconScale = 0.5;
constexpr double kFullLevelScale = 0.2;
constexpr double kOwnedDescY = 15;

// The record is dereferenced without a test, so it must exist before a method of this tab runs.
LegionData& legion() {
    return *Player::instance().m_legion;
}

// The shortest form of a number: 5, 2.5, 3.5.
std::string shortNumber(double value) {
    // The g format keeps six significant digits and drops trailing zeros. This also hides rounding
    // noise, but a value of a million or more would print in exponent form, as 1e+06.
    return fmt::format("{:g}", value);
}

// "+" + the ratio in percent + the text of the key.
std::string percentText(double ratio, const char* key) {
    // The cast to unsigned char in the test below matters where char is signed: a byte above 0x7F
    // would be negative there and pass as Latin.
    const std::string& word = GameScene::textOf(key);
    // A Latin word stands apart from the number ("+1% Income"); a Chinese one joins it ("+1%收益").
    const bool latin = !word.empty() && static_cast<unsigned char>(word.front()) < 0x80;
    // For 0.07 the product is 7.000000000000001 in floating point, which shortNumber prints as 7,
    // giving "+7%" before the word.
    return "+" + shortNumber(ratio * 100) + "%" + (latin ? " " : "") + word;
}

void setText(const Ref<Node>& node, const std::string& text) {
    // A missing child or a node of another kind fails the cast and is left alone.
    if (auto label = std::dynamic_pointer_cast<Label>(node)) {
        label->setString(Value(text));
    }
}

void raise(const char* key, int rowKey) {
    // The key travels as a double, so a listener has to read it as a number and turn it back into
    // an int.
    EventDispatcher::instance().addEvent(key, {Value(static_cast<double>(rowKey))});
}

}  // namespace

// The flag is set but not tested here. The caller has to check it, as a second call would append
// every row again.
void Shop::initShopTabNode() {
    m_hasShopList = true;
    Ref<ScrollView> items = list("shopTabNode");
    const ShopMeta& shop = ShopMeta::get();

    // Only the first row of the table is used. With an empty table the node of m_freeDiamondItem
    // stays null.
    if (!shop.freeDiamond().empty()) {
        const ShopMeta::FreeDiamondRow& row = shop.freeDiamond().front();
        m_freeDiamondItem.node = addRow(*items, kRechargeItemLayout);
        Ref<Node> item = m_freeDiamondItem.node;
        setText(item->child("name"), GameScene::textOf("freeDiamond"));
        Ref<Node> icon = item->child("icon");
        setImage(icon, "GameScene/diamond.png");
        icon->setScale(kIconScale);
        setText(item->child("descText"), GameScene::textOf("diamond") + " x" + std::to_string(row.diamond));
        Ref<Node> button = item->child("button");
        m_freeDiamondItem.m_priceLabel = addPriceLabel(*button);
        // This row has no price, so its label is hidden and the video icon with the word beside it
        // takes the button.
        m_freeDiamondItem.m_priceLabel->setVisible(false);
        Ref<Node> videoIcon = button->child("videoIcon");
        videoIcon->setVisible(true);
        Ref<Sprite> word = Sprite::create(captionOf("free"));
        word->setScale(kIconScale);
        button->addChild(*word);
        fitPosition(*videoIcon, *word);
        showDiamondEffect(*item);
        // The button accepts every touch that the list lets through. The press logs the click and
        // asks for the video; no diamonds are added here.
        setListButton(
            *button, [](Shop&) { return true; },
            [](Shop&) {
                SdkHelper::instance().logClickEvent("button_freeDiamond");
                showVideoWhenOnline("freeDiamond");
            });
    }

    // A decoration or card row: its picture, name and first price, and a button that raises the upgrade.
    const auto addUpgradeRow =
        [this, &items](const char* layout, const std::string& icon, const std::string& textKey, int price,
                       std::function<bool(Shop&)> accepts, const char* event, int key) {
            CarItem item{addRow(*items, layout), nullptr};
            setImage(item.node->child("icon"), "GameScene/" + icon + ".png");
            setText(item.node->child("name"), GameScene::textOf(textKey));
            Ref<Node> button = item.node->child("button");
            item.m_priceLabel = addPriceLabel(*button);
            item.m_priceLabel->setString(Value(std::to_string(price)));
            // The handler outlives this function, so it holds event and key by value. The event
            // pointer stays valid because the callers pass string literals.
            setListButton(*button, std::move(accepts), [event, key](Shop&) { raise(event, key); });
            return item;
        };
    for (size_t i = 0; i < shop.trackEquip().size(); ++i) {
        // Keys count from 1 while the table index counts from 0: index 0 is key 1. The same key
        // finds the row in the metadata, in the record and in the item map.
        const int key = static_cast<int>(i) + 1;
        const ShopMeta::TrackEquipRow& row = shop.trackEquip()[i];
        // A decoration never bought can always be bought.
        const auto accepts = [key](Shop&) {
            const ShopMeta::TrackEquipRow* meta = ShopMeta::get().trackEquip(key);
            const auto owned = legion().trackEquips.find(key);
            return owned == legion().trackEquips.end() || !meta || owned->second.level < meta->maxLevel;
        };
        m_trackEquipItems[key] = addUpgradeRow(kTrackEquipItemLayout, row.icon, row.textKey, row.price,
                                               accepts, "shop_levelUpTrackEquip", key);
    }
    for (size_t i = 0; i < shop.discountCard().size(); ++i) {
        const int key = static_cast<int>(i) + 1;
        const ShopMeta::DiscountCardRow& row = shop.discountCard()[i];
        // A card not owned counts as level 0. With a maximum of 5, level 4 is accepted and level 5
        // refused. Missing metadata refuses the touch, while the decoration test above accepts it.
        const auto accepts = [key](Shop&) {
            const ShopMeta::DiscountCardRow* meta = ShopMeta::get().discountCard(key);
            const auto owned = legion().discountCards.find(key);
            const int level = owned == legion().discountCards.end() ? 0 : owned->second.level;
            return meta && level < meta->maxLevel;
        };
        m_discountCardItems[key] = addUpgradeRow(kDiscountItemLayout, row.icon, row.textKey, row.unlockPrice,
                                                 accepts, "shop_levelUpDiscountCard", key);
        setText(m_discountCardItems[key].node->child("descText"), percentText(row.defaultValue, "discount"));
    }
}

void Shop::updateShopUI() {
    // An empty level passed to draw means that the row is not owned: the level text is hidden and
    // the description moves to y 0.
    const LegionData& record = legion();
    const ShopMeta& shop = ShopMeta::get();
    // The price, level, bonus text and full-level state of a decoration or card row.
    const auto draw = [](CarItem& item, std::optional<int> level, bool isFull, const std::string& desc,
                         const std::string& price) {
        Ref<Node> button = item.node->child("button");
        Ref<Node> levelText = item.node->child("level");
        Ref<Node> descText = item.node->child("descText");
        setImage(button->child("bg"), isFull ? "GameScene/btn_gray.png" : "GameScene/btn_green.png");
        item.m_priceLabel->setScale(kFullLevelScale);
        item.m_priceLabel->setString(Value(isFull ? GameScene::textOf("fullLevel") : price));
        levelText->setVisible(level.has_value());
        if (level) {
            setText(levelText, "Lv." + std::to_string(*level));
        }
        setText(descText, desc);
        descText->setPositionY(level ? kOwnedDescY : 0);
        // The pair is placed last because its centring depends on the text and scale just given to
        // the label.
        fitPosition(*button->child("diamondIcon"), *item.m_priceLabel);
    };
    for (auto& [key, item] : m_trackEquipItems) {
        const ShopMeta::TrackEquipRow* row = shop.trackEquip(key);
        if (!row) {
            // Without metadata the row keeps what it last showed.
            continue;
        }
        const std::string price = std::to_string(record.getTrackEquipLevelUpPrice(key));
        if (const auto owned = record.trackEquips.find(key); owned != record.trackEquips.end()) {
            const int level = owned->second.level;
            // An owned decoration shows the gain of one level, not the sum so far; one not owned
            // shows its starting value.
            draw(item, level, level >= row->maxLevel, percentText(row->levelUp, "reward"), price);
        } else {
            draw(item, std::nullopt, false, percentText(row->defaultValue, "reward"), price);
        }
    }
    for (auto& [key, item] : m_discountCardItems) {
        const ShopMeta::DiscountCardRow* row = shop.discountCard(key);
        if (!row) {
            continue;
        }
        const std::string price = shortNumber(record.getDiscountCardLevelUpPrice(key));
        if (const auto owned = record.discountCards.find(key); owned != record.discountCards.end()) {
            const int level = owned->second.level;
            const bool isFull = level >= row->maxLevel;
            // The discount after the next level; at the full level the one the card gives.
            const double discount = row->levelUp * (isFull ? level - 1 : level) + row->defaultValue;
            // With a default of 0.05 and a step of 0.02, level 3 shows 0.02 * 3 + 0.05, or +11%,
            // while more levels remain. If 3 is the full level it shows 0.02 * 2 + 0.05, or +9%.
            draw(item, level, isFull, percentText(discount, "discount"), price);
        } else {
            draw(item, std::nullopt, false, percentText(row->defaultValue, "discount"), price);
        }
    }
}

void Shop::showDiamondEffect(Node& item) {
    Ref<Node> icon = item.child("icon");
    Ref<Particle> effect = Particle::create(kDiamondEffect);
    // The icon's position can be used as it is because the effect becomes a child of the same row.
    // Each call adds another particle node, so it is called once, when the row is built.
    effect->setPosition(icon->getPositionX(), icon->getPositionY());
    effect->setScale(kIconScale);
    effect->setPositionType("relative");
    item.addChild(*effect, 100);
}

double Shop::getTotalCardDiscount() const {
    double total = 0;
    // Adds the discount stored with each owned card, without a cap: 0.1 and 0.05 give 0.15, and no
    // cards give 0.
    for (const auto& [key, card] : legion().discountCards) {
        total += card.discount;
    }
    return total;
}

}  // namespace cm
