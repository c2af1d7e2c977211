/*
 * Loads Riched20.dll, or shows the missing-library error box and returns false.
 */
#include "ui/rich_edit.h"

#include <windows.h>

#include "ui/messages.h"
#include "ui/texts.h"

bool LoadRichEditLibrary() {
  if (LoadLibraryA("Riched20.dll")) return true;
  ShowSystemErrorBox(Text(TxtRichEditMissing));
  return false;
}
