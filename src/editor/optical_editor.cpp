/*
 * Carries the editor's main frame from construction through setup, resizing and closing to
 * destruction. The constructor only records the file name; SetupWindow, run once the window
 * exists, loads that system or makes a new one and then ties the document to the canvas. Size,
 * move and show events pass on to the canvas and the palettes. Undo files in the working directory
 * double as the sign of an aborted run: an orderly end deletes them through DeleteTempFiles, so
 * those found at startup lead to the offer to restore.
 */
#include "editor/optical_editor.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

#include "core/files.h"
#include "core/folders.h"
#include "core/winutil.h"
#include "editor/palettes.h"
#include "model/glasscatalog.h"
#include "platform/gdi/gdi.h"
#include "platform/system/fileinfo.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"

STRING HelpFileName;
STRING SystemsFolder;
TMessageQueue CommonMessageQueue;
// Set in SetupWindow and null again after EvDestroy. Code that pumps messages, such as the
// placement, compares it with this afterwards to learn whether the window went away meanwhile.
TOpticalEditor* MainEditor = nullptr;
int SystemLoaded = 1;
int HighColorDisplay = 1;
int CurrentConfigurationIndex = 0;
TSystemPropertiesFolder* TableEditorFolder = nullptr;
TShowPSFFolder* PsfFolder = nullptr;
TTestObjectFolder* TestObjectFolder = nullptr;
bool WorkingDirectoryIsOurs = true;

namespace {

std::string Lower(std::string text)
{
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "Undo" + at least one digit + ".os", in any case.
bool IsUndoFileName(const std::string& name)
{
    // Eight characters is the least that fits: 4 for "undo", 1 digit, 3 for ".os". In "Undo12.os",
    // 9 long, the digits are the 2 characters from position 4.
    const std::string lower = Lower(name);
    if (lower.size() < 8 || lower.rfind("undo", 0) != 0 || lower.substr(lower.size() - 3) != ".os")
        return false;
    const std::string digits = lower.substr(4, lower.size() - 7);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One side of the frame: moved and cut to lie on the screen. In long long,
// so that no rectangle from a file can overflow.
void PlaceSpan(long long& origin, long long& size, long long screen)
{
    // An oversized span is cut first, so that the last step cannot push the origin below 0. With a
    // screen of 1024, origin 900 and size 300 become origin 724 and size 300.
    if (size > screen) {
        origin = 0;
        size = screen;
    }
    if (origin < 0)
        origin = 0;
    if (origin + size > screen)
        origin = screen - size;
}

// The newest of the files by modification time; the first of equal times.
STRING NewestFile(const Mem<STRING>& files)
{
    // Files whose data cannot be read are passed over; if that leaves none, the first file is
    // returned, so the list must not be empty.
    int newest = -1;
    plat::DateTime newestTime;
    for (int i = 0; i < files.rows; ++i) {
        const auto info = plat::GetFileInfo(files.data[i].c_str());
        if (!info || info->directory)
            continue;
        if (newest < 0 || info->modified > newestTime) {
            newest = i;
            newestTime = info->modified;
        }
    }
    return files.data[newest < 0 ? 0 : newest];
}

// The canvas's size as it is made: the frame never starts smaller.
constexpr int kCanvasWidth = 519, kCanvasHeight = 319;

// A free function because the base class needs the canvas before any member of the frame exists;
// the constructor gets it back through GetClientWindow.
TWindow* MakeCanvas()
{
    return new TEditGraph(nullptr, 0, 0, kCanvasWidth, kCanvasHeight, unsigned(WS_CHILD | WS_VISIBLE));
}

}  // namespace

// Gives no rectangle when the frame is below the minimum or wholly off the screen, touching an
// edge from outside included. The minimum is tested before the cut, so on a smaller screen the
// result can be below it.
std::optional<TRect> PlaceFrame(const TRect& rect, const TSize& screen, const TSize& minimum)
{
    long long x = rect.left, y = rect.top;
    long long w = (long long)rect.right - rect.left, h = (long long)rect.bottom - rect.top;
    const bool offScreen = x + w <= 0 || y + h <= 0 || x >= screen.cx || y >= screen.cy;
    if (w < minimum.cx || h < minimum.cy || offScreen)
        return std::nullopt;
    PlaceSpan(x, w, screen.cx);
    PlaceSpan(y, h, screen.cy);
    return TRect(int(x), int(y), int(x + w), int(y + h));
}

STRING UntitledSystemName() { return ProgramDirectory + "/untitled.os"; }

// Compares the whole path, whereas IsUntitledName ignores folder and extension: an Untitled.os in
// some other folder passes only the latter.
bool IsPlaceholderName(const std::string& name) { return Lower(name) == Lower(UntitledSystemName()); }

bool IsUntitledName(const std::string& name) { return Lower(GetFileBaseName(GetFileName(name))) == "untitled"; }

Mem<STRING> ListUndoFiles()
{
    Mem<STRING> all, undo;
    ListFiles(WorkingDirectory, "Undo*.os", all);
    // The pattern also admits names like UndoCopy.os. The stricter test keeps such files out of
    // DeleteTempFiles, which deletes whatever is listed here.
    for (int i = 0; i < all.rows; ++i)
        if (IsUndoFileName(GetFileName(all.data[i]))) {
            undo.Resize(undo.rows + 1, 1);
            undo.data[undo.rows - 1] = all.data[i];
        }
    return undo;
}

TOpticalEditor::TOpticalEditor(TWindow* parent, const STRING& fileName)
    : TDecoratedFrame(parent, "Kalmo", MakeCanvas(), true)
{
    Canvas = static_cast<TEditGraph*>(GetClientWindow());
    InitToolState();
    InitCommandFlags();
    Attr.X = 80;
    Attr.Y = 65;
    Document.Reset();
    Document.Name = fileName;
    SystemsFolder = ProgramDirectory + "/os";
    AssignMenu("EditorMenu");
    StatusBar = new TStatusBar(this, TGadget::Recessed);
    Insert(*StatusBar, Bottom);
    SetIcon(GetModule(), 0);
    for (POINT& mark : InsertMarks)
        mark = POINT{-32000, -32000};
    // The catalogs are global and replaced by each new frame; EvDestroy nulls the pointer after
    // its own delete, so this one never frees them twice.
    delete GlassCatalogs;
    GlassCatalogs = new TGlassCatalog(ProgramDirectory + "/cglass", "misc");
}

TOpticalEditor::~TOpticalEditor()
{
    if (MainEditor == this)
        MainEditor = nullptr;
}

void TOpticalEditor::SetupWindow()
{
    TDecoratedFrame::SetupWindow();
    MainEditor = this;
    Canvas->EnablePopupMenu(true);
    Canvas->SetTransparent(false);
    HighColorDisplay = 1;
    // 256 colors take 8 bits per pixel. Fewer bring a warning and clear the flag, but setup goes
    // on.
    if (GetDeviceCaps(plat::ScreenDC(), BITSPIXEL) < 8) {
        MessageBox(GetHandle(), "This application requires 256 colors or higher!", "Warning",
                   MB_OK | MB_ICONSTOP);
        HighColorDisplay = 0;
    }
    SetWaitCursor();
    HelpFileName = FindFileNoCase(ProgramDirectory, "kalmo.hlp");
    ReadSettings();
    UpdateCanvasCorner();
    Canvas->SetPenColor(Canvas->OutlineColor());
    Canvas->SetPlotArea(0, 0, 0, 0, 1, 1);
    CmToolsPalette(1);
    CmZoomPalette(1);
    CmConfigurationsPalette(0);
    DeleteFileIfExists(FindFileNoCase(ProgramDirectory, "untitled.os"));
    RestorePreviousSession();
    // The placeholder path counts as no name, so the start goes on to CmNewSystem instead of
    // loading.
    if (IsPlaceholderName(Document.Name))
        Document.Name.clear();
    if (!Document.Name.empty()) {
        if (LoadSystem(Document.Name, 0, 1))
            SetMenuCheck(10175, Document.Options.ShowCourseBeam != 0);
    } else {
        CmNewSystem();
        Document.Options.ShowCourseBeam = 1;
        SetMenuCheck(10175, true);
    }
    if (Document.Options.ShowCardinalPlanes)
        SetMenuCheck(10165, true);
    if (Document.ConfigurationCount() > 1)
        CmConfigurationsPalette(1);
    Canvas->SetDocument(&Document);
    UpdateUndoMenu();
    ToolState.ToolMode = 0;
    GetTitle();
    SetArrowCursor();
}

// The offer to restore the last state of a run that ended abnormally: the
// newest undo step is loaded and saved to the file it was made from.
void TOpticalEditor::RestorePreviousSession()
{
    if (!WorkingDirectoryIsOurs)
        return;
    const Mem<STRING> files = ListUndoFiles();
    if (files.rows == 0)
        return;
    const int answer = MessageBox(GetHandle(),
                                  "     The previous session was aborted.\n"
                                  "Do you want to restore the previous session?",
                                  "Warning", MB_YESNO | MB_ICONINFORMATION);
    // Any other answer leaves the undo files here; DeleteTempFiles removes them when this run
    // closes.
    if (answer != IDYES)
        return;
    if (LoadSystem(NewestFile(files), 0, 0))
        CmSaveSystem();
}

void TOpticalEditor::UpdateCanvasCorner()
{
    const TRect r = Canvas->GetWindowRect();
    CanvasCorner = TPoint(r.right, r.top);
}

int TOpticalEditor::StatusBarRoom() const
{
    // One pixel less than the bar's height, so the canvas reaches one pixel under it: a bar of 20
    // gives 19, and no bar gives -1.
    return (StatusBar && StatusBar->GetHandle() ? StatusBar->GetWindowRect().Height() : 0) - 1;
}

TSize TOpticalEditor::TemplateFrameSize() const
{
    // The reverse of EvSize: outer minus client size is the border and menu, to which the canvas's
    // initial size and the bar's room are added.
    const TSize outer = GetWindowRect().Size(), client = GetClientRect().Size();
    return TSize(outer.cx - client.cx + kCanvasWidth, outer.cy - client.cy + StatusBarRoom() + kCanvasHeight);
}

void TOpticalEditor::DrawCanvas(bool selectionToo)
{
    if (selectionToo && Document.SelectionActive)
        Canvas->MoveSelected(Document, 0, POINT{Document.DragStartX, Document.DragStartY}, SelectionYellow,
                             SelectionYellow, SelectionNavy, 1);
    else
        Canvas->Draw(Document, EditorWhite, EditorWhite, EditorBlue, 1);
}

void TOpticalEditor::EvSize(UINT sizeType, const TSize& size)
{
    TDecoratedFrame::EvSize(sizeType, size);
    // A minimized frame has no client area to fit, so canvas and image keep their size.
    if (sizeType == SIZE_MINIMIZED)
        return;
    const TRect client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height() - StatusBarRoom();
    Canvas->ResizeImage(w, h);
    Canvas->MoveWindow(0, 0, w, h, true);
    DrawCanvas(true);
    GetTitle();
    CmToolsPalette(2);
    CmZoomPalette(2);
    CmConfigurationsPalette(2);
    // Renewed after the palette calls, which therefore start with the corner's former place.
    UpdateCanvasCorner();
}

void TOpticalEditor::EvMove(const TPoint&)
{
    CmToolsPalette(2);
    CmZoomPalette(2);
    CmConfigurationsPalette(2);
    if (IsWindowVisible())
        UpdateCanvasCorner();
}

void TOpticalEditor::EvShowWindow(bool show, UINT)
{
    DefaultProcessing();
    // The palettes that waited for the frame come up with it.
    for (auto [palette, id] : {std::pair<TWindow*, UINT>{ToolState.ToolsPalette, 10095},
                               {ToolState.ZoomPalette, 10085}, {ToolState.ConfigurationsPalette, 10086}})
        if (show && palette && (GetMenuState(Menu(), id, MF_BYCOMMAND) & MF_CHECKED))
            palette->ShowWindow(SW_SHOWNA);
    const UINT mode = show ? 2 : 0;
    CmToolsPalette(mode);
    CmZoomPalette(mode);
    CmConfigurationsPalette(mode);
}

bool TOpticalEditor::CanClose()
{
    if (Document.Options.BeamAnimationRunning || Document.Options.LensAnimationRunning) {
        MessageBox(GetHandle(), "You should complete animated process!", "Warning", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Both queues are told to end before the question, so this holds even if SaveQuestion returns
    // false and the window stays.
    MessageQueue.End(false);
    CommonMessageQueue.End(false);
    return SaveQuestion();
}

// Posted, not called, so the command returns before EvClose runs.
void TOpticalEditor::CmExit() { PostMessage(WM_CLOSE); }

void TOpticalEditor::EvClose()
{
    if (!MainEditor || !CanClose())
        return;
    WriteSettings();
    Document.LayoutChanged = 0;
    DeleteTempFiles();
    DeleteFileIfExists(WorkingDirectory + "/print.tmp");
    Destroy();
}

void TOpticalEditor::EvDestroy()
{
    if (MainEditor) {
        delete GlassCatalogs;
        GlassCatalogs = nullptr;
        CommonMessageQueue.ProcessMessages();
        CommonMessageQueue.End(true);
        MessageQueue.ProcessMessages();
        MessageQueue.End(false);
        Document.Reset();
        DeleteTempFiles();
        // Cleared last, so that handlers run by the two pumps above still find the editor; a
        // repeated call then skips the block.
        MainEditor = nullptr;
    }
    TDecoratedFrame::EvDestroy();
}

void TOpticalEditor::DeleteTempFiles()
{
    const Mem<STRING> files = ListUndoFiles();
    for (int i = 0; i < files.rows; ++i)
        DeleteFileIfExists(files.data[i]);
    DeleteFileIfExists(WorkingDirectory + "/~~system.tmp");
    Document.ResetUndoRing();
}

