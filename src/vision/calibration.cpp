// The fit in complex numbers: a machine move m = mx + i my and the content's
// shift p = right + i v, with v = -down (the frame's up) for the plain model
// and v = down for the mirrored one. From the model, -m = s e^(ir) p, so
// p = -b m with b = 1 / (s e^(ir)); b's least squares over the samples is
//   b = -Σ p conj(m) / Σ |m|²,
// and the residual is what remains of p + b m.
#include "vision/calibration.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

struct Fitted {
  double bre, bim;     // b
  double residual;     // RMS in pixels
  bool determined;
};

double ShiftV(const CalibrationSample& s, bool mirrored) { return mirrored ? s.shiftDown : -s.shiftDown; }

// Along X: only samples whose move is mostly along X (1), mostly along Y
// (2), or all (0).
Fitted FitOne(const CalibrationSample* samples, int32_t count, bool mirrored, int along) {
  double sre = 0, sim = 0, norm = 0;
  int32_t used = 0;
  for (int32_t k = 0; k < count; ++k) {
    const CalibrationSample& s = samples[k];
    const bool alongX = std::fabs(s.machineDx) >= std::fabs(s.machineDy);
    if ((along == 1 && !alongX) || (along == 2 && alongX)) continue;
    const double pre = s.shiftRight, pim = ShiftV(s, mirrored);
    // p * conj(m)
    sre += pre * s.machineDx + pim * s.machineDy;
    sim += pim * s.machineDx - pre * s.machineDy;
    norm += s.machineDx * s.machineDx + s.machineDy * s.machineDy;
    ++used;
  }
  Fitted f = {0, 0, 0, false};
  if (used == 0 || norm <= 0) return f;
  f.bre = -sre / norm;
  f.bim = -sim / norm;
  double squares = 0;
  for (int32_t k = 0; k < count; ++k) {
    const CalibrationSample& s = samples[k];
    const bool alongX = std::fabs(s.machineDx) >= std::fabs(s.machineDy);
    if ((along == 1 && !alongX) || (along == 2 && alongX)) continue;
    const double rre = s.shiftRight + (f.bre * s.machineDx - f.bim * s.machineDy);
    const double rim = ShiftV(s, mirrored) + (f.bre * s.machineDy + f.bim * s.machineDx);
    squares += rre * rre + rim * rim;
  }
  f.residual = std::sqrt(squares / used);
  f.determined = f.bre != 0 || f.bim != 0;
  return f;
}

double ScaleOf(const Fitted& f) {
  const double magnitude = std::hypot(f.bre, f.bim);
  return magnitude > 0 ? 1.0 / magnitude : 0.0;
}

CalibrationFit Refused(const char* why) { return CalibrationFit{false, 0, 0, false, 0, 0, 0, 0, why}; }

}  // namespace

MachineOffset FrameToMachine(const PictureModel& model, double du, double dv) {
  const double r = model.rotationDeg * Pi / 180.0;
  const double v = model.mirrored ? -dv : dv;
  const double c = std::cos(r), s = std::sin(r);
  return MachineOffset{model.unitsPerPixel * (du * c - v * s), model.unitsPerPixel * (du * s + v * c)};
}

FrameOffset MachineToFrame(const PictureModel& model, double mx, double my) {
  if (model.unitsPerPixel == 0 || !std::isfinite(model.unitsPerPixel)) return FrameOffset{0, 0};
  const double r = model.rotationDeg * Pi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  const double du = (mx * c + my * s) / model.unitsPerPixel;
  const double v = (-mx * s + my * c) / model.unitsPerPixel;
  return FrameOffset{du, model.mirrored ? -v : v};
}

ContentShift ContentShiftForMove(const PictureModel& model, double mx, double my) {
  const FrameOffset f = MachineToFrame(model, -mx, -my);
  return ContentShift{f.du, -f.dv};
}

CalibrationFit FitCalibration(const CalibrationSample* samples, int32_t count) {
  if (!samples || count < 2) return Refused("fewer than two samples");
  double xx = 0, xy = 0, yy = 0, shifted = 0;
  for (int32_t k = 0; k < count; ++k) {
    const CalibrationSample& s = samples[k];
    if (!std::isfinite(s.machineDx) || !std::isfinite(s.machineDy) || !std::isfinite(s.shiftRight) ||
        !std::isfinite(s.shiftDown))
      return Refused("a sample is not finite");
    xx += s.machineDx * s.machineDx;
    xy += s.machineDx * s.machineDy;
    yy += s.machineDy * s.machineDy;
    shifted += s.shiftRight * s.shiftRight + s.shiftDown * s.shiftDown;
  }
  if (shifted <= 0) return Refused("the picture did not move");
  // The moves' spread: the smaller eigenvalue of their moment matrix against
  // the larger. Along one line the handedness cannot be told.
  const double mean = (xx + yy) / 2, spread = std::sqrt((xx - yy) * (xx - yy) / 4 + xy * xy);
  if (mean <= 0 || (mean - spread) < 1e-4 * (mean + spread)) return Refused("the moves lie along one line");

  const Fitted plain = FitOne(samples, count, false, 0);
  const Fitted mirrored = FitOne(samples, count, true, 0);
  const bool isMirrored = mirrored.residual < plain.residual;
  const Fitted& best = isMirrored ? mirrored : plain;
  if (!best.determined) return Refused("the picture did not move");
  CalibrationFit fit = {};
  fit.ok = true;
  fit.why = "";
  fit.mirrored = isMirrored;
  fit.unitsPerPixel = ScaleOf(best);
  // s e^(ir) = 1 / b: the angle of conj(b).
  fit.rotationDeg = std::atan2(-best.bim, best.bre) * 180.0 / Pi;
  if (fit.rotationDeg <= -180.0) fit.rotationDeg += 360.0;
  fit.residualPx = best.residual;
  const Fitted x = FitOne(samples, count, isMirrored, 1);
  const Fitted y = FitOne(samples, count, isMirrored, 2);
  fit.scaleAlongX = x.determined ? ScaleOf(x) : 0.0;
  fit.scaleAlongY = y.determined ? ScaleOf(y) : 0.0;
  if (fit.scaleAlongX > 0 && fit.scaleAlongY > 0)
    fit.scaleDifferencePercent = 100.0 * (fit.scaleAlongX - fit.scaleAlongY) / ((fit.scaleAlongX + fit.scaleAlongY) / 2);
  return fit;
}

double ScaleFromStep(const CalibrationSample& sample) {
  const double moved = std::hypot(sample.shiftRight, sample.shiftDown);
  const double distance = std::hypot(sample.machineDx, sample.machineDy);
  if (!(moved > 0) || !std::isfinite(moved) || !std::isfinite(distance)) return 0.0;
  return distance / moved;
}

double PlanCalibrationStep(double unitsPerPixel, int32_t frameWidth, int32_t frameHeight, double fieldFraction) {
  if (!(unitsPerPixel > 0) || !std::isfinite(unitsPerPixel) || frameWidth <= 0 || frameHeight <= 0 ||
      !(fieldFraction > 0) || !std::isfinite(fieldFraction))
    return 0.0;
  const int32_t side = frameWidth < frameHeight ? frameWidth : frameHeight;
  return unitsPerPixel * fieldFraction * side;
}
