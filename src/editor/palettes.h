#pragma once
// The editor's floating palettes: TOToolBox, the button grid that keeps the
// layout it was built with; TToolBarWnd, the palette frame with the status
// text and hint of the button under the cursor and its layout menu; and the
// Tools, Zoom and Config palettes.

#include <string>

#include "platform/user/floatframe.h"
#include "platform/user/gadget.h"
#include "ui/hint_timer.h"

class TShowHelpWnd;

class TOToolBox : public TToolBox {
public:
    TOToolBox(TWindow* parent, int columns, int rows, int direction);
    // Columns and rows; the grid is laid out again.
    void SetLayout(int columns, int rows);
    const int Columns, Rows, Direction;  // as built, for "&Default"
};

class TToolBarWnd : public TFloatingFrame {
public:
    enum : UINT { CmAlwaysOnTopId = 1003, CmHorizontalId = 1000, CmVerticalId = 1001, CmDefaultId = 1002, CmCloseId = 16 };

    TToolBarWnd(TWindow* parent, const char* title, TOToolBox* client);
    ~TToolBarWnd() override;

    void SetupWindow() override;
    void EvTimer(UINT id);
    // The pointer over the palette starts the hint timer again.
    bool EvSetCursor(HWND window, UINT hitTest, UINT mouseMessage);
    virtual void ShowCommandText(const char*) {}
    virtual void ClosePalette() { CloseWindow(0); }

    // 0 up, 1 down, 2 indeterminate; -1 without such a button.
    int GetButtonState(int id) const;
    void SetButtonState(int id, int state);
    void EnableButton(int id, bool enable);
    void EnableAllButtons(bool enable);
    void SetHintOffset(int offset) { HintOffset = offset; }
    // 0 the grid as built, 1 one column, 2 one row; other values are kept
    // only.
    void SetOrientation(int orientation);
    int GetOrientation() const { return Orientation; }
    // The hint shown now (empty: none) and its window.
    const std::string& GetHintText() const { return HintText; }
    TShowHelpWnd* GetHintWindow() const { return HintWindow; }

    void CmAlwaysOnTop();
    void CmHorizontal();
    void CmVertical();
    void CmDefault();
    void CmClose() { ClosePalette(); }

protected:
    void AddButtons(const int (*buttons)[2], int count);

    TOToolBox* Box;

private:
    TButtonGadget* Button(int id) const;
    HINSTANCE Instance() const;
    void FitToBox();
    void Relayout(int orientation, int columns, int rows);
    void ShowHint(const POINT& cursor, int id);
    void DropHint();

    TGadget* LastButton = nullptr;
    int Orientation = 0;
    int TickCount = 0;
    int HintDelay = 5;
    int HintOffset = 0;
    std::string HintText;
    TShowHelpWnd* HintWindow = nullptr;
    THintTimer HintTimer;

    DECLARE_RESPONSE_TABLE(TToolBarWnd);
};

// The three palettes: their status texts go to the main window's status
// bar, their close hides them through the main window's command.
class TEditorPalette : public TToolBarWnd {
public:
    void ShowCommandText(const char* text) override;
    void ClosePalette() override;

protected:
    TEditorPalette(TWindow* parent, const char* title, int columns, int rows, UINT command);

private:
    UINT Command;
};

class TToolsBox : public TEditorPalette {
public:
    explicit TToolsBox(TWindow* parent);
};

class TAlignmentBox : public TEditorPalette {
public:
    explicit TAlignmentBox(TWindow* parent);
};

class TConfigBox : public TEditorPalette {
public:
    explicit TConfigBox(TWindow* parent);
};
