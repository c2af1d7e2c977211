#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "store/texts.h"

namespace {

struct LanguageScope {
  int saved = LanguageIndex;
  ~LanguageScope() { LanguageIndex = saved; }
};

}  // namespace

// Forty pairs of the windows and boxes and four of the offset move's
// refusals, German first; German at load.
TEST(Texts, FortyFourPairsGermanAtLoad) {
  EXPECT_EQ(int(TextCount), 44);
  EXPECT_EQ(LanguageIndex, 0);
  for (int i = 0; i < TextCount; ++i) {
    ASSERT_NE(TextTable[i][0], nullptr) << i;
    ASSERT_NE(TextTable[i][1], nullptr) << i;
  }
  EXPECT_STREQ(TextTable[0][0], "Camera Fentser muss geschlossen sein");
  EXPECT_STREQ(TextTable[TxtRememberWindowPos][1], "Remember window positions");
  EXPECT_STREQ(TextTable[TextCount - 1][1], "The target position is too large for a G-code line.");
}

// The umlauts and the sharp s are single Windows-1252 bytes, and the texts
// carry their exact spelling (misspellings, doubled words, blanks, line feeds).
TEST(Texts, ExactBytes) {
  struct {
    TextId id;
    const char* german;
    const char* english;
  } rows[] = {
      {TxtCameraWindowOpen, "Camera Fentser muss geschlossen sein", "Camera window must be closed"},
      {TxtFontHeight, "H\xF6he", "Height"},
      {TxtChangeFont, "\xE4ndern", "change"},
      {CaptionError, "Direre VovOdo FEHLER", "Direre VovOdo ERROR"},
      {CaptionWarning, "Direre VovOdo Warnung", "Direre VovOdo warning"},
      {CaptionInfo, "Direre VovOdo Info", "Direre VovOdo info"},
      {TxtSocketInitFailed, "Fehler bei Socket Initialisierung ", "Sockets init failed"},
      {TxtClose, "schlie\xDF" "en", "close"},
      {TxtMoreThanOneDelimiter, "Mehr als 1 Trennzeichen", "More then 1 delimiter"},
      {TxtInvalidCharacter, "Ung\xFCltiges Zeichen", "Invalid character"},
      {TxtInvalidSpeed, "Ung\xFCltige Geschwindigkeit", "Invalid speed value"},
      {TxtMoveWarning,
       "Achtung ! \nDurch diese Aktion wird die Position des Fr\xE4skopfes verfahren\n Durchf\xFChren?",
       "Attention !\n Due to this operation the mill-head will be be moved\n Accept?"},
      {TxtCrosshairGap, "Fadenkreuz L\xFC" "cke", "Crosshair gap"},
      {TxtCrosshairChangeable, "Fadenkreuz \xE4nderbar", "Crosshair changeable"},
      {TxtCrosshairBroken, "Fadenkreuz unterbrochen", "Crosshair interrupted"},
      {TxtPictureSize, "Bild Gr\xF6\xDF" "e", "Picture size"},
      {TxtPictureHeight, "H\xF6he", "Height"},
      {TxtChangePicture, "\xC4ndern", "Change"},
      {TxtRememberWindowPos, "Wnd Positionen merken", "Remember window positions"},
      {TxtMoveNotMade, "Der Fr\xE4skopf wurde nicht verfahren.", "The mill head was not moved."},
      {TxtMoveYNotMade, "Der Fr\xE4skopf wurde nur in X verfahren, nicht in Y.",
       "The mill head was moved in X only, not in Y."},
      {TxtMoveNotFinite, "Eine Position oder ein Offset ist keine g\xFCltige Zahl.",
       "A position or an offset is not a valid number."},
      {TxtMoveLineTooLong, "Die Zielposition ist zu gro\xDF f\xFCr eine G-Code-Zeile.",
       "The target position is too large for a G-code line."},
  };
  for (auto r : rows) {
    EXPECT_STREQ(TextTable[r.id][0], r.german) << r.id;
    EXPECT_STREQ(TextTable[r.id][1], r.english) << r.id;
  }
  // No text of the table is UTF-8: a lead byte 0xC3 would mean a two-byte umlaut.
  for (int i = 0; i < TextCount; ++i)
    for (int lang = 0; lang < 2; ++lang) EXPECT_EQ(strchr(TextTable[i][lang], '\xC3'), nullptr) << i;
}

// Text follows LanguageIndex; the twin pairs stay identical in both languages.
TEST(Texts, LanguageSelectionAndTwins) {
  LanguageScope scope;
  struct {
    unsigned long layout;
    int language;
  } layouts[] = {{0x04070407UL, 0}, {0x04090409UL, 1}, {0x08070807UL, 1}, {0x0C070C07UL, 1},
                 {0x04070409UL, 1}, {0x00000407UL, 1}, {0UL, 1}};
  for (auto l : layouts) EXPECT_EQ(LanguageForKeyboardLayout(l.layout), l.language) << std::hex << l.layout;

  for (int language : {0, 1}) {
    LanguageIndex = language;
    EXPECT_STREQ(Text(CaptionError), language == 0 ? "Direre VovOdo FEHLER" : "Direre VovOdo ERROR");
    EXPECT_STREQ(Text(TxtCircleSize), Text(TxtCircleGroup));
    EXPECT_STREQ(Text(TxtFontHeight), Text(TxtPictureHeight));
  }
  EXPECT_NE(TextTable[TxtCircleSize], TextTable[TxtCircleGroup]);  // separate entries
}
