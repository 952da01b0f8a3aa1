// Printing: documents and pages on a printer device context.
#pragma once

#include "platform/win32/types.h"

struct DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
};
typedef DOCINFOA* LPDOCINFOA;

#define SP_ERROR (-1)

// A positive job number, or SP_ERROR when hdc is not a printer or a document is already open.
int StartDocA(HDC hdc, const DOCINFOA* info);
// Clears the page to white.
int StartPage(HDC hdc);
// Sends the page to the printer's output.
int EndPage(HDC hdc);
// Ends the document; its output is complete afterwards.
int EndDoc(HDC hdc);
// Drops the document; nothing more reaches the output.
int AbortDoc(HDC hdc);
