/*
 * Sets the text language from the calling thread's active keyboard layout.
 */
#include "store/language.h"

#include <windows.h>

#include "store/texts.h"

void ChooseLanguage() {
  HKL layout = GetKeyboardLayout(0);
  LanguageIndex = LanguageForKeyboardLayout(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(layout)));
}
