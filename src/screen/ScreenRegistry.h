#pragma once
// The makers of dialogs ("Dialogs.<name>") and panels ("NodeUI.<name>") by
// name, entered explicitly in one place at start-up (the game module) and
// forgotten when it ends. A panel class is also entered with the layout loader,
// so that layouts can name it. A name asked for before its maker is entered is
// a logged error, never a crash.

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/LayoutLoader.h"
#include "screen/Dialog.h"
#include "screen/NodeUI.h"

namespace cm {

using DialogMaker = std::function<Ref<Dialog>(const DialogInfo&)>;
using PanelMaker = std::function<Ref<NodeUI>()>;

// Throws std::logic_error for a name entered already, a module outside "Dialogs." or an empty maker.
void addDialogMaker(const std::string& moduleName, DialogMaker maker);
// T's module "Dialogs.<name>".
template <class T>
void registerDialog() {
    static_assert(std::is_base_of_v<Dialog, T>);
    addDialogMaker(std::string(T::kModuleName),
                   [](const DialogInfo& info) -> Ref<Dialog> { return Dialog::create<T>(info); });
}
bool hasDialog(std::string_view name);
// A new dialog of the class name ("Shop"); null and a logged error when no maker is entered or the
// making throws.
Ref<Dialog> createDialog(std::string_view name, const DialogInfo& info);

// Throws std::logic_error for a name entered already, a module outside "NodeUI." or an empty maker.
void addPanelMaker(const std::string& moduleName, PanelMaker maker);
// T's module "NodeUI.<name>": its maker for createPanel and its layout class "<name>".
template <class T>
void registerPanel() {
    static_assert(std::is_base_of_v<NodeUI, T>);
    const std::string moduleName(T::kModuleName);
    addPanelMaker(moduleName, []() -> Ref<NodeUI> { return NodeUI::create<T>(); });
    registerPanelClass<T>(moduleName.substr(moduleName.find('.') + 1));
}
bool hasPanel(std::string_view name);
// A new panel of the class name ("NoticeBoard"); null and a logged error as for dialogs.
Ref<NodeUI> createPanel(std::string_view name);

// Forgets every dialog and panel maker (the layout loader's classes go with its own reset).
void clearScreenMakers();

}  // namespace cm
