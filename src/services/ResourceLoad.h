#pragma once
// Loads the resources of a scene type before the scene needs them: spread over
// frames within a time budget, reporting progress, or all at once; and frees what
// the previously loaded type held that the new one does not share. Every scene
// type's lists are empty in this game, so a load only prepares and clears.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/UpdateList.h"

namespace cm {

struct ResourceSet {
    std::map<std::string, bool> m_images;
    std::map<std::string, bool> m_characters;
    std::map<std::string, bool> m_effects;
    std::map<std::string, bool> m_plists;  // atlas names: "Plist/<name>.plist"
    std::map<std::string, bool> m_backgroundSounds;
    std::map<std::string, bool> m_sounds;
    std::map<std::string, std::pair<std::string, double>> m_fonts;  // key to (file, size)
    std::map<std::string, bool> m_fnts;
    std::vector<std::string> m_csFile;  // layout files whose images and atlases join the set
    std::function<void()> clear;
    std::string m_type;

    size_t amount() const;
};

struct ResourceListener {
    std::string sceneArg;
    std::function<void(double percent)> onLoading;
    std::function<void()> onFinish;
};

// What a load does with each entry; the default goes to the engine's caches. Tests put a fake in.
class ResourceLoader {
public:
    virtual ~ResourceLoader() = default;
    virtual void loadImage(const std::string& path);
    virtual void loadCharacter(const std::string& name);
    virtual void loadEffect(const std::string& name);
    virtual void loadPlist(const std::string& name);
    virtual void loadMusic(const std::string& file);
    virtual void loadSound(const std::string& file);
    virtual void loadFont(const std::string& file, double size);
    virtual void loadFnt(const std::string& name);
    virtual bool isAllSoundLoaded();
    // Drops the skeleton data except the kept names.
    virtual void dropSkeletons(const std::vector<std::string>& keep);
    virtual void removePlist(const std::string& name);
    virtual void removeUnusedTextures(const std::vector<std::string>& keep);
    // The images and atlas paths of a layout file, from its parsed text.
    virtual std::pair<std::vector<std::string>, std::vector<std::string>> layoutResources(
        const std::string& file);

    std::map<std::string, std::shared_ptr<void>> m_skeletons;
};

class ResourceLoad : public Updatable {
public:
    using Clock = std::function<int64_t()>;  // milliseconds

    static constexpr double kFrameBudgetMs = 30;
    static constexpr double kSoundWait = 2;

    // The set of the scene type ("GameScene", "MenuScene", "LoginScene") and a loader for it; it loads
    // nothing until scheduled. An unknown type throws "not found resource:<type>".
    static std::unique_ptr<ResourceLoad> create(const std::string& sceneType, ResourceListener listener = {});
    // Loads everything at once (no listener function is called) and remembers the set.
    static std::unique_ptr<ResourceLoad> forceLoad(const std::string& sceneType,
                                                   ResourceListener listener = {});
    static std::optional<std::string> getLastSceneType();
    // Builds a set: the builder's lists, the "Common" lists, the layouts' pictures and atlases.
    static ResourceSet buildSet(const std::string& sceneType, const std::string& sceneArg);

    // The loader and the stopwatch clock; null restores the defaults. Forgetting drops the last set.
    static void setLoader(std::shared_ptr<ResourceLoader> loader);
    static void setClock(Clock clock);
    static void forget();

    ResourceLoad(ResourceSet set, ResourceListener listener, double maxTimeMs);
    ~ResourceLoad() override;

    // Into the update list of `owner`, or of the running scene when none.
    void scheduleUpdate(UpdateList* owner = nullptr);
    void unscheduleUpdate();
    void update(float delta) override;

    double getPercent() const;
    bool isFinish() const { return m_isFinish; }

    size_t m_amount = 0;
    size_t m_loadedCount = 0;
    std::string m_type;
    double m_maxTime;
    double m_soundOverTime = kSoundWait;
    bool m_isFinish = false;
    bool m_isFinishClear = false;

private:
    // Loads entries until the budget of this frame is spent; true when all are counted.
    bool loadEntries();
    void clearLast();
    void finish();

    ResourceSet m_set;      // kept whole for the next load's clearing
    ResourceSet m_pending;  // what is still to load
    ResourceListener m_listener;
    int64_t m_frameStart = 0;
    UpdateList* m_list = nullptr;
};

}  // namespace cm
