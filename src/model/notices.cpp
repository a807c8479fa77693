/*
 * Sends the model's message boxes and beeps to hooks when set; an unset box hook prints to
 * standard error and returns ModelIdOk.
 */
#include "model/notices.h"

#include <cstdio>

ModelMessageBoxHook MessageBoxHook = nullptr;
ModelMessageBeepHook MessageBeepHook = nullptr;

int ModelMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    if (MessageBoxHook) return MessageBoxHook(text, caption, flags);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return ModelIdOk;
}

void ModelMessageBeep(unsigned kind)
{
    if (MessageBeepHook) MessageBeepHook(kind);
}
