/*
 * Slides the settings drawer in and out and runs the controls on it. The page's place is its
 * state: x is positive when open and negative when closed, while the language list is judged by
 * its visibility. initNode measures the page and builds the language entries, which initTouchEvent
 * then binds, so the two must run in that order. A chosen language or sound goes to the player
 * record or the game settings, and the page redraws from there. onExit takes back the native
 * listener that the test panel registers.
 */
#include "NodeUI/SettingPage.h"

#include "Dialogs/DialogPieces.h"
#include "core/BigInt.h"
#include "core/BridgeNames.h"
#include "core/NativeCall.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/GameSetting.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/LayoutLoader.h"
#include "engine/NodeAnimation.h"
#include "engine/NodeTouch.h"
#include "engine/Sprite.h"
#include "engine/TouchRecord.h"
#include "engine/Visible.h"
#include "game/GameScene.h"
#include "player/Metadata/LanguageSwitchMeta.h"
#include "player/Player.h"

namespace cm {

namespace {

constexpr const char* kTopColor = "#7c60c3";
constexpr double kOpenTime = 0.2;
constexpr double kCloseTime = 0.3;
constexpr double kListHideTime = 0.1;
constexpr double kListMoveTime = 0.2;
constexpr double kListMargin = 10;
constexpr double kSelectedShift = 10;
constexpr double kTestPanelDrop = 400;
constexpr double kTestLevelRow = -100;
constexpr int kTestLevels = 5;
constexpr double kTestFontSize = 36;
constexpr const char* kTestFont = "Fonts/Normal.ttf";
constexpr const char* kTestGold = "100aa";

LegionData& legion() {
    return *Player::instance().m_legion;
}

// A press on the node (on its `bg` when it has one). The page slides, so the hit area is taken where
// the node stands at each touch.
void bindPress(Node& node, TouchRecord::PointCallback onEnded, bool feedback = true) {
    Ref<TouchRecord> touch = TouchRecord::create();
    Ref<Node> back = node.getChildByName("bg");
    touch->sizeNode = back ? back : node.shared_from_this();
    touch->isScale = feedback;
    touch->isAlpha = feedback;
    touch->isDynamic = true;
    touch->onEnded = std::move(onEnded);
    setTouch(node, touch);
}

// A press that runs one of the page's operations while the page lives.
void bindPress(SettingPage& page, Node& node, void (SettingPage::*action)(), bool feedback = true) {
    // The handler holds the page weakly, so a touch record on one of the page's own children does
    // not keep the page alive, and a press after its end does nothing.
    bindPress(
        node,
        [weak = page.weak_from_this(), action](TouchRecord&, const Vec&) {
            if (auto live = std::dynamic_pointer_cast<SettingPage>(weak.lock()); live && live->alive()) {
                (live.get()->*action)();
            }
        },
        feedback);
}

}  // namespace

void SettingPage::initNode() {
    child("topBg")->setColorHex(kTopColor);
    // Made once and hung on the page's parent, so it stays still while the page slides. The page
    // needs its parent by this point for the layer to be attached.
    if (!m_darkLayer) {
        m_darkLayer = LayerColor::create(Color(0, 0, 0, 255));
        m_darkLayer->setOpacity(kDarkOpacity);
        m_darkLayer->setVisible(false);
        if (Ref<Node> scene = getParent()) {
            scene->addChild(*m_darkLayer, kDarkZOrder);
        }
    }
    Ref<Node> bg = child("bg");
    // The scaled width gives both resting places: a page 300 wide rests at x -150 when closed and
    // at 150 when open. toggle() relies on the sign.
    m_width = bg->getContentWidth() * bg->getScaleX();
    setPosition(-m_width / 2, visible().height / 2);
    updateLanguage();
    buildLanguageList();
    updateLanguageBtnColor();
    updateSoundIcon();
    child("gdpr")->setVisible(false);
    initTestMode();
}

void SettingPage::buildLanguageList() {
    Ref<Node> pop = child("languagePop");
    // Entries of an earlier run leave the list first, so building again does not double them.
    for (const LanguageEntry& entry : m_languageBtns) {
        entry.node->removeFromParent();
    }
    m_languageBtns.clear();
    for (const LanguageSwitchMeta::Row* row : LanguageSwitchMeta::get().switchedOn()) {
        Ref<Node> entry = createFromCSFile(kEntryLayout);
        // The vector's size before the push is the row's index, so the rows stand at y -50, -110,
        // -170 and so on.
        entry->setPosition(0, -50 - kEntryStep * static_cast<double>(m_languageBtns.size()));
        if (auto text = entry->childAs<Label>("text")) {
            // A row without a text of its own shows its language key.
            text->setString(Value(row->text.value_or(row->languageKey)));
        }
        pop->addChild(*entry);
        m_languageBtns.push_back({entry, row->languageKey});
    }
    pop->setVisible(false);
    Ref<Node> back = pop->child("bg");
    // Anchored at its top edge, the background grows downward with the rows: three entries make it
    // 3 * 60 + 50 = 230 high.
    back->setAnchorPoint(0.5, 1);
    back->setPosition(0, 0);
    back->setContentSize(back->getContentWidth(),
                         kEntryStep * static_cast<double>(m_languageBtns.size()) + 50);
    pop->setPosition(0, child("language")->getPositionY());
}

// Marks the entry whose key equals the record's language and resets all others, so it can be
// called after any change without knowing the former choice.
void SettingPage::updateLanguageBtnColor() {
    const std::string& current = legion().languageKey;
    for (const LanguageEntry& entry : m_languageBtns) {
        const bool selected = entry.languageKey == current;
        entry.node->child("text")->setPositionX(selected ? kSelectedShift : 0);
        if (auto back = entry.node->childAs<Sprite>("bg")) {
            back->setImage(selected ? kSelectedEntryImage : kEntryImage);
        }
    }
}

void SettingPage::updateLanguage() {
    const std::string& key = legion().languageKey;
    const double scale = key == "ja" ? 0.4 : 0.5;
    Ref<Node> language = child("language")->child("text");
    setCaption(*language, "Language");
    language->setScale(scale);
    Ref<Node> privacy = child("gdpr")->child("text");
    setCaption(*privacy, "PrivacyPolicy");
    privacy->setScale(scale);
}

void SettingPage::updateSoundIcon() {
    if (auto icon = child("sound")->childAs<Sprite>("icon")) {
        icon->setImage(GameSetting::getInstance().isOpenMusic ? kSoundOnImage : kSoundOffImage);
    }
}

void SettingPage::switchSound() {
    GameSetting& setting = GameSetting::getInstance();
    Audio& audio = Audio::getInstance();
    // Music and effects go together; the music switch tells the state.
    const bool turnOn = !setting.isOpenMusic;
    // Both switches take the opposite of the music switch, so a mixed pair, say music off and
    // effects on, comes out with both on.
    setting.set("isOpenMusic", turnOn);
    setting.set("isOpenSound", turnOn);
    if (turnOn) {
        audio.openBackground();
        audio.openAllEffect();
    } else {
        audio.closeBackground();
        audio.closeAllEffect();
    }
    // The icon is drawn from the stored setting, so this has to follow the writes above.
    updateSoundIcon();
}

void SettingPage::initTestMode() {
    // A second initNode keeps the panel and does not register the native listener again.
    if (m_testNode) {
        return;
    }
    m_testNode = Node::create();
    const XY at = child("language")->getPosition();
    m_testNode->setPosition(at.x, at.y - kTestPanelDrop);
    m_testNode->setVisible(false);
    addChild(*m_testNode);
    NativeCall::call(bridge::kOpenTestMode);
    // The callback holds a bare pointer to the page, which is why onExit must remove it. It sets
    // just the flag; a page already open shows the panel at its next opening.
    NativeCall::addListener(*this, bridge::kTestModeAllowed,
                            [this](const CallbackParams&) { m_isTestMode = true; });

    Ref<Label> gold = Label::createWithTTF(kTestFont, Value("+gold"), kTestFontSize);
    gold->setColor(255, 0, 255);
    m_testNode->addChild(*gold);
    bindPress(*gold, [](TouchRecord&, const Vec&) {
        legion().addGold(BigInt(kTestGold));
        legion().setDirty(true);
    });
    Ref<Label> level = Label::createWithTTF(kTestFont, Value("+Level"), kTestFontSize);
    level->setColor(255, 0, 255);
    level->setPositionY(kTestLevelRow);
    m_testNode->addChild(*level);
    bindPress(*level, [](TouchRecord&, const Vec&) {
        // Levels without the level-up event: no dialog, rewards or slots follow.
        LegionData& record = legion();
        // Level 3 with some experience becomes level 8 with none; both level counters move by the
        // same step.
        record.level += kTestLevels;
        record.levelUpTime += kTestLevels;
        record.exp = 0;
        record.setDirty(true);
        // With no event to announce the new level, the scene's display is refreshed by hand.
        if (GameScene* scene = mainScene()) {
            scene->updateLevel();
        }
    });
}

void SettingPage::initTouchEvent() {
    bindPress(*this, *child("btn"), &SettingPage::toggle, false);
    bindPress(*this, *child("language"), &SettingPage::toggleLanguagePop);
    bindPress(*this, *child("sound"), &SettingPage::switchSound);
    bindPress(*child("gdpr"), [](TouchRecord&, const Vec&) { NativeCall::call(bridge::kShowPrivacyPolicy); });
    // Binds the entries that exist now; a list built again later has new nodes that need binding
    // too. Each handler owns a copy of its key, so it does not depend on the vector staying as it
    // is.
    for (const LanguageEntry& entry : m_languageBtns) {
        bindPress(*entry.node, [weak = weak_from_this(), key = entry.languageKey](TouchRecord&, const Vec&) {
            auto page = std::dynamic_pointer_cast<SettingPage>(weak.lock());
            if (!page || !page->alive()) {
                return;
            }
            page->closeLanguagePop();
            legion().setLanguageKey(key);
            // Moves the mark to the new entry once the record holds the key. The captions are not
            // touched here; they follow the "legion_updateLanguage" event.
            page->updateLanguageBtnColor();
        });
    }
    Ref<TouchRecord> dark = TouchRecord::create();
    dark->sizeNode = m_darkLayer;
    dark->isScale = false;
    dark->isAlpha = false;
    dark->onEnded = [weak = weak_from_this()](TouchRecord&, const Vec& point) {
        auto page = std::dynamic_pointer_cast<SettingPage>(weak.lock());
        if (!page || !page->alive()) {
            return;
        }
        // The open list reaches out past the page's edge, so a press on it needs a test of its own
        // or choosing there would count as a press outside and close the page.
        const bool onPage = page->child("bg")->getBoundingBox().isContainsPoint(point);
        const bool onList = page->child("languagePop")->child("bg")->getBoundingBox().isContainsPoint(point);
        if (!onPage && !onList) {
            page->closeSettingPage();
        }
    };
    setTouch(*m_darkLayer, dark);
}

void SettingPage::initListener() {
    addListener("legion_updateLanguage", [](NodeUI& panel, const EventArgs&) {
        if (panel.alive()) {
            static_cast<SettingPage&>(panel).updateLanguage();
        }
    });
}

void SettingPage::onExit() {
    // Must happen before the page goes, since the test mode callback uses the page without
    // checking that it lives.
    NativeCall::removeListener(*this);
    NodeUI::onExit();
}

void SettingPage::toggle() {
    // In the middle of a slide the side of zero decides: a page still at x -20 while opening is
    // sent on to open, one at 20 is closed.
    if (getPositionX() > 0) {
        closeSettingPage();
    } else {
        openSettingPage();
    }
}

void SettingPage::toggleLanguagePop() {
    // The list stays visible until its closing slide ends, so a press during that slide closes it
    // again instead of opening it.
    if (child("languagePop")->isVisible()) {
        closeLanguagePop();
    } else {
        openLanguagePop();
        updateLanguageBtnColor();
    }
}

void SettingPage::openSettingPage() {
    m_darkLayer->setVisible(true);
    // Ends a closing slide still under way, which would otherwise pull against this one; the new
    // slide starts from wherever the page stands.
    stopAllActions(*this);
    runAction(*this, MoveTo(kOpenTime, m_width / 2, getPositionY(), "SineOut"));
    // Set to true here and back to false in closeSettingPage; a new way to open or close the page
    // has to keep the pair.
    if (GameScene* scene = mainScene()) {
        scene->updateHandleState(true);
    }
    if (m_isTestMode) {
        m_testNode->setVisible(true);
    }
}

void SettingPage::closeSettingPage() {
    m_darkLayer->setVisible(false);
    stopAllActions(*this);
    runAction(*this, MoveTo(kCloseTime, -m_width / 2, getPositionY(), "SineOut"));
    Ref<Node> pop = child("languagePop");
    if (pop->isVisible()) {
        stopAllActions(*pop);
        // The list slides back in 0.1 s against the page's 0.3 s, so it is hidden well before the
        // page is out.
        runAction(*pop, Sequence(MoveTo(kListHideTime, 0, pop->getPositionY(), "SineOut"), Hide()));
    }
    if (GameScene* scene = mainScene()) {
        scene->updateHandleState(false);
    }
}

void SettingPage::openLanguagePop() {
    Ref<Node> pop = child("languagePop");
    const double y = child("language")->getPositionY();
    stopAllActions(*pop);
    pop->setVisible(true);
    // Starts from x 0 even if a closing slide was cut short, then moves to 10 short of the page
    // width: 290 for a page 300 wide.
    pop->setPosition(0, y);
    runAction(*pop, MoveTo(kListMoveTime, m_width - kListMargin, y, "SineOut"));
}

void SettingPage::closeLanguagePop() {
    Ref<Node> pop = child("languagePop");
    stopAllActions(*pop);
    // Hide comes last in the sequence; hiding at once would make the slide invisible and let
    // toggleLanguagePop take the list for closed too early.
    runAction(*pop, Sequence(MoveTo(kListMoveTime, 0, pop->getPositionY(), "SineOut"), Hide()));
}

}  // namespace cm
