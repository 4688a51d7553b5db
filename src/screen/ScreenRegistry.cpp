/*
 * Keeps the makers of dialogs and panels in two tables keyed by full module name. Entering takes
 * the full name, such as "Dialogs.Shop", while asking and making take "Shop" and put the folder in
 * front. Mistakes in entering throw; a name without a maker gives null when making.
 */
#include "screen/ScreenRegistry.h"

#include <map>
#include <stdexcept>

#include "core/Log.h"

namespace cm {

namespace {

constexpr std::string_view kDialogFolder = "Dialogs.";
constexpr std::string_view kPanelFolder = "NodeUI.";

// Each Maker type instantiates its own static map, so dialog and panel makers never share a table.
// The transparent comparator allows lookups by string_view.
template <class Maker>
std::map<std::string, Maker, std::less<>>& makers() {
    static std::map<std::string, Maker, std::less<>> entered;
    return entered;
}

template <class Maker>
void addMaker(std::string_view folder, const std::string& moduleName, Maker maker) {
    // rfind from position 0 can match only at the start, so this is a prefix test. "Dialogs."
    // alone passes it and is refused by the size check.
    if (moduleName.rfind(folder, 0) != 0 || moduleName.size() == folder.size()) {
        throw std::logic_error("\"" + moduleName + "\" is not a module of " +
                               std::string(folder.substr(0, folder.size() - 1)));
    }
    if (!maker) {
        throw std::logic_error("\"" + moduleName + "\" has no maker");
    }
    // emplace leaves an existing entry as it is and answers false, so the first maker stays in
    // place when the second is refused.
    if (!makers<Maker>().emplace(moduleName, std::move(maker)).second) {
        throw std::logic_error("\"" + moduleName + "\" must not be register twice");
    }
}

// The maker's answer, or null with the reason logged.
template <class Made, class Maker, class... Args>
Ref<Made> make(std::string_view folder, std::string_view name, const Args&... args) {
    const std::string moduleName = std::string(folder) + std::string(name);
    auto it = makers<Maker>().find(moduleName);
    if (it == makers<Maker>().end()) {
        logError("no module entered for \"" + moduleName + "\"");
        return nullptr;
    }
    // Stays null if the maker throws, because the assignment inside the protected call is then
    // never reached.
    Ref<Made> made;
    protectedCallWithoutPause([&] { made = it->second(args...); });
    return made;
}

}  // namespace

void addDialogMaker(const std::string& moduleName, DialogMaker maker) {
    // The table follows from the type of maker, not from the folder, so the two must be passed as
    // a matching pair.
    addMaker(kDialogFolder, moduleName, std::move(maker));
}

bool hasDialog(std::string_view name) {
    return makers<DialogMaker>().count(std::string(kDialogFolder) + std::string(name)) != 0;
}

Ref<Dialog> createDialog(std::string_view name, const DialogInfo& info) {
    return make<Dialog, DialogMaker>(kDialogFolder, name, info);
}

void addPanelMaker(const std::string& moduleName, PanelMaker maker) {
    addMaker(kPanelFolder, moduleName, std::move(maker));
}

bool hasPanel(std::string_view name) {
    return makers<PanelMaker>().count(std::string(kPanelFolder) + std::string(name)) != 0;
}

Ref<NodeUI> createPanel(std::string_view name) {
    return make<NodeUI, PanelMaker>(kPanelFolder, name);
}

void clearScreenMakers() {
    makers<DialogMaker>().clear();
    makers<PanelMaker>().clear();
}

}  // namespace cm
