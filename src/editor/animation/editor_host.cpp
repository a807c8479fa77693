// The main window's side of the animations: its handlers forward to the
// Animator, which reaches the window, its menu, dialogs and screen here.
#include "editor/animation/editor_host.h"

#include "editor/optical_editor.h"
#include "editor/palettes.h"
#include "editor/view_commands.h"
#include "graphics/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiclasses.h"
#include "platform/media/mciwnd.h"
#include "platform/user/cursor.h"
#include "platform/user/geometry.h"
#include "platform/user/msgbox.h"
#include "platform/user/paint.h"
#include "ui/file_chooser.h"
#include "ui/text_editor.h"

namespace {
// The text alternates a label and its file pattern, each closed by a bar.
const char* const ReportFilter = "Report (*.avi)|*.avi|All files (*.*)|*.*|";
}

bool EditorAnimationHost::PaletteExists() { return editor_.ToolState.ToolsPalette != nullptr; }

// Without a palette no button counts as down, so a run whose state is kept in its button reads as
// stopped.
bool EditorAnimationHost::ButtonDown(UINT id)
{
    const TToolsBox* tools = editor_.ToolState.ToolsPalette;
    return tools && tools->GetButtonState(int(id)) == TButtonGadget::Down;
}

void EditorAnimationHost::SetButtonDown(UINT id, bool down) { SetToolsButton(editor_, int(id), down); }

void EditorAnimationHost::EnableButton(UINT id, bool enable)
{
    // The button and the editor's flag for the command are set together so that the two agree; an
    // id for which CommandFlag yields null has only its button changed.
    EnableToolsButton(editor_, int(id), enable);
    if (int* flag = editor_.CommandFlag(id))
        *flag = enable ? 1 : 0;
}

void EditorAnimationHost::SetMenuCheck(UINT id, bool checked)
{
    HMENU menu = editor_.GetHandle() ? GetMenu(editor_.GetHandle()) : nullptr;
    CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void EditorAnimationHost::CmRefresh() { editor_.CmRefresh(); }
void EditorAnimationHost::CmUndo() { editor_.CmUndo(); }
int EditorAnimationHost::SaveUndoStep(const STRING& label) { return editor_.Document.SaveUndoStep(label); }
TSystemImage& EditorAnimationHost::Document() { return editor_.Document; }
TMessageQueue& EditorAnimationHost::Queue() { return CommonMessageQueue; }

std::unique_ptr<MovieWriter> EditorAnimationHost::CreateMovieWriter(const STRING& fileName)
{
    auto& services = Services();
    // A factory installed in Services comes first, which lets another writer replace the AVI one
    // without a change in the Animator.
    return services.CreateMovieWriter ? services.CreateMovieWriter(fileName) : CreateAviMovieWriter(fileName);
}

int EditorAnimationHost::MessageBox(const char* text, const char* caption, UINT type)
{
    // The leading :: is needed, since the plain name would find this method instead of the
    // platform call.
    return ::MessageBox(editor_.GetHandle(), text, caption, type);
}

void EditorAnimationHost::Beep() { MessageBeep(MB_OK); }

bool EditorAnimationHost::ChooseReportFile(bool save, STRING& fileName)
{
    TFileName chooser(&editor_, ReportFilter, save ? 1 : 0);
    chooser.SetDefaultExt("avi");
    // An empty name stands for a cancelled dialog. The caller's string is overwritten in that case
    // too, so an earlier name must be kept elsewhere.
    fileName = chooser.Execute();
    return !fileName.empty();
}

void EditorAnimationHost::EditFile(const STRING& fileName)
{
    auto* text = new TOEditor(&editor_, fileName.c_str(), fileName.c_str());
    text->Create();
    text->RunModal();
}

STRING EditorAnimationHost::GetCaption()
{
    // Starts as an empty string, which is what comes back if the call fails; a caption longer than
    // 1023 characters is cut to fit.
    char text[1024] = "";
    GetWindowText(editor_.GetHandle(), text, sizeof text);
    return text;
}

void EditorAnimationHost::SetCaption(const STRING& caption)
{
    editor_.SetCaption(caption.c_str());
    // The frame that follows shows the new caption.
    UpdateWindow(editor_.GetHandle());
}

std::unique_ptr<TODib> EditorAnimationHost::CaptureWindow()
{
    HWND window = editor_.GetHandle();
    RECT r{};
    if (!window || !GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top)
        return nullptr;
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The window DC covers the title bar and borders as well and has its origin at the window's
    // corner, so copying from 0, 0 matches the size taken from GetWindowRect.
    HDC screen = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before that DC is deleted and before the bitmap's
    // pixels are read for the DIB.
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    // AutoDelete makes the temporary TBitmap the owner of the handle, so no DeleteObject follows
    // here.
    auto frame = std::make_unique<TODib>(TBitmap(bitmap, AutoDelete), nullptr);
    return frame;
}

void EditorAnimationHost::PlayMovie(const STRING& fileName)
{
    if (auto& play = Services().PlayMovie) {
        play(editor_, fileName);
        return;
    }
    // MCIWNDF_NOERRORDLG silences the player's own error box; the message below is then the one
    // the user sees.
    HWND player = MCIWndCreate(editor_.GetHandle(), nullptr,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | MCIWNDF_NOERRORDLG, nullptr);
    // MCIWndOpen returns zero on success. A player that could not open the movie is destroyed, or
    // an empty window would stay on screen.
    if (!player || MCIWndOpen(player, fileName.c_str(), 0) != 0) {
        if (player)
            DestroyWindow(player);
        ::MessageBox(editor_.GetHandle(), "Unable to open Movie", "Animation", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    SetWindowText(player, "Animation");
    MCIWndPlay(player);
}

void EditorAnimationHost::SetWaitCursor(bool wait)
{
    SetCursor(LoadCursor(nullptr, wait ? IDC_WAIT : IDC_ARROW));
}

// The main window's handlers.
void TOpticalEditor::CmBeamAnimation() { Animations.CmBeamAnimation(); }
void TOpticalEditor::CmLensAnimation() { Animations.CmLensAnimation(); }
void TOpticalEditor::CmEditAnimation() { Animations.CmEditAnimation(); }
void TOpticalEditor::CmAnimationPause() { Animations.CmAnimationPause(); }
void TOpticalEditor::CmViewReport() { Animations.CmViewReport(); }
void TOpticalEditor::CmSaveCurrentStep() { Animations.CmSaveCurrentStep(); }
void TOpticalEditor::CmSaveEachStep() { Animations.CmSaveEachStep(); }
void TOpticalEditor::CmCancelSaving() { Animations.CmCancelSaving(); }
void TOpticalEditor::StopAnimations() { Animations.StopAnimations(); }
int TOpticalEditor::ReadLensAnimation(const STRING& fileName) { return Animations.ReadLensAnimation(fileName); }
// The handler returns nothing, so the false of a step that found the document changed is dropped
// here.
void TOpticalEditor::AnimationStep() { Animations.AnimationStep(); }
