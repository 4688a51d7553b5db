/*
 * Finds, opens and swaps dialogs across a tree of containers. Opening searches the subtree by name
 * first; a match that may not be doubled and is not on top leaves its holder's list for one static
 * vector shared by all containers. The new dialog is then made by the registry, listed, added as a
 * child and opened. The dialogs in the shared vector stay open until closeSwappedDialogs runs.
 */
#include "screen/DialogContainer.h"

#include <algorithm>

#include "screen/Dialog.h"
#include "screen/ScreenRegistry.h"

namespace cm {

namespace {

std::vector<Ref<Dialog>>& swappedDialogs() {
    static std::vector<Ref<Dialog>> dialogs;
    return dialogs;
}

}  // namespace

Ref<Dialog> DialogContainer::getDialog(std::string_view name) const {
    for (const Ref<Dialog>& dialog : m_dialogList) {
        if (dialog->dialogName() == name) {
            return dialog;
        }
        // A dialog's children are searched before its next sibling: with A (holding a child B) and
        // then B in the list, asking for B gives A's child.
        if (Ref<Dialog> found = dialog->getDialog(name)) {
            return found;
        }
    }
    return nullptr;
}

DialogOpen DialogContainer::openDialog(const std::string& name) {
    return openDialog(name, DialogInfo{});
}

DialogOpen DialogContainer::openDialog(const std::string& name, const DialogInfo& info) {
    if (Ref<Dialog> old = getDialog(name); old && !old->isMultDialog()) {
        // Only this container's own last entry counts as on top, so a match nested in a child
        // dialog is swapped even if it is the last one there.
        if (!m_dialogList.empty() && m_dialogList.back() == old) {
            return {old, "exist"};
        }
        // Out of every list now, so that it is found no more; its closing waits for the safe point.
        if (Ref<Node> parent = old->getParent()) {
            if (auto* holder = dynamic_cast<DialogContainer*>(parent.get())) {
                holder->removerDialog(*old);
            }
        }
        swappedDialogs().push_back(old);
    }
    Ref<Dialog> dialog = createDialog(name, info);
    if (!dialog) {
        return {};
    }
    m_dialogList.push_back(dialog);
    dialogParent().addChild(*dialog, Dialog::kZOrder);
    dialog->open(info.delayTime.value_or(0));
    if (info.onClose) {
        dialog->addCloseCallback(info.onClose);
    }
    return {dialog, "new"};
}

bool DialogContainer::removerDialog(const Dialog& dialog) {
    auto it = std::find_if(m_dialogList.begin(), m_dialogList.end(),
                           [&](const Ref<Dialog>& entry) { return entry.get() == &dialog; });
    if (it == m_dialogList.end()) {
        return false;
    }
    m_dialogList.erase(it);
    return true;
}

void closeSwappedDialogs() {
    std::vector<Ref<Dialog>> dialogs;
    // Swapping into a local empties the shared vector first, so a close that leads to another
    // openDialog cannot grow the vector being walked; such a dialog waits for the next call.
    dialogs.swap(swappedDialogs());
    for (const Ref<Dialog>& dialog : dialogs) {
        if (dialog->alive()) {
            dialog->close();
        }
    }
}

void dropSwappedDialogs() {
    swappedDialogs().clear();
}

}  // namespace cm
