#pragma once
// The main screen with a boost panel of the layout's child `tabName` and the dialog it opens: a tap
// on the panel opens it, a tap on its video button asks for the video.

#include <string>

#include "game/MainScreenDialogs.h"
#include "host/FrameFontLabel.h"

namespace cm::test {

template <class Panel, class BoostDialog>
struct BoostDialogs : MainScreenDialogs {
    Panel& tab() { return dynamic_cast<Panel&>(*scene().m_node->child(tabName())); }
    BoostDialog* dialog() { return dynamic_cast<BoostDialog*>(scene().getDialog(dialogName()).get()); }
    void openFromTab() {
        tapOn(*tab().child("bg"));
        runFor(0.3);
        ASSERT_NE(dialog(), nullptr);
    }
    void tapVideo() {
        tapOn(*dialog()->m_csNode->child("videoBtn")->child("bg"));
        frame();
    }
    static std::string text(const Ref<LabelFrame>& label) {
        return label->nativeAs<host::FrameFontLabel>()->string();
    }
    virtual std::string tabName() const = 0;
    virtual std::string dialogName() const = 0;
};

}  // namespace cm::test
