#pragma once
// The settings drawer of the main screen: off-screen to the left with its tab
// in reach, sliding in on a press of the tab. It holds the language list (the
// switched-on languages), one sound switch for music and effects, a hidden
// privacy button, and a test panel that shows only once the native app has
// confirmed test mode. It saves nothing itself: the sound switches belong to
// the game settings, the language to the player record.

#include <string>
#include <string_view>
#include <vector>

#include "screen/NodeUI.h"

namespace cm {

class LayerColor;

class SettingPage : public NodeUI {
public:
    static constexpr std::string_view kModuleName = "NodeUI.SettingPage";
    static constexpr const char* kEntryLayout = "GameScene/NodeUI/LanguageBtn";
    static constexpr const char* kEntryImage = "GameScene/setting_languageBtn.png";
    static constexpr const char* kSelectedEntryImage = "GameScene/setting_languageBtn_selected.png";
    static constexpr const char* kSoundOnImage = "GameScene/setting_sound_on.png";
    static constexpr const char* kSoundOffImage = "GameScene/setting_sound_off.png";
    static constexpr int kZOrder = 100;
    static constexpr int kDarkZOrder = 99;
    static constexpr int kDarkOpacity = 150;
    static constexpr double kEntryStep = 60;

    static std::string_view fileName() { return "GameScene/NodeUI/SettingPage"; }

    void initNode() override;
    void initTouchEvent() override;
    void initListener() override;
    void onExit() override;

    void openSettingPage();
    void closeSettingPage();
    void openLanguagePop();
    void closeLanguagePop();
    void updateLanguageBtnColor();
    void updateLanguage();
    void initTestMode();

    struct LanguageEntry {
        Ref<Node> node;
        std::string languageKey;
    };

    Ref<LayerColor> m_darkLayer;
    double m_width = 0;
    std::vector<LanguageEntry> m_languageBtns;
    Ref<Node> m_testNode;
    bool m_isTestMode = false;

private:
    // The tab: opens a closed page, closes an open one.
    void toggle();
    void toggleLanguagePop();
    void buildLanguageList();
    void updateSoundIcon();
    void switchSound();
};

}  // namespace cm
