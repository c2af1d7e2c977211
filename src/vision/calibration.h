// The picture as a measuring instrument: the model that turns a frame
// offset into a machine offset and back, and its fit from machine moves and
// the shifts of the picture they caused.
//
// The model: a frame point du pixels right of and dv pixels above the
// crosshair's centre (the continuous frame point (width/2, height/2), pixel
// (x, y) covering [x, x+1) x [y, y+1), y counting down from the top row)
// lies at the machine offset
//   s * (du cos r - v sin r, du sin r + v cos r),  v = dv, or -dv when mirrored
// from the point under the crosshair; moving the machine by that offset
// brings the point under the crosshair.
//
// The camera rides on the head. After a machine move m, the point that was
// under the crosshair lies at machine offset -m from the new one, and so
// does every other point relative to where it was: the content of the
// picture moves by the frame offset of -m,
//   (right, up) = MachineToFrame(model, -m),  down = -up.
#pragma once
#include <cstdint>

struct PictureModel {
  double unitsPerPixel;  // s: machine units a frame pixel
  double rotationDeg;    // r
  bool mirrored;         // the frame's v axis counts downward
};

struct MachineOffset {
  double x, y;
};

// du right, dv up from the crosshair's centre, in frame pixels.
struct FrameOffset {
  double du, dv;
};

// How far the picture's content moved, right and down, in frame pixels.
struct ContentShift {
  double right, down;
};

MachineOffset FrameToMachine(const PictureModel& model, double du, double dv);
// The inverse; a model with no scale gives 0, 0.
FrameOffset MachineToFrame(const PictureModel& model, double mx, double my);
// The content's shift that a machine move of (mx, my) causes.
ContentShift ContentShiftForMove(const PictureModel& model, double mx, double my);

// A machine move and the measured shift of the picture's content.
struct CalibrationSample {
  double machineDx, machineDy;
  double shiftRight, shiftDown;
};

struct CalibrationFit {
  bool ok;
  double unitsPerPixel, rotationDeg;  // rotation in (-180, 180]
  bool mirrored;
  // The scale fitted from the moves mostly along X, and from those mostly
  // along Y, alone (0 when there are none); their difference against their
  // mean, in percent, signed (X larger: positive; 0 unless both exist).
  double scaleAlongX, scaleAlongY;
  double scaleDifferencePercent;
  // Root mean square, over the samples, of the distance between the
  // measured shift and the shift the fitted model predicts, in pixels.
  double residualPx;
  // Why not ok; "" when ok.
  const char* why;
};

// Least squares in frame pixels, where the measurements' errors are: the
// machine moves are taken as exact. Both handednesses are fitted and the
// one with the smaller residual is taken; moves along one line only leave
// it undecided and are refused, as are fewer than two samples, samples not
// finite, and shifts that are all zero.
CalibrationFit FitCalibration(const CalibrationSample* samples, int32_t count);

// The scale one step gives: the machine distance over the distance the
// content moved (0 when it did not move).
double ScaleFromStep(const CalibrationSample& sample);

// The length of the calibration's next step: the machine distance that
// shifts the picture by `fieldFraction` of the frame's shorter side at the
// scale measured so far (a first small step), e.g. a quarter of the field.
double PlanCalibrationStep(double unitsPerPixel, int32_t frameWidth, int32_t frameHeight, double fieldFraction);
