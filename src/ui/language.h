// Choosing the language of the texts from the input locale.
#pragma once

// Sets LanguageIndex from the keyboard layout of the calling thread: German
// for German (Germany) with the German layout, English for every other one.
// Windows call it as they initialise, before they relabel their controls.
void ChooseLanguage();
// A new session in a library that stayed loaded: German, as at load, until
// a window chooses again.
void ForgetLanguage();
