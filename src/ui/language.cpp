/*
 * Sets the global LanguageIndex from the calling thread's keyboard layout handle, or resets it to
 * 0.
 */
#include "ui/language.h"

#include <windows.h>

#include "ui/texts.h"

void ChooseLanguage() {
  HKL layout = GetKeyboardLayout(0);
  LanguageIndex = LanguageForKeyboardLayout(static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(layout)));
}

void ForgetLanguage() { LanguageIndex = 0; }
