// The rich-edit library behind the entry fields of both dialogs.
#pragma once

// Registers "RichEdit20A" (Riched20.dll); loaded at every opening of either
// dialog and never unloaded. When it cannot be loaded: the error box, and
// false.
bool LoadRichEditLibrary();
