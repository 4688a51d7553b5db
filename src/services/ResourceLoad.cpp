/*
 * Gathers the images, skeletons, atlases, sounds and fonts a scene needs and loads them, dropping
 * what the previous scene used. buildSet() makes the list; the constructor keeps it twice, one
 * copy to empty while loading and one left whole to remember afterwards. create() gives a load
 * that works through update() within a time budget per frame, while forceLoad() does the work in
 * one call. Both ways clear the last scene's resources before loading, and they share the loader,
 * the clock and the last set in the module's state.
 */
#include "services/ResourceLoad.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "core/Log.h"
#include "core/Setting.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayoutFile.h"
#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "engine/SkeletonData.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace cm {

namespace {

struct ModuleState {
    std::optional<ResourceSet> last;
    std::shared_ptr<ResourceLoader> loader;
    ResourceLoad::Clock clock;
};

ModuleState& state() {
    static ModuleState s;
    return s;
}

ResourceLoader& loader() {
    if (!state().loader) {
        state().loader = std::make_shared<ResourceLoader>();
    }
    return *state().loader;
}

int64_t nowMs() {
    if (state().clock) {
        return state().clock();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Every set gets these; the game names none.
const ResourceSet& commonSet() {
    static const ResourceSet common = [] {
        ResourceSet set;
        set.m_type = "Common";
        return set;
    }();
    return common;
}

using Builder = std::function<ResourceSet(const std::string& sceneArg)>;

const std::map<std::string, Builder>& builders() {
    static const std::map<std::string, Builder> list = {
        {"GameScene", [](const std::string&) { return ResourceSet{}; }},
        {"MenuScene", [](const std::string&) { return ResourceSet{}; }},
        {"LoginScene", [](const std::string&) { return ResourceSet{}; }},
    };
    return list;
}

// insert() leaves an existing key alone, so the scene's own entry wins over a common one of the
// same name.
template <class Map>
void addAll(Map& into, const Map& from) {
    for (const auto& entry : from) {
        into.insert(entry);
    }
}

// "Plist/<letters and digits>.plist" gives the name; anything else is not an atlas of the folder.
std::optional<std::string> atlasName(const std::string& path) {
    const std::string prefix = "Plist/";
    const std::string suffix = ".plist";
    // The length test asks for at least one character between the two parts: Plist/.plist has 12
    // characters, no more than 6 + 6, and is refused. Plist/Hero2.plist gives Hero2;
    // Plist/ui/Hero.plist fails further down because of its slash.
    if (path.size() <= prefix.size() + suffix.size() || path.rfind(prefix, 0) != 0 ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) {
        return std::nullopt;
    }
    return name;
}

// An image named like an atlas frame comes with its atlas; the others are files to load on their
// own. Names may repeat in the list, and the map in buildSet() merges them.
void collectImages(const LayoutNodeData& node, const std::vector<std::string>& frames,
                   std::vector<std::string>& images) {
    if (!node.image.empty() && std::find(frames.begin(), frames.end(), node.image) == frames.end()) {
        images.push_back(node.image);
    }
    for (const LayoutNodeData& child : node.children) {
        collectImages(child, frames, images);
    }
}

}  // namespace

size_t ResourceSet::amount() const {
    return m_images.size() + m_characters.size() + m_effects.size() + m_plists.size() +
           m_backgroundSounds.size() + m_sounds.size() + m_fonts.size() + m_fnts.size();
}

// ---- the default loader, over the engine's caches

void ResourceLoader::loadImage(const std::string& path) {
    TextureCache::getInstance().addImage(path);
}

void ResourceLoader::loadCharacter(const std::string& name) {
    m_skeletons[name] = SkeletonData::load(SkeletonData::Kind::Character, name);
}

void ResourceLoader::loadEffect(const std::string& name) {
    m_skeletons[name] = SkeletonData::load(SkeletonData::Kind::Effect, name);
}

void ResourceLoader::loadPlist(const std::string& name) {
    SpriteFrameCache::getInstance().addPlist(name);
}

void ResourceLoader::loadMusic(const std::string& file) {
    Audio::getInstance().preloadBackground(file);
}

void ResourceLoader::loadSound(const std::string& file) {
    Audio::getInstance().preloadEffect(file);
}

void ResourceLoader::loadFont(const std::string& file, double size) {
    // Making a text of the font puts it into the host's font cache.
    Label::createWithTTF("Fonts/" + file, "", size);
}

void ResourceLoader::loadFnt(const std::string& name) {
    Label::createWithBMFont("Fonts/" + name, "");
}

bool ResourceLoader::isAllSoundLoaded() {
    return Audio::getInstance().isAllSoundLoadFinish();
}

void ResourceLoader::dropSkeletons(const std::vector<std::string>& keep) {
    std::erase_if(m_skeletons, [&](const auto& entry) {
        return std::find(keep.begin(), keep.end(), entry.first) == keep.end();
    });
}

void ResourceLoader::removePlist(const std::string& name) {
    SpriteFrameCache::getInstance().removePlist(name);
}

void ResourceLoader::removeUnusedTextures(const std::vector<std::string>& keep) {
    TextureCache::getInstance().removeUnusedTextures(keep);
}

// An unreadable layout throws, while an atlas that does not parse keeps its path in the result and
// adds no frame names.
std::pair<std::vector<std::string>, std::vector<std::string>> ResourceLoader::layoutResources(
    const std::string& file) {
    std::string error;
    std::optional<LayoutDocument> layout = parseLayout(FileUtils::getInstance().getFileData(file), &error);
    if (!layout) {
        throw std::runtime_error("layout " + file + " does not read: " + error);
    }
    std::vector<std::string> frames;
    std::vector<std::string> plists;
    for (const std::string& name : layout->plists) {
        const std::string path = "Plist/" + name + ".plist";
        plists.push_back(path);
        if (std::optional<AtlasPlist> atlas = parseAtlasPlist(FileUtils::getInstance().getFileData(path))) {
            for (const AtlasFrame& frame : atlas->frames) {
                frames.push_back(frame.name);
            }
        }
    }
    std::vector<std::string> images;
    collectImages(layout->root, frames, images);
    return {images, plists};
}

// ---- the loader

ResourceSet ResourceLoad::buildSet(const std::string& sceneType, const std::string& sceneArg) {
    auto builder = builders().find(sceneType);
    if (builder == builders().end()) {
        throw std::runtime_error("not found resource:" + sceneType);
    }
    ResourceSet set = builder->second(sceneArg);
    set.m_type = sceneType;
    const ResourceSet& common = commonSet();
    addAll(set.m_images, common.m_images);
    addAll(set.m_characters, common.m_characters);
    addAll(set.m_effects, common.m_effects);
    addAll(set.m_plists, common.m_plists);
    addAll(set.m_backgroundSounds, common.m_backgroundSounds);
    addAll(set.m_sounds, common.m_sounds);
    addAll(set.m_fonts, common.m_fonts);
    addAll(set.m_fnts, common.m_fnts);
    // Runs after the merge so that the common characters and effects are removed as well.
    if (g_setting().isForEditor) {
        set.m_effects.clear();
        set.m_characters.clear();
    }
    // Layouts are broken down into images and atlases here. The file list is emptied afterwards,
    // since amount() does not count it and loadEntries() does not load it.
    for (const std::string& file : set.m_csFile) {
        auto [images, plists] = loader().layoutResources(file);
        for (const std::string& image : images) {
            set.m_images[image] = true;
        }
        for (const std::string& path : plists) {
            std::optional<std::string> name = atlasName(path);
            if (!name) {
                throw std::runtime_error("plist file must in [Plist] folder" + path);
            }
            set.m_plists[*name] = true;
        }
    }
    set.m_csFile.clear();
    // Comes after the layouts so that the atlases they named are included. Atlas Hero2 adds the
    // image Plist/Hero2.png, and as loadEntries() drains images before atlases, the texture is
    // loaded ahead of its frames.
    for (const auto& [name, loaded] : set.m_plists) {
        set.m_images["Plist/" + name + ".png"] = true;
    }
    return set;
}

// Nothing is loaded yet: the caller has to put the result on an update list with scheduleUpdate()
// or call update() itself.
std::unique_ptr<ResourceLoad> ResourceLoad::create(const std::string& sceneType, ResourceListener listener) {
    ResourceSet set = buildSet(sceneType, listener.sceneArg);
    return std::make_unique<ResourceLoad>(std::move(set), std::move(listener), kFrameBudgetMs);
}

// The budget of -1 switches the time check off, so one loadEntries() call empties the lists. The
// listener's callbacks are not called and sounds are not waited for; m_isFinish makes a later
// update() return at once.
std::unique_ptr<ResourceLoad> ResourceLoad::forceLoad(const std::string& sceneType,
                                                      ResourceListener listener) {
    const int64_t start = nowMs();
    auto load =
        std::make_unique<ResourceLoad>(buildSet(sceneType, listener.sceneArg), std::move(listener), -1);
    load->clearLast();
    load->loadEntries();
    load->m_isFinish = true;
    state().last = load->m_set;
    print("forceLoad cost time:" + std::to_string(nowMs() - start));
    return load;
}

std::optional<std::string> ResourceLoad::getLastSceneType() {
    return state().last ? std::optional<std::string>(state().last->m_type) : std::nullopt;
}

void ResourceLoad::setLoader(std::shared_ptr<ResourceLoader> replacement) {
    state().loader = std::move(replacement);
}

void ResourceLoad::setClock(Clock clock) {
    state().clock = std::move(clock);
}

void ResourceLoad::forget() {
    state().last.reset();
}

// m_pending takes the set by move, so the class must declare it after m_amount, m_type and m_set:
// members are initialised in declaration order, and the others would otherwise read an emptied
// set.
ResourceLoad::ResourceLoad(ResourceSet set, ResourceListener listener, double maxTimeMs)
    : m_amount(set.amount()),
      m_type(set.m_type),
      m_maxTime(maxTimeMs),
      m_set(set),
      m_pending(std::move(set)),
      m_listener(std::move(listener)) {}

ResourceLoad::~ResourceLoad() {
    unscheduleUpdate();
}

// Leaves the former list first, so the load is in one list at most. Without an owner it joins the
// running scene's list, and without a scene it stays unscheduled.
void ResourceLoad::scheduleUpdate(UpdateList* owner) {
    unscheduleUpdate();
    if (!owner) {
        const Ref<SceneNode>& scene = g_scene();
        owner = scene ? scene->updateList() : nullptr;
    }
    if (owner) {
        owner->add(*this);
        m_list = owner;
    }
}

void ResourceLoad::unscheduleUpdate() {
    if (m_list) {
        m_list->remove(*this);
        m_list = nullptr;
    }
}

// 3 of 12 entries give 25; an empty set counts as complete, which also avoids dividing by zero.
double ResourceLoad::getPercent() const {
    return m_amount == 0 ? 100 : static_cast<double>(m_loadedCount) / static_cast<double>(m_amount) * 100;
}

// Runs once per load and keeps everything when the last scene had the same type, since its
// resources are needed again. Unused textures go last, after the skeletons and atlases that may
// still hold them.
void ResourceLoad::clearLast() {
    if (m_isFinishClear) {
        return;
    }
    m_isFinishClear = true;
    const std::optional<ResourceSet>& last = state().last;
    if (!last || last->m_type == m_type) {
        return;
    }
    const ResourceSet& common = commonSet();
    std::vector<std::string> keep;
    for (const auto* list : {&common.m_characters, &common.m_effects}) {
        for (const auto& [name, loaded] : *list) {
            keep.push_back(name);
        }
    }
    loader().dropSkeletons(keep);
    if (last->clear) {
        last->clear();
    }
    for (const auto& [name, loaded] : last->m_plists) {
        if (common.m_plists.count(name) == 0) {
            loader().removePlist(name);
        }
    }
    loader().removeUnusedTextures(
        {"Images/BulletStreak.png", "Images/BulletStreak2.png", "Images/BulletStreak3.png"});
}

// True once the lists are empty, false when time ran out. The clock is read after each entry, so a
// call loads at least one while some are left, and a slow entry can overrun the budget. With a
// budget of 10 ms and entries of 6 ms it stops after the second, at 12 ms. Running out on the very
// last entry costs one more update, which finds nothing left to load.
bool ResourceLoad::loadEntries() {
    ResourceLoader& load = loader();
    // One list after another; false once this frame's budget is spent.
    auto drain = [&](auto& list, auto&& loadOne) {
        while (!list.empty()) {
            // Copied because the erase below would leave a reference dangling.
            auto entry = *list.begin();
            list.erase(list.begin());
            ++m_loadedCount;
            loadOne(entry);
            if (m_maxTime >= 0 && static_cast<double>(nowMs() - m_frameStart) > m_maxTime) {
                return false;
            }
        }
        return true;
    };
    return drain(m_pending.m_images, [&](const auto& e) { load.loadImage(e.first); }) &&
           drain(m_pending.m_characters, [&](const auto& e) { load.loadCharacter(e.first); }) &&
           drain(m_pending.m_effects, [&](const auto& e) { load.loadEffect(e.first); }) &&
           drain(m_pending.m_plists, [&](const auto& e) { load.loadPlist(e.first); }) &&
           drain(m_pending.m_backgroundSounds, [&](const auto& e) { load.loadMusic(e.first); }) &&
           drain(m_pending.m_sounds, [&](const auto& e) { load.loadSound(e.first); }) &&
           drain(m_pending.m_fonts, [&](const auto& e) { load.loadFont(e.second.first, e.second.second); }) &&
           drain(m_pending.m_fnts, [&](const auto& e) { load.loadFnt(e.first); });
}

void ResourceLoad::update(float delta) {
    if (m_isFinish) {
        return;
    }
    // Set before clearLast(), so the time spent clearing counts against this frame's budget.
    m_frameStart = nowMs();
    clearLast();
    const bool allCounted = loadEntries();
    if (m_listener.onLoading) {
        m_listener.onLoading(getPercent());
    }
    if (!allCounted) {
        return;
    }
    // Sounds may still be loading after their entries were counted. The wait shrinks by delta each
    // frame: 1 s left at 0.4 s per frame gives 0.6, 0.2, then 0, and the load finishes without
    // them.
    if (!loader().isAllSoundLoaded()) {
        m_soundOverTime = std::max(0.0, m_soundOverTime - static_cast<double>(delta));
        if (m_soundOverTime > 0) {
            return;
        }
    }
    finish();
}

// The last set is recorded and the update list left before onFinish runs, so the callback already
// gets this scene from getLastSceneType().
void ResourceLoad::finish() {
    m_isFinish = true;
    state().last = m_set;
    unscheduleUpdate();
    if (m_listener.onFinish) {
        m_listener.onFinish();
    }
}

}  // namespace cm
