#pragma once
// TScaleSystemDlg: the canvas's drawing scale shown as 1 / N (millimetres of
// the system per millimetre of screen) and a typed N zoomed to about the
// view's centre. The arithmetic is kept apart so it runs without a window.

#include <memory>

#include "ui/color_dialog.h"

class TMultiEdit;
class TOpticalEditor;
class TSystemImage;

// N from the screen's dots per inch and the world window's width over the
// plot width in pixels (single precision, with the screen factor 1.35); 0
// for a zero plot width.
float ScaleOfView(float dpi, double worldWidth, int plotWidth);
// The scale a typed value stands for: anything not a positive finite
// number is 1.
float UsableScale(float typed);
// Widens or narrows the document's view window about its centre by the
// factor g; a factor that is not positive and finite changes nothing.
void ZoomViewBy(TSystemImage& document, double g);

class TScaleSystemDlg : public TColorDlg {
public:
    explicit TScaleSystemDlg(TOpticalEditor* editor);
    ~TScaleSystemDlg() override;

    void SetupWindow() override;
    // The canvas's present scale into Scale and the field.
    void ShowScale();
    void Apply();
    void CmOk();

    float Scale = 1;

private:
    float PresentScale() const;

    std::unique_ptr<TMultiEdit> Fields;
    TOpticalEditor* Editor;

    DECLARE_RESPONSE_TABLE(TScaleSystemDlg);
};
