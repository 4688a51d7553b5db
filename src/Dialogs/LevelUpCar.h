#pragma once
// The upgrade offer the shop opens in place of a plain purchase after repeated
// buys of one car: a rewarded video gives a car two to four kinds higher (at
// most car 30); closing the offer buys the car that was tapped. The prestige
// variant (two or three levels onto an owned prestige car) is built, though
// the shop never asks for it.

#include <string>
#include <string_view>

#include "screen/Dialog.h"

namespace cm {

class LevelUpCar : public Dialog {
public:
    static constexpr std::string_view kModuleName = "Dialogs.LevelUpCar";
    static constexpr const char* kLayout = "GameScene/NodeUI/LevelUpCar";
    static constexpr const char* kPointID = "carLevelUp";
    static constexpr const char* kThunder = "GameScene/thunder";
    static constexpr int kBlackOpacity = 50;
    // The highest ordinary car.
    static constexpr int kTopCarID = 30;

    // The kinds an upgrade adds to an ordinary car: 3 or 4 up to car 5, 2 or 3 up to car 10, then 2.
    static int getRandomUpLevel(int oldCarID);

    void initNode(const DialogInfo& info) override;
    void initTouchEvent() override;
    void showThunder();
    void updateLanguage();

    std::string m_pointID;
    int m_oldCarID = 0;
    int m_upLevel = 0;
    int m_newCarID = 0;
    bool m_isPrestigeCar = false;

private:
    void fitScreen(double ratio);
    void placeButtonCaption();
};

}  // namespace cm
