// The plug-in's two-language texts. Every text the user sees that depends on
// the language is a pair (German, English) read through LanguageIndex at the
// moment it is shown. German texts are Windows-1252 bytes.
#pragma once

enum TextId {
  TxtCameraWindowOpen,
  TxtNoSystemMenuBar,
  TxtShowPos,
  TxtFont,
  TxtFaceName,
  TxtFontHeight,
  TxtChangeFont,
  TxtRichEditMissing,
  TxtNoCamera,
  TxtNoCameraDriver,
  CaptionError,
  CaptionWarning,
  CaptionInfo,
  TxtSocketInitFailed,
  TxtShowCoordinates,
  TxtCircleSize,
  TxtAngle,
  TxtFrameRate,
  TxtCircleGroup,
  TxtCrosshairGroup,
  TxtSettings,
  TxtClose,
  TxtOk,
  TxtCancel,
  TxtCalcOffset,
  TxtMoreThanOneDelimiter,
  TxtInvalidCharacter,
  TxtInvalidSpeed,
  TxtMoveWarning,
  TxtShowWarning,
  TxtCrosshairCentered,
  TxtCrosshairGap,
  TxtCrosshairChangeable,
  TxtCrosshairBroken,
  TxtPictureSize,
  TxtPictureWidth,
  TxtPictureHeight,
  TxtChangePicture,
  TxtSpeedF,
  TxtRememberWindowPos,
  // The offset move refused: what was not done, then why.
  TxtMoveNotMade,
  TxtMoveYNotMade,
  TxtMoveNotFinite,
  TxtMoveLineTooLong,
  // "Save picture..." and "Copy picture": the Save As dialog's filter, what
  // was not done, then why.
  TxtPictureFilter,
  TxtPictureNotSaved,
  TxtPictureNotCopied,
  TxtPictureNoFrame,
  TxtPictureNotDrawn,
  TxtPictureNoMemory,
  TxtImageLibraryMissing,
  TxtPictureNotEncoded,
  TxtSaveDialogFailed,
  // The camera window's context menu.
  TxtTakeSpindlePosition,
  TxtSetOffsetFromCrosshair,
  TxtSavePicture,
  TxtCopyPicture,
  // Registering the offset: the question (a format with the new offset's
  // and the replaced offset's texts), what was not done, and why.
  TxtSetOffsetQuestion,
  TxtSpindlePositionNotTaken,
  TxtOffsetNotSet,
  TxtNoMachinePosition,
  TxtMachineMoving,
  TxtOffsetMoveUnderWay,
  TxtNoSpindlePosition,
  TxtPositionNotFinite,
  TxtOffsetTooLarge,
  // The composed picture: the context menu's items, and its box (what was
  // not done, then why).
  TxtSteadyPicture,
  TxtZoom,
  TxtZoom1x,
  TxtZoom2x,
  TxtZoom4x,
  TxtSteadyPictureOff,
  TxtCameraDeliversNoFrames,
  TxtZoomFit,
  TxtSteadyPictureOffThisOpening,
  // The calibrated picture: "Move here" (its item, its question, why it
  // was refused) and the note on a picture calibrated at another format.
  TxtMoveHere,
  TxtMoveHereQuestion,
  TxtNotCalibrated,
  TxtCalibratedAtOtherFormat,
  TxtNoPointChosen,
  TxtCalibrateAgainNote,
  // "Calibrate picture...": its item, its question (the distance), its
  // result (scales, difference, rotation, mirroring, residual), the words
  // for mirrored, and why a run gave up (what was not done, then why).
  TxtCalibratePicture,
  TxtCalibrationQuestion,
  TxtCalibrationResult,
  TxtYes,
  TxtNo,
  TxtCalibrationNotDone,
  TxtCalibrationNoFrame,
  TxtCalibrationNoTexture,
  TxtCalibrationNotFollowing,
  TxtCalibrationMachineDidNotMove,
  TxtCalibrationScalesDiffer,
  TxtCalibrationMovesForbidden,
  TxtCalibrationEscape,
  TxtCalibrationWindowClosed,
  // "Measure": its item and the label beside the measured line (the
  // length, then the angle against the machine's X axis).
  TxtMeasure,
  TxtMeasureLabel,
  TextCount
};

typedef const char* TextPair[2];

// 0 = German (at load), 1 = English. Set only when a window initialises.
extern int LanguageIndex;

extern const TextPair TextTable[TextCount];

// pair[LanguageIndex]
const char* Text(TextId id);

// German only for the German (Germany) language with the German layout.
constexpr unsigned long GermanKeyboardLayout = 0x04070407UL;
int LanguageForKeyboardLayout(unsigned long layout);
