/*
 * Ties a 3D renderer to a window as its image, keeping the palettes of both in step and the depth
 * buffer locked between BeginDraw and EndDraw.
 */
#include "graphics/paint3d.h"

#include "platform/user/app.h"

TPaint3D::TPaint3D(TWindow* parent, const char* title, int x, int y, int w, int h, int imageWidth,
                   int imageHeight, DWORD style, COLORREF background, TOPalette* palette, TModule*)
    : TFastGraph(parent, title, x, y, w, h, imageWidth, imageHeight, style, background, palette)
{
}

TPaint3D::~TPaint3D()
{
    // Only a window started by RunModal has a loop to end.
    if (modal_)
        GetApplication()->EndModal(2);
}

TODib* TPaint3D::NewImage(int width, int height, int colours)
{
    TDrv3D* image = colours ? new TDrv3D(width, height, colours) : new TDrv3D(width, height);
    image->palette = GetPalette();
    return image;
}

void TPaint3D::SetPalette(TOPalette* palette)
{
    TFastGraph::SetPalette(palette);
    if (palette && Image())
        Image()->palette = palette;
}

void TPaint3D::ResizeImage(int width, int height)
{
    ShowWindow(SW_HIDE);
    ReplaceImage(width, height);
    // Passes the window's palette to the fresh image as well.
    SetPalette(GetPalette());
    const TSize size = ClientToWindowSize(width, height);
    SetWindowPos(HWND_NOTOPMOST, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_SHOWWINDOW);
    UpdateWindow();
}

TDrv3D* TPaint3D::BeginDraw()
{
    Image()->LockZBuffer();
    // State 1 marks a 3D pass; EndDraw looks for it to know that the depth buffer was locked.
    SetState(1);
    return Image();
}

void TPaint3D::EndDraw(bool show)
{
    // Read before the base call, so that unlocking depends on the state the pass was in when
    // EndDraw was called.
    const bool drawing3D = GetState() == 1;
    TFastGraph::ShowImage(show);
    if (drawing3D)
        Image()->UnlockZBuffer();
}

void TPaint3D::ShowImage()
{
    if (!WindowDC())
        return;
    PrepareColorTable();
    Image()->DrawTo(*WindowDC(), 0, 0);
}

void TPaint3D::ShowGdiImage()
{
    if (WindowDC() && MemoryDC())
        WindowDC()->BitBlt(0, 0, ImageSize().cx, ImageSize().cy, *MemoryDC(), 0, 0, SRCCOPY);
}

int TPaint3D::RunModal()
{
    modal_ = 1;
    return GetApplication()->BeginModal(this, 0);
}
