// The message table: every text the program shows in a message box or a status
// label, held in one global per entry in the current language. Texts are read at
// the moment a message is shown, so a language switch changes every later message.
// The German column is in place from program start.
#pragma once
#include <string>
#include <vector>

enum tLanguage : int { cDeutsch = 0, cEnglisch = 1 };

// Puts the German or the English column of the table in place.
void SetzeMeldungen(tLanguage iSprache);
// The column last put in place.
tLanguage iMeldungsSprache();

extern std::string Message2;
extern std::string Message3;
extern std::string Message5;
extern std::string Message5a;
extern std::string Message6;
extern std::string Message6a;
extern std::string message7;
extern std::string message7a;
extern std::string message8;
extern std::string message8a;
extern std::string message9;
extern std::string message9a;
extern std::string message10;
extern std::string message10a;
extern std::string Message11;
extern std::string Message12;
extern std::string Message13;
extern std::string Message14;
extern std::string Message14a;
extern std::string Message15;
extern std::string Message15a;
extern std::string Message16;
extern std::string Message16a;
extern std::string message17;
extern std::string Message18;
extern std::string Message19;
extern std::string Message21;
extern std::string Message22;
extern std::string Message23;
extern std::string Message24;
extern std::string Message25;
extern std::string Message26;
extern std::string Message27;
extern std::string Message28;
extern std::string Message30;
extern std::string Message31;
extern std::string Message32;
extern std::string Message33;
extern std::string Message34;
extern std::string Message35;  // import question, HPGL
extern std::string Message36;  // import question, Excellon
extern std::string Message37;  // position lost, home the machine
extern std::string Message240;  // the position-unknown marker could not be written, before its path
extern std::string Message241;  // the position-unknown marker could not be removed, before its path
extern std::string Message38;  // link lost during a move: position lost
extern std::string Message135;  // status line: no permission for the port, before the group's name
extern std::string Message136;  // one-time message: no permission, before the group's name
extern std::string Message137;  // one-time message: the fix, after the group's name
extern std::string Message170;  // the port setting could not be saved, before the file's path
extern std::string Message40;  // the box did not report the stop at closing: position lost
extern std::string Message41;  // question at closing: save the edited job file (Yes/No/Cancel)
extern std::string Message65;  // a job file cannot be read (the name follows)
extern std::string Message66;  // a job file cannot be written (the name follows)
extern std::string Message67;  // a file with a UTF-16 mark holds no valid UTF-16 (the name follows)
extern std::string Message45;  // question: move although the position is not known
// The one report after reading a settings file: a head line ({1} file, {2} count)
// and one line per line not used ({1} line, {2} field, {3} text, {4} value used,
// {5} minimum, {6} limit); Message73 for lines beyond the last ({1} count, {2} at most).
extern std::string Message68;
extern std::string Message69;  // not a number
extern std::string Message70;  // outside minimum .. limit
extern std::string Message71;  // a number no typing gives (longer than 8 characters, 3 decimals)
extern std::string Message72;  // missing
extern std::string Message73;  // more lines than a settings file has
extern std::string Message74;  // a save refused: the file is write-protected (the name follows)
// Texts with {1}, {2}, ... filled in from a (an empty string for a missing one).
std::string sMitWerten(const std::string& sMuster, const std::vector<std::string>& a);
extern std::string Message100;  // step jog: "continuous"
extern std::string Message101;  // start here: the question, before the line number
extern std::string Message102;  // start here: what will happen
extern std::string Message103;  // "Zeile " before the current line number
extern std::string Message104;  // "Rest " before the remaining time
extern std::string Message105;  // " WZ-Wechsel" (tool changes) after their count, outside the remaining time
extern std::string Message75;  // import refused: a number too large ({1} the line)
extern std::string Message76;  // import refused: too many lines ({1} the line, {2} the limit)
extern std::string Message77;  // import question: "not cut:" and the list below
extern std::string Message78;  // labels
extern std::string Message79;  // fills
extern std::string Message80;  // filled rectangles and wedges, outline only
extern std::string Message81;  // unknown commands, then names and counts
extern std::string Message82;  // slots drilled as holes ({1} slots, {2} holes)
extern std::string Message83;  // slots not drilled, tool without diameter
extern std::string Message46;  // reference switch not found: the axis letter follows
extern std::string Message46a; // ... and the rest of that message
extern std::string Message47;  // the emergency circuit is still open: nothing starts
// G-code jobs: line prefix, refusals 86..95, notes 96 and 99, stop prompt 97, main tab 98.
extern std::string Message85;
extern std::string Message86;
extern std::string Message87;
extern std::string Message88;
extern std::string Message89;
extern std::string Message91;
extern std::string Message92;
extern std::string Message93;
extern std::string Message94;
extern std::string Message95;
extern std::string Message96;
extern std::string Message97;
extern std::string Message98;
extern std::string Message99;
extern std::string Message160;  // G-code: the job asks for a spindle speed (before the S value)
extern std::string Message161;  // ... which the box cannot set (after it)
extern std::string Message162;  // main tab: the spindle speed the job asks for (before the S value)
extern std::string Message250;  // G-code: a move beyond the travel from the stored zero, {1} the axis
extern std::string Message251;  // G-code: a job wider than the travel (not homed), {1} the axis
extern std::string Message55;  // the box never ran a move, also when sent again
extern std::string Message150;  // a refused move in a job: {1} the line, {2} the reason
extern std::string Message151;  // a refused move outside a job: {1} the reason
extern std::string Message152;  // reason: a step count beyond the command's six digits
extern std::string Message153;  // reason: too slow for the soft divider
extern std::string Message154;  // reason: a speed of 0
extern std::string Message155;  // reason: a target that is no number
extern std::string Message156;  // reason: no room in the send queue
extern std::string Message220;  // the sensor search went its whole way without a touch
