#pragma once
// The main screen started from a saved record, for the dialogs it opens: opening one by name,
// finding it, tapping its buttons and reading the pictures its sprites show.

#include <string>
#include <string_view>

#include "engine/SceneManager.h"
#include "engine/Sprite.h"
#include "game/GameScene.h"
#include "host/Scale9Sprite.h"
#include "host/Sprite.h"
#include "player/Player.h"
#include "screen/Dialog.h"
#include "support/GameFixture.h"

namespace cm::test {

// A player past the tutorial with cars 1 and 2 parked on slots 1 and 2.
inline constexpr const char* kPlayedRecord = R"({"level": 3, "gold": "1000", "diamond": "5",
    "highestCarID": 2, "guide": {"newbieGuide": true},
    "stopCars": [{"carID": 1, "parkingID": 1}, {"carID": 2, "parkingID": 2}]})";

struct MainScreenDialogs : GameFixture {
    GameScene& scene() { return dynamic_cast<GameScene&>(*g_scene()); }
    LegionData& legion() { return *Player::instance().m_legion; }

    bool startWith(const std::string& record) {
        save.legion = record;
        return startGame() && reachMainScreen();
    }
    // Opens the dialog and runs past its opening animation.
    Ref<Dialog> open(const std::string& name, const DialogInfo& info) {
        Ref<Dialog> dialog = scene().openDialog(name, info).dialog;
        runFor(0.3);
        return dialog;
    }
    bool isOpen(std::string_view name) { return scene().getDialog(name) != nullptr; }
    // A tap on the middle of the node's box (in scene coordinates).
    void tapOn(const Node& node) {
        const Rect box = node.getBoundingBox();
        tap(static_cast<float>(box.x + box.width / 2), static_cast<float>(box.y + box.height / 2));
    }
    // The sprite (or nine-slice sprite) shows the picture of that name.
    static bool shows(const Node& node, std::string_view name) {
        Ref<Sprite> probe = Sprite::create(name);
        const auto* wanted = probe->nativeAs<host::Sprite>();
        if (const auto* slices = node.nativeAs<host::Scale9Sprite>()) {
            return wanted && slices->frame() && slices->texture() == wanted->texture() &&
                   slices->frame()->rect == wanted->textureRect();
        }
        const auto* shown = node.nativeAs<host::Sprite>();
        return shown && wanted && shown->texture() == wanted->texture() &&
               shown->textureRect() == wanted->textureRect();
    }
};

}  // namespace cm::test
