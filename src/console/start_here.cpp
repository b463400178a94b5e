// "Start here": the job from the memo line of the caret, after a question.
#include "console/form.h"

void TForm1::ButtonStartHierClick(TObject*) {}
