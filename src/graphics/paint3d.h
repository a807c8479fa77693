#pragma once
// TPaint3D: the window of a 3D picture. It owns a renderer of the screen's
// depth, shows and scrolls it like the fast DIB window, and brackets the
// drawing passes: 3D drawing with the depth buffer locked (BeginDraw), GDI
// drawing on a memory copy of the image read back afterwards (BeginGdiDraw),
// and drawing on the window itself read back into the image
// (BeginWindowDraw); EndDraw ends any of them.

#include "graphics/fast_dib.h"
#include "graphics/renderer.h"

class TModule;

class TPaint3D : public TFastGraph {
public:
    // Client size (w, h) on an image of imageWidth x imageHeight.
    TPaint3D(TWindow* parent, const char* title, int x, int y, int w, int h, int imageWidth, int imageHeight,
             DWORD style, COLORREF background, TOPalette* palette, TModule* module = nullptr);
    ~TPaint3D() override;

    const char* GetClassName() override { return "Paint3D"; }

    TDrv3D* Image() const { return static_cast<TDrv3D*>(GetDib()); }
    // A new image of the new size for the screen's depth; the window fits it.
    void ResizeImage(int width, int height);
    // The window's and the image's palette; null changes nothing.
    void SetPalette(TOPalette* palette);

    TDrv3D* BeginDraw();
    TMemoryDC* BeginGdiDraw() { return CreateMemoryDC(); }
    void EndDraw(bool show);
    // The whole image copied to the window.
    void ShowImage();
    // The memory bitmap of a GDI pass copied to the window.
    void ShowGdiImage();

    // Runs the application's modal loop for this window; its destruction
    // ends the loop with 2.
    int RunModal();

protected:
    TODib* NewImage(int width, int height, int colours) override;

private:
    int modal_ = 0;
};
