#include "camera/open_question.h"

// Not put back at a new session: it counts boxes still on the screen, and
// each takes its own hold off when it is answered.
static int openQuestions = 0;

OpenQuestion::OpenQuestion() { ++openQuestions; }

OpenQuestion::~OpenQuestion() { --openQuestions; }

bool QuestionOpen() { return openQuestions > 0; }
