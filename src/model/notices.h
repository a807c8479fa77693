#pragma once
// The model's two notices, a message box and a beep, as the platform layer's
// MessageBox and MessageBeep will offer them. Until that layer is linked in
// they go through these hooks; tests set them to record what was shown, so
// no test waits for a person.

#include <string>

// MessageBox flags and results used by the model (Win32 values).
enum : unsigned { ModelMbOk = 0x0, ModelMbIconWarning = 0x30 };
enum : int { ModelIdOk = 1 };

// A box with text and caption; returns the button pressed.
using ModelMessageBoxHook = int (*)(const std::string& text, const std::string& caption, unsigned flags);
// A beep of the given kind (0xFFFFFFFF: the default beep).
using ModelMessageBeepHook = void (*)(unsigned kind);

// Null: the box is written to standard error and answered OK, the beep is
// dropped.
extern ModelMessageBoxHook MessageBoxHook;
extern ModelMessageBeepHook MessageBeepHook;

int ModelMessageBox(const std::string& text, const std::string& caption, unsigned flags);
void ModelMessageBeep(unsigned kind);
