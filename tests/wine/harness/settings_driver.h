// The settings dialog run for real: Config opens it modally on the test's
// thread and does not return while it is up, so the test works it from
// inside the dialog's own message loop, one step per tick of a thread
// timer (SettingsDialogDriver), and answers the system's font chooser it
// opens.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "host.h"

// The settings dialog on this thread, or null.
HWND FindSettingsDialog();
// The system's font chooser on this thread, or null; its owner in *owner.
HWND FindFontChooser(HWND* owner);

constexpr int FontFaceCombo = 0x470;  // cmb1 of the system's font chooser
constexpr int FontSizeCombo = 0x472;  // cmb3

// How the test answers the font chooser: pick face and size, then press
// the button (IDOK or IDCANCEL). An empty face picks the last one the
// chooser lists (which faces there are depends on the machine's fonts).
struct FontAnswer {
  std::string face;
  std::string size;
  int button = IDCANCEL;
};

// Runs Config with a thread timer of the test thread armed. The modal loop
// of the dialog (and of every box or chooser it opens) dispatches the timer;
// each tick runs the next step on the dialog, so that what one step posts
// (keys, a box's answer) is handled by the dialog's own loop before the
// next. While a step waits in the font chooser, the ticks answer the
// chooser. A dialog still open after the steps and a grace time is ended,
// and the test fails.
class SettingsDialogDriver {
 public:
  using Step = std::function<void(HWND dialog)>;

  SettingsDialogDriver& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  void AnswerFontChooser(const FontAnswer& answer) { fontAnswers_.push_back(answer); }

  void RunConfig() {
    active_ = this;
    UINT_PTR timer = SetTimer(nullptr, 0, 20, Tick);
    simhost::Plugin().Config();
    KillTimer(nullptr, timer);
    active_ = nullptr;
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " steps did not run";
    EXPECT_TRUE(fontAnswers_.empty()) << "the font chooser did not open";
    EXPECT_EQ(FindSettingsDialog(), nullptr) << "the dialog outlived Config";
  }

  bool sawDialog = false;
  HWND dialog = nullptr;
  HWND chooserOwner = nullptr;  // the owner of the last font chooser answered
  std::string chosenFace;       // the face picked there
  bool forcedEnd = false;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    SettingsDialogDriver* d = active_;
    if (!d) return;
    HWND owner = nullptr;
    HWND chooser = FindFontChooser(&owner);
    if (chooser) {
      d->Answer(chooser, owner);
      return;
    }
    if (d->busy_) return;
    HWND dialog = FindSettingsDialog();
    if (!dialog) return;
    d->dialog = dialog;
    d->sawDialog = true;
    if (d->steps_.empty()) {
      // Every step has run and the dialog is still up: give it a second to
      // end, then end it so that the test program goes on.
      if (++d->idleTicks_ > 50 && !d->forcedEnd) {
        d->forcedEnd = true;
        ADD_FAILURE() << "the settings dialog did not end";
        EndDialog(dialog, -1);
      }
      return;
    }
    Step step = std::move(d->steps_.front());
    d->steps_.pop_front();
    d->busy_ = true;
    step(dialog);
    d->busy_ = false;
  }

  void Answer(HWND chooser, HWND owner) {
    chooserOwner = owner;
    FontAnswer answer;
    if (!fontAnswers_.empty()) {
      answer = fontAnswers_.front();
      fontAnswers_.pop_front();
    } else {
      ADD_FAILURE() << "a font chooser nobody expected";
    }
    if (answer.button == IDOK) {
      HWND face = GetDlgItem(chooser, FontFaceCombo);
      LRESULT index = answer.face.empty()
                          ? SendMessageA(face, CB_SETCURSEL, SendMessageA(face, CB_GETCOUNT, 0, 0) - 1, 0)
                          : SendMessageA(face, CB_SELECTSTRING, WPARAM(-1), LPARAM(answer.face.c_str()));
      EXPECT_NE(index, CB_ERR) << "no face " << answer.face;
      char picked[LF_FACESIZE + 1] = {};
      if (index != CB_ERR && SendMessageA(face, CB_GETLBTEXTLEN, index, 0) < LRESULT(sizeof picked))
        SendMessageA(face, CB_GETLBTEXT, index, LPARAM(picked));
      chosenFace = picked;
      SendMessageA(chooser, WM_COMMAND, MAKEWPARAM(FontFaceCombo, CBN_SELCHANGE), LPARAM(face));
      HWND size = GetDlgItem(chooser, FontSizeCombo);
      EXPECT_NE(SendMessageA(size, CB_SELECTSTRING, WPARAM(-1), LPARAM(answer.size.c_str())), CB_ERR)
          << "no size " << answer.size;
      SendMessageA(chooser, WM_COMMAND, MAKEWPARAM(FontSizeCombo, CBN_SELCHANGE), LPARAM(size));
    }
    SendMessageA(chooser, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED), LPARAM(GetDlgItem(chooser, answer.button)));
  }

  static SettingsDialogDriver* active_;
  std::deque<Step> steps_;
  std::deque<FontAnswer> fontAnswers_;
  bool busy_ = false;
  int idleTicks_ = 0;
};


