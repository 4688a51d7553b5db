#pragma once
// The player's two sound switches, kept across runs in the save file
// "GameSetting". A change is written in the next application update, once
// however many changes the frame made; a write that fails is tried again, and
// stopping writes what is still unsaved. It sits with the engine layer since it
// saves through FileUtils and joins the application's update set.

#include <string_view>

#include "core/UpdateList.h"

namespace cm {

class GameSetting : public Updatable {
public:
    // Made on first use: the defaults of g_setting, then the saved file merged over them.
    static GameSetting& getInstance();
    // Writes a change still unsaved, then forgets the instance (stop, tests, reload).
    static void destroyInstance();

    bool isOpenMusic = true;
    bool isOpenSound = true;

    // Stores a switch ("isOpenMusic" or "isOpenSound") when it differs and schedules the save.
    // Unknown field names are refused with a logged error.
    void set(std::string_view field, bool value);
    // Saves, and leaves the application's update set once the write succeeded; after a failed write
    // it stays and tries again every kRetrySeconds.
    void update(float delta) override;
    void load();
    // Writes when dirty; a failed write keeps the dirty mark.
    void save();
    bool isDirty() const { return m_dirty; }

    static constexpr float kRetrySeconds = 10;

private:
    GameSetting();
    bool m_dirty = false;
    float m_retryIn = 0;  // seconds until the next try after a failed write
};

}  // namespace cm
