/*
 * Turns a skeleton's two files into one shared record. The atlas is read first, then the
 * attachment loader is made over it, then the skeleton is read through that loader; load then
 * indexes the result by name and by address. A failure at any of these steps ends in an empty
 * skeleton, not a null record.
 */
#include "engine/SkeletonData.h"

#include <filesystem>

#include <fmt/format.h>

#include "core/Log.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "host/FileSystem.h"
#include "host/SceneGraph.h"
#include "host/skeleton/SkeletonReader.h"

namespace cm {

std::string SkeletonData::filePath(Kind kind, std::string_view name, std::string_view extension) {
    // For the name "hero" and ".skel" this gives "Character/hero/hero.skel" or
    // "Effect/hero/skeleton.skel".
    return kind == Kind::Character ? fmt::format("Character/{0}/{0}{1}", name, extension)
                                   : fmt::format("Effect/{}/skeleton{}", name, extension);
}

namespace {

// The runtime's data from both files; null with the reason when either is missing or damaged.
std::shared_ptr<const host::skel::SkeletonData> readFiles(SkeletonData& record, SkeletonData::Kind kind,
                                                          std::string* error) {
    FileUtils& files = FileUtils::getInstance();
    const std::string atlasPath = SkeletonData::filePath(kind, record.name, ".atlas");
    const std::string skelPath = SkeletonData::filePath(kind, record.name, ".skel");
    // Both files are checked before either is read, so a missing skeleton file is reported before
    // any page image is loaded.
    for (const std::string& path : {atlasPath, skelPath}) {
        if (!files.isFileExist(path)) {
            *error = path + ": no such file";
            return nullptr;
        }
    }
    // Page images sit beside the atlas file.
    const std::filesystem::path folder =
        std::filesystem::path(host::FileSystem::instance().fullPathForFilename(atlasPath)).parent_path();
    host::TextureCache& textures = Director::getInstance().getTextureCache();
    auto loadPage = [&](const std::string& page) { return textures.addImage((folder / page).string()); };
    std::string why;
    record.atlas = host::skel::Atlas::read(files.getFileData(atlasPath), loadPage, &why);
    if (!record.atlas) {
        *error = atlasPath + ": " + why;
        return nullptr;
    }
    record.attachmentLoader = std::make_shared<host::skel::AttachmentLoader>(record.atlas);
    auto data = host::skel::readSkeletonData(files.getFileData(skelPath), *record.attachmentLoader, 1, &why);
    if (!data) {
        *error = skelPath + ": " + why;
    }
    return data;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::load(Kind kind, const std::string& name) {
    auto record = std::make_shared<SkeletonData>();
    record->name = name;
    std::string error;
    auto data = readFiles(*record, kind, &error);
    if (!data) {
        logError(fmt::format("skeleton \"{}\" not loaded: {}", name, error));
        // The empty data lets the loops below run over nothing and leaves skeletonData non-null,
        // which nodes test for to tell a usable record.
        data = std::make_shared<host::skel::SkeletonData>();
    }
    for (const auto& a : data->animations) {
        // The raw pointers here and in the events map point into objects the data owns, so they
        // hold only as long as that data does.
        record->animations[a->name] = {a->name, a.get()};
        record->ptrToAnimationName[a.get()] = a->name;
    }
    for (const auto& e : data->events) {
        record->events[e.get()] = {e->name, e->intValue, e->floatValue, e->stringValue};
    }
    for (size_t i = 0; i < data->bones.size(); ++i) {
        // The index is the bone's position in the data, and nodes use it to index their own
        // skeleton's bones. Slots work the same way.
        record->bones[data->bones[i].name] = {static_cast<int>(i)};
    }
    for (size_t i = 0; i < data->slots.size(); ++i) {
        record->slots[data->slots[i].name] = {static_cast<int>(i)};
    }
    record->width = data->width;
    record->height = data->height;
    // Moving the shared pointer leaves the data where it is, so the addresses stored above stay
    // valid.
    record->skeletonData = std::move(data);
    return record;
}

void SkeletonData::free() {
    // The reverse of the order they were made in: the loader refers to the atlas.
    skeletonData.reset();
    attachmentLoader.reset();
    atlas.reset();
}

}  // namespace cm
