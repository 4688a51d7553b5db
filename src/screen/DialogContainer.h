#pragma once
// What holds dialogs: the running scene, or a dialog (child dialogs). Its list
// keeps the top-level dialogs in opening order, the last one on top; a dialog
// leaves it when its closing starts, so a closing dialog is never found.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"

namespace cm {

class Dialog;
struct DialogInfo;

// The answer of openDialog: the dialog and "exist" (it was on top already) or "new"; no dialog and an
// empty state when none could be made.
struct DialogOpen {
    Ref<Dialog> dialog;
    std::string state;
};

class DialogContainer {
public:
    virtual ~DialogContainer() = default;

    // Depth-first in opening order: the first dialog of the class name, or null.
    Ref<Dialog> getDialog(std::string_view name) const;
    // The dialog on top of this container answers "exist" and ignores info. One of the name that is
    // not on top leaves its list at once and closes at the next safe point (not inside the callback
    // that asked); the new one opens on top at z order 100. A name with no maker is a logged error.
    DialogOpen openDialog(const std::string& name, const DialogInfo& info);
    DialogOpen openDialog(const std::string& name);
    // Removes the dialog by identity; true if it was in the list.
    bool removerDialog(const Dialog& dialog);

    std::vector<Ref<Dialog>> m_dialogList;

protected:
    // The node that dialogs of this container are added to.
    virtual Node& dialogParent() = 0;
};

// Closes the dialogs that openDialog took out of their lists for a new one of their name. The running
// scene calls it at the start of its update, outside every touch, timer and action callback.
void closeSwappedDialogs();
// Forgets them without closing (when the system stops).
void dropSwappedDialogs();

}  // namespace cm
