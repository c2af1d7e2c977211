// Whether a question of the plug-in is open: the "calc offset" warning or
// the offset registration's question. Each asks in a message box whose loop
// keeps the camera window working, so a press meanwhile would move the
// machine or change the offset while the operator is still deciding (a move
// by the old offset, a second move, an offset taken under the question).
// The commands that move the machine or change the offset check this and do
// nothing while a question is open; the context menu greys them. Host's
// thread only.
#pragma once

// Held for a question's lifetime: made just before its box is shown, gone
// once the box has been answered. Questions may nest; each holds its own.
class OpenQuestion {
 public:
  OpenQuestion();
  ~OpenQuestion();
  OpenQuestion(const OpenQuestion&) = delete;
  OpenQuestion& operator=(const OpenQuestion&) = delete;
};

// True while any question of the plug-in is open.
bool QuestionOpen();
