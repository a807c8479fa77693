/*
 * Gives a print-out its defaults, offering no page range, having page 1 alone and drawing nothing,
 * so a derived class overrides just what it needs.
 */
#include "platform/print/printout.h"

TPrintout::TPrintout(const char* title) : Title(title ? title : "") {}

TPrintout::~TPrintout() = default;

void TPrintout::SetPrintParams(TPrintDC* dc, TSize pageSize) {
  DC = dc;
  PageSize = pageSize;
}

void TPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage) {
  minPage = maxPage = 0;
  selFromPage = selToPage = 0;
}

void TPrintout::BeginDocument(int, int, unsigned) {}

bool TPrintout::HasPage(int page) { return page == 1; }

void TPrintout::PrintPage(int, TRect&, unsigned) {}
