#pragma once
// What the game's dialogs share: the main screen they report to, the word-art
// captions of the record's language, the light effect behind a prize and the
// tutorial's state.

#include <string>
#include <string_view>

#include "core/BigInt.h"
#include "engine/Node.h"
#include "services/AdsHelper.h"

namespace cm {

class Dialog;
class GameScene;

// The main screen while it runs, or null.
GameScene* mainScene();

// The dialog's layout as its m_csNode, centred on the visible area.
void loadCentredLayout(Dialog& dialog, const char* layout);

// "GameScene/Car/" + the car's parked (stopImage) or track (runImage) picture + ".png".
std::string carImage(int carID, bool onTrack = false);

// Caption W of the record's language: "GameScene/Wordart/" + W + "_" + languageKey + ".png".
std::string captionOf(std::string_view caption);
// Shows caption W in the sprite.
void setCaption(Node& sprite, std::string_view caption);

// The rays `bright1` (+90 degrees) and `bright2` (-90 degrees) turn every 3 s and `halo` pulses from
// its scale to its scale + 0.2 and back in 0.7 s each way, for ever. The children that `node` lacks
// are left out.
void runLightEffect(const Node& node);

// The background `bg` widened by the ratio (visible width / 540) and the close button `close` set
// 12 units in from its right edge.
void widenBackground(const Dialog& dialog, double ratio);

// The two nodes side by side, `gap` apart, centred on their parent's origin.
void placeSideBySide(Node& left, Node& right, double gap);

// A click on the button closes the dialog.
void setCloseButton(Dialog& dialog, Node& button);

// Asks for the ad point's video; while the main screen has no network it opens the network notice
// instead and asks for nothing.
void showVideoWhenOnline(const std::string& pointID, const AdsVideoArg& arg = {});

// The number part of a letter-unit amount counting from one amount to another: each step is written
// with as many decimals as the target's number part has, followed by the target's unit letters.
struct AmountRoll {
    double from = 0;
    double to = 0;
    int decimals = 0;
    std::string unit;
    std::string text(double value) const;
};
AmountRoll amountRoll(const BigInt& from, const BigInt& to);

// False while the newbie chain of the tutorial runs.
bool isNewbieGuideDone();

}  // namespace cm
