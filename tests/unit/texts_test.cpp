/*
 * Pins every user-facing text of the two-language table and the choice between the languages.
 * TextTable holds one row for each TextId, with German at index 0 and English at index 1. Text
 * picks a column through the global LanguageIndex, and LanguageForKeyboardLayout maps a keyboard
 * layout value to such an index. The first test compares every cell with a literal and ties the
 * table's order to the enumeration. The second switches LanguageIndex and relies on LanguageScope
 * to put it back, so tests that run later see the starting language.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "ui/texts.h"

namespace {

// Guards the global LanguageIndex for one test. It records the value when it is constructed and
// writes it back when it is destroyed, which also happens when a fatal assertion returns from the
// test early.
struct LanguageScope {
  // Read at construction, so the scope must be created before the test changes the language.
  int saved = LanguageIndex;
  // Runs on every exit path, so a failed check inside the language loop can't leave the next test
  // reading English texts.
  ~LanguageScope() { LanguageIndex = saved; }
};

}  // namespace

// Every pair, German first, byte for byte: the umlauts and the sharp s are
// single Windows-1252 bytes, and the texts keep their exact spelling
// (misspellings, doubled words, blanks, line feeds). Forty pairs of the
// windows and boxes, four of the offset move's refusals, nine of the picture
// commands, the context menu's items and the offset registration's question
// and refusals, then the composed picture's menu items and box.
TEST(Texts, EveryPairByteForByte) {
  // One expected pair for each text id. The list is written in enumeration order, and the loop
  // below checks that order row by row.
  struct Row {
    TextId id;
    const char* german;
    const char* english;
  } rows[] = {
      {TxtCameraWindowOpen, "Camera Fentser muss geschlossen sein", "Camera window must be closed"},
      {TxtNoSystemMenuBar, "Kein System Menu Leiste", "No system menu bar"},
      {TxtShowPos, "Pos anzeigen", "Show pos"},
      {TxtFont, "Schrift", "Font"},
      {TxtFaceName, "Schrift Name", "Face name"},
      {TxtFontHeight, "H\xF6" "he", "Height"},
      {TxtChangeFont, "\xE4" "ndern", "change"},
      {TxtRichEditMissing, "Datei RichEd20.dll nicht gefunden", "File RichEd20.dll not found"},
      {TxtNoCamera, "Keine Kamera gefunden", "No camera found"},
      {TxtNoCameraDriver, "Kein Kamera-Treiber gefunden", "No camera driver found"},
      {CaptionError, "Direre VovOdo FEHLER", "Direre VovOdo ERROR"},
      {CaptionWarning, "Direre VovOdo Warnung", "Direre VovOdo warning"},
      {CaptionInfo, "Direre VovOdo Info", "Direre VovOdo info"},
      {TxtSocketInitFailed, "Fehler bei Socket Initialisierung ", "Sockets init failed"},
      {TxtShowCoordinates, "Koordinaten anzeigen", "Show coordinates"},
      {TxtCircleSize, "Kreis", "Circle"},
      {TxtAngle, "Winkel", "Angle"},
      {TxtFrameRate, "Abtastrate", "Framerate"},
      {TxtCircleGroup, "Kreis", "Circle"},
      {TxtCrosshairGroup, "Fadenkreuz", "Crosshair"},
      {TxtSettings, "Einstellungen", "Settings"},
      {TxtClose, "schlie\xDF" "en", "close"},
      {TxtOk, "OK", "OK"},
      {TxtCancel, "abbrechen", "Cancel"},
      {TxtCalcOffset, "Offset verrechnen", "calc offset"},
      {TxtMoreThanOneDelimiter, "Mehr als 1 Trennzeichen", "More then 1 delimiter"},
      {TxtInvalidCharacter, "Ung\xFC" "ltiges Zeichen", "Invalid character"},
      {TxtInvalidSpeed, "Ung\xFC" "ltige Geschwindigkeit", "Invalid speed value"},
      {TxtMoveWarning, "Achtung ! \nDurch diese Aktion wird die Position des Fr\xE4" "skopfes verfahren\n Durchf\xFC" "hren?", "Attention !\n Due to this operation the mill-head will be be moved\n Accept?"},
      {TxtShowWarning, "Warnung anzeigen", "Show warning"},
      {TxtCrosshairCentered, "Fadenkreuz zentriert", "Crosshair centered"},
      {TxtCrosshairGap, "Fadenkreuz L\xFC" "cke", "Crosshair gap"},
      {TxtCrosshairChangeable, "Fadenkreuz \xE4" "nderbar", "Crosshair changeable"},
      {TxtCrosshairBroken, "Fadenkreuz unterbrochen", "Crosshair interrupted"},
      {TxtPictureSize, "Bild Gr\xF6\xDF" "e", "Picture size"},
      {TxtPictureWidth, "Breite", "Width"},
      {TxtPictureHeight, "H\xF6" "he", "Height"},
      {TxtChangePicture, "\xC4" "ndern", "Change"},
      {TxtSpeedF, "Geschwindigkeit (F)", "Speed (F)"},
      {TxtRememberWindowPos, "Wnd Positionen merken", "Remember window positions"},
      {TxtMoveNotMade, "Der Fr\xE4" "skopf wurde nicht verfahren.", "The mill head was not moved."},
      {TxtMoveYNotMade, "Der Fr\xE4" "skopf wurde nur in X verfahren, nicht in Y.", "The mill head was moved in X only, not in Y."},
      {TxtMoveNotFinite, "Eine Position oder ein Offset ist keine g\xFC" "ltige Zahl.", "A position or an offset is not a valid number."},
      {TxtMoveLineTooLong, "Die Zielposition ist zu gro\xDF" " f\xFC" "r eine G-Code-Zeile.", "The target position is too large for a G-code line."},
      {TxtPictureFilter, "PNG (*.png)", "PNG (*.png)"},
      {TxtPictureNotSaved, "Das Bild wurde nicht gespeichert.", "The picture was not saved."},
      {TxtPictureNotCopied, "Das Bild wurde nicht in die Zwischenablage kopiert.", "The picture was not copied to the clipboard."},
      {TxtPictureNoFrame, "Die Kamera hat kein Bild geliefert.", "The camera delivered no frame."},
      {TxtPictureNotDrawn, "Das Bild der Kamera konnte nicht gezeichnet werden.", "The camera's frame could not be drawn."},
      {TxtPictureNoMemory, "F\xFC" "r das Bild ist nicht genug Speicher frei.", "There is not enough memory for the picture."},
      {TxtImageLibraryMissing, "Die Bildbibliothek des Systems (GDI+, gdiplus.dll) fehlt.", "The system's image library (GDI+, gdiplus.dll) is missing."},
      {TxtPictureNotEncoded, "Das Bild konnte nicht als PNG kodiert werden.", "The picture could not be encoded as PNG."},
      {TxtSaveDialogFailed, "Der Dialog \"Speichern unter\" konnte nicht ge\xF6" "ffnet werden.", "The Save As dialog could not be opened."},
      {TxtTakeSpindlePosition, "Spindelposition \xFC" "bernehmen", "Take spindle position"},
      {TxtSetOffsetFromCrosshair, "Offset aus Fadenkreuz setzen", "Set offset from crosshair"},
      {TxtSavePicture, "Bild speichern...", "Save picture..."},
      {TxtCopyPicture, "Bild kopieren", "Copy picture"},
      {TxtSetOffsetQuestion, "Offset auf %s setzen?\nDies ersetzt den Offset %s.", "Set the offset to %s?\nThis replaces the offset %s."},
      {TxtSpindlePositionNotTaken, "Die Spindelposition wurde nicht \xFC" "bernommen.", "The spindle position was not taken."},
      {TxtOffsetNotSet, "Der Offset wurde nicht gesetzt.", "The offset was not set."},
      {TxtNoMachinePosition, "Der Host meldet keine Maschinenposition.", "The host reports no machine position."},
      {TxtMachineMoving, "Die Maschine f\xE4" "hrt noch.", "The machine is moving."},
      {TxtOffsetMoveUnderWay, "Eine Offset-Bewegung ist noch nicht abgeschlossen.", "An offset move is not finished yet."},
      {TxtNoSpindlePosition, "Es wurde noch keine Spindelposition \xFC" "bernommen.", "No spindle position has been taken."},
      {TxtPositionNotFinite, "Die gelesene Position ist keine g\xFC" "ltige Zahl.", "The position read is not a valid number."},
      {TxtOffsetTooLarge, "Der Offset ist zu gro\xDF" " f\xFC" "r das Feld der Einstellungen.", "The offset is too large for the settings dialog's field."},
      {TxtSteadyPicture, "Ruhiges Bild", "Steady picture"},
      {TxtZoom, "Zoom", "Zoom"},
      {TxtZoom1x, "1x", "1x"},
      {TxtZoom2x, "2x", "2x"},
      {TxtZoom4x, "4x", "4x"},
      {TxtSteadyPictureOff, "Das ruhige Bild wurde abgeschaltet; das Fenster zeigt das Kamerabild wie gewohnt.",
       "The steady picture was switched off; the window shows the camera's picture as usual."},
      {TxtCameraDeliversNoFrames, "Die Kamera \xFC" "bergibt ihre Bilder nicht.", "The camera does not hand over its frames."},
      {TxtZoomFit, "Einpassen", "Fit"},
      {TxtSteadyPictureOffThisOpening,
       "Das ruhige Bild wurde bis zum n\xE4" "chsten \xD6" "ffnen des Fensters abgeschaltet; das Fenster zeigt das "
       "Kamerabild wie gewohnt.",
       "The steady picture was switched off until the window is opened again; the window shows the camera's picture "
       "as usual."},
      {TxtMoveHere, "Hierher fahren", "Move here"},
      {TxtMoveHereQuestion,
       "Den Fr\xE4" "skopf so verfahren, dass der gew\xE4" "hlte Punkt unter das Fadenkreuz kommt?\nZiel X %s, Y %s\n"
       "Die Maschine f\xE4" "hrt im Eilgang, erst in X, dann in Y.",
       "Move the mill head so that the chosen point comes under the crosshair?\nTarget X %s, Y %s\n"
       "The machine moves at rapid speed, first in X, then in Y."},
      {TxtNotCalibrated, "Das Bild ist nicht eingemessen.", "The picture is not calibrated."},
      {TxtCalibratedAtOtherFormat, "Das Bild wurde bei einem anderen Bildformat eingemessen; bitte neu einmessen.",
       "The picture was calibrated at another video format; calibrate it again."},
      {TxtNoPointChosen, "Es wurde kein Punkt im Bild gew\xE4" "hlt.", "No point of the picture was chosen."},
      {TxtCalibrateAgainNote, "Bild neu einmessen", "calibrate again"},
      {TxtCalibratePicture, "Bild einmessen...", "Calibrate picture..."},
      {TxtCalibrationQuestion, "Das Bild einmessen?\nDie Maschine f\xE4" "hrt im Eilgang h\xF6" "chstens %s mm weit, erst in X, dann in Y, und "
       "kehrt dann an ihre jetzige Position zur\xFC" "ck.\nMit der Esc-Taste wird abgebrochen.",
       "Calibrate the picture?\nThe machine moves at rapid speed by at most %s mm, first in X, then in Y, and then "
       "returns to where it stands now.\nPress Escape to stop."},
      {TxtCalibrationResult, "Ma\xDF" "stab in X: %s mm/Pixel\nMa\xDF" "stab in Y: %s mm/Pixel\nUnterschied: %s Prozent\nDrehung: %s Grad\n"
       "Gespiegelt: %s\nRestfehler: %s Pixel\nDiese Einmessung speichern?",
       "Scale along X: %s mm/pixel\nScale along Y: %s mm/pixel\nDifference: %s per cent\nRotation: %s degrees\n"
       "Mirrored: %s\nResidual: %s pixels\nStore this calibration?"},
      {TxtYes, "ja", "yes"},
      {TxtNo, "nein", "no"},
      {TxtCalibrationNotDone, "Das Bild wurde nicht eingemessen.", "The picture was not calibrated."},
      {TxtCalibrationNoFrame, "Die Kamera liefert kein Bild zum Messen.", "The camera delivers no frame to measure."},
      {TxtCalibrationNoTexture, "Das Bild hat zu wenig Struktur zum Messen.", "The picture has too little texture to measure."},
      {TxtCalibrationNotFollowing, "Das Bild folgt der Bewegung der Maschine nicht.", "The picture does not follow the machine's move."},
      {TxtCalibrationMachineDidNotMove, "Die Maschine hat sich nicht bewegt.", "The machine did not move."},
      {TxtCalibrationScalesDiffer, "Die Ma\xDF" "st\xE4" "be in X und Y unterscheiden sich um mehr als 2 %.",
       "The scales along X and Y differ by more than 2 %."},
      {TxtCalibrationMovesForbidden, "Der Host verbietet Bewegungen.", "The host forbids moves."},
      {TxtCalibrationEscape, "Mit der Esc-Taste abgebrochen.", "Stopped with Escape."},
      {TxtCalibrationWindowClosed, "Das Kamerafenster wurde geschlossen.", "The camera window was closed."},
      {TxtMeasure, "Messen", "Measure"},
      {TxtMeasureLabel, "L\xE4" "nge %s, Winkel %s\xB0", "Length %s, angle %s\xB0"},
  };
  // A text added to or removed from the enumeration without a matching row stops the test here,
  // before the loop could index past the end of rows.
  ASSERT_EQ(sizeof rows / sizeof rows[0], size_t(TextCount));
  // The starting language is column 0, German. This holds only as long as every test that changes
  // LanguageIndex restores it, as LanguageScope does.
  EXPECT_EQ(LanguageIndex, 0) << "German at load";
  // Walks by index, so row i is compared with the table entry of id i, and the loop covers every
  // id from 0 to TextCount - 1.
  for (int i = 0; i < TextCount; ++i) {
    // A row placed at the wrong index fails here. For example, swapping two rows is caught even
    // when both of their texts are right.
    EXPECT_EQ(rows[i].id, i) << "the table follows the enumeration";
    // STREQ compares bytes up to the terminator, so a trailing blank (as in the socket text), a
    // line feed or a single accented byte must match exactly.
    EXPECT_STREQ(TextTable[rows[i].id][0], rows[i].german) << i;
    // The English column is held to the same exactness, including entries written alike in both
    // columns, such as OK, PNG (*.png) and the zoom factors.
    EXPECT_STREQ(TextTable[rows[i].id][1], rows[i].english) << i;
  }
}

// Text follows LanguageIndex; the twin pairs stay identical in both languages.
TEST(Texts, LanguageSelectionAndTwins) {
  // Restores LanguageIndex at the end, since the language loop below leaves it at 1.
  LanguageScope scope;
  // Each row pairs a keyboard layout value with the language index expected for it.
  struct {
    unsigned long layout;
    int language;
  } layouts[] = {{0x04070407UL, 0}, {0x04090409UL, 1}, {0x08070807UL, 1}, {0x0C070C07UL, 1},
                 {0x04070409UL, 1}, {0x00000407UL, 1}, {0UL, 1}};
  // Of the listed values, only 0x04070407 gives 0. Values that share one of its 16-bit halves,
  // such as 0x04070409 and 0x00000407, give 1, and so does 0, so neither half alone decides.
  // std::hex prints a failing layout in hex.
  for (auto l : layouts) EXPECT_EQ(LanguageForKeyboardLayout(l.layout), l.language) << std::hex << l.layout;

  // Runs the same checks with each column selected through the global alone.
  for (int language : {0, 1}) {
    LanguageIndex = language;
    // Text reads LanguageIndex at every call, so the caption follows the switch with nothing else
    // reset.
    EXPECT_STREQ(Text(CaptionError), language == 0 ? "Direre VovOdo FEHLER" : "Direre VovOdo ERROR");
    // These ids have separate entries with equal texts in both columns. A translation changed in
    // one entry but not in its twin fails here.
    EXPECT_STREQ(Text(TxtCircleSize), Text(TxtCircleGroup));
    // Same for the two heights; the comparison is by content, so the twins need not share storage.
    EXPECT_STREQ(Text(TxtFontHeight), Text(TxtPictureHeight));
  }
}
