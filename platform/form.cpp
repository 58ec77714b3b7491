#include "platform/form.h"

void TDXForm::SetCaption(const std::string& caption) {
    CurrentCaption = caption;
    Window.SetCaption(caption);
}

void TDXForm::SetBorderStyle(TBorderStyle style) {
    Border = style;
    Window.SetBorderStyle(style);
}
