/*
 * Keeps one German and one English string for each TextId in TextTable, indexed by the id, and
 * hands out one of the two through Text according to LanguageIndex. LanguageForKeyboardLayout
 * turns a keyboard layout value into the same 0 or 1 that LanguageIndex holds, so a caller can
 * choose the language from the layout. The strings are looked up at the moment they are shown, so
 * a change to LanguageIndex affects every text shown after it without touching the table.
 */
#include "ui/texts.h"

// Starts at 0, so texts shown before any window sets the language come out German; Text treats
// every nonzero value as English.
int LanguageIndex = 0;

// Escapes are split from the letters that follow them ("L\xFC" "cke"), or
// the compiler would read those letters as more hex digits.
const TextPair TextTable[TextCount] = {
    {"Camera Fentser muss geschlossen sein", "Camera window must be closed"},
    {"Kein System Menu Leiste", "No system menu bar"},
    {"Pos anzeigen", "Show pos"},
    {"Schrift", "Font"},
    {"Schrift Name", "Face name"},
    {"H\xF6" "he", "Height"},
    {"\xE4" "ndern", "change"},
    {"Datei RichEd20.dll nicht gefunden", "File RichEd20.dll not found"},
    {"Keine Kamera gefunden", "No camera found"},
    {"Kein Kamera-Treiber gefunden", "No camera driver found"},
    {"Direre VovOdo FEHLER", "Direre VovOdo ERROR"},
    {"Direre VovOdo Warnung", "Direre VovOdo warning"},
    {"Direre VovOdo Info", "Direre VovOdo info"},
    {"Fehler bei Socket Initialisierung ", "Sockets init failed"},
    {"Koordinaten anzeigen", "Show coordinates"},
    {"Kreis", "Circle"},
    {"Winkel", "Angle"},
    {"Abtastrate", "Framerate"},
    {"Kreis", "Circle"},
    {"Fadenkreuz", "Crosshair"},
    {"Einstellungen", "Settings"},
    {"schlie\xDF" "en", "close"},
    {"OK", "OK"},
    {"abbrechen", "Cancel"},
    {"Offset verrechnen", "calc offset"},
    {"Mehr als 1 Trennzeichen", "More then 1 delimiter"},
    {"Ung\xFC" "ltiges Zeichen", "Invalid character"},
    {"Ung\xFC" "ltige Geschwindigkeit", "Invalid speed value"},
    {"Achtung ! \nDurch diese Aktion wird die Position des Fr\xE4" "skopfes verfahren\n Durchf\xFC" "hren?",
     "Attention !\n Due to this operation the mill-head will be be moved\n Accept?"},
    {"Warnung anzeigen", "Show warning"},
    {"Fadenkreuz zentriert", "Crosshair centered"},
    {"Fadenkreuz L\xFC" "cke", "Crosshair gap"},
    {"Fadenkreuz \xE4" "nderbar", "Crosshair changeable"},
    {"Fadenkreuz unterbrochen", "Crosshair interrupted"},
    {"Bild Gr\xF6\xDF" "e", "Picture size"},
    {"Breite", "Width"},
    {"H\xF6" "he", "Height"},
    {"\xC4" "ndern", "Change"},
    {"Geschwindigkeit (F)", "Speed (F)"},
    {"Wnd Positionen merken", "Remember window positions"},
    {"Der Fr\xE4" "skopf wurde nicht verfahren.", "The mill head was not moved."},
    {"Der Fr\xE4" "skopf wurde nur in X verfahren, nicht in Y.", "The mill head was moved in X only, not in Y."},
    {"Eine Position oder ein Offset ist keine g\xFC" "ltige Zahl.", "A position or an offset is not a valid number."},
    {"Die Zielposition ist zu gro\xDF" " f\xFC" "r eine G-Code-Zeile.",
     "The target position is too large for a G-code line."},
    {"PNG (*.png)", "PNG (*.png)"},
    {"Das Bild wurde nicht gespeichert.", "The picture was not saved."},
    {"Das Bild wurde nicht in die Zwischenablage kopiert.", "The picture was not copied to the clipboard."},
    {"Die Kamera hat kein Bild geliefert.", "The camera delivered no frame."},
    {"Das Bild der Kamera konnte nicht gezeichnet werden.", "The camera's frame could not be drawn."},
    {"F\xFC" "r das Bild ist nicht genug Speicher frei.", "There is not enough memory for the picture."},
    {"Die Bildbibliothek des Systems (GDI+, gdiplus.dll) fehlt.",
     "The system's image library (GDI+, gdiplus.dll) is missing."},
    {"Das Bild konnte nicht als PNG kodiert werden.", "The picture could not be encoded as PNG."},
    {"Der Dialog \"Speichern unter\" konnte nicht ge\xF6" "ffnet werden.", "The Save As dialog could not be opened."},
    {"Spindelposition \xFC" "bernehmen", "Take spindle position"},
    {"Offset aus Fadenkreuz setzen", "Set offset from crosshair"},
    {"Bild speichern...", "Save picture..."},
    {"Bild kopieren", "Copy picture"},
    {"Offset auf %s setzen?\nDies ersetzt den Offset %s.", "Set the offset to %s?\nThis replaces the offset %s."},
    {"Die Spindelposition wurde nicht \xFC" "bernommen.", "The spindle position was not taken."},
    {"Der Offset wurde nicht gesetzt.", "The offset was not set."},
    {"Der Host meldet keine Maschinenposition.", "The host reports no machine position."},
    {"Die Maschine f\xE4" "hrt noch.", "The machine is moving."},
    {"Eine Offset-Bewegung ist noch nicht abgeschlossen.", "An offset move is not finished yet."},
    {"Es wurde noch keine Spindelposition \xFC" "bernommen.", "No spindle position has been taken."},
    {"Die gelesene Position ist keine g\xFC" "ltige Zahl.", "The position read is not a valid number."},
    {"Der Offset ist zu gro\xDF" " f\xFC" "r das Feld der Einstellungen.",
     "The offset is too large for the settings dialog's field."},
};

// Picks the string for id in the current language straight from the table; id is used as an index
// with no range check, so it must be a TextId below TextCount.
const char* Text(TextId id) {
  // Any value other than 0 collapses to 1, so a stray LanguageIndex such as 2 or -1 still reads
  // the English half and never indexes past the pair.
  int language = LanguageIndex == 0 ? 0 : 1;
  // Returns a pointer into the constant table of string literals, so the string lives for the
  // whole program and the caller must not free or change it.
  return TextTable[id][language];
}

// Maps a keyboard layout value to a language index, 0 for German and 1 for English.
int LanguageForKeyboardLayout(unsigned long layout) {
  // Only an exact match with GermanKeyboardLayout gives German: 0x04070407 yields 0, while a value
  // differing from it in any bit, such as 0x04090409, yields 1.
  return layout == GermanKeyboardLayout ? 0 : 1;
}
