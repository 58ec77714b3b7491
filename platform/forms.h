#pragma once
// Small stand-ins for the class library's non-visual components: the checked
// menu items that hold the front end's yes-or-no flags, and the hidden text
// fields that serve as buffers.

#include <functional>
#include <string>

// A menu item that is never shown: its Checked state is a flag, and its click
// handler is called from code as a toggle.
struct TMenuItem {
    std::string Caption;
    bool Checked = false;
    std::function<void()> OnClick;

    void Click() {
        if (OnClick) OnClick();
    }
};

// A hidden edit control: only its text is used.
struct TEdit {
    std::string Text;
    bool Visible = false;
};
