// The two columns of the message table and the globals that hold the current one.
#include "machine/messages.h"

#include <array>

#include "platform/edition_options.h"

namespace {

// Holds the operator texts in German and English and puts one of the two languages into global
// strings that other code reads by name. A row of the table below ties the address of such a
// string to its two texts; SetzeMeldungen walks the rows, copies the chosen column into the
// strings and then lays the edition's own wording over two of them. The last definition in the
// file runs it once for German during static initialization, which works only because the strings
// are defined above it. Some texts are fragments to be joined around a value, others are patterns
// with numbered places that sMitWerten fills in.
struct TMeldung {
  // Dereferenced without a check when a language is set, so a row needs the address of a string
  // that lives as long as the program. A string defined below but given no row stays empty in both
  // languages. Should two rows name the same string, the later row wins.
  std::string* psZiel;
  // Assigned to a std::string as it stands, so it must not be null; the same holds for the English
  // text. Spaces at either end are part of the text, since many entries are joined with a value
  // there.
  const char* sDeutsch;
  const char* sEnglisch;
};

// One row per entry: where it lives, German, English (texts exactly as shown to the operator).
// Sized by its rows, so that a new message is one row.
const TMeldung atMeldungen[] = {
    {&Message2, "Falsche Version beim Lesen der Maschinenparameter",
     "Wrong version of machine parameters"},
    {&Message3, "Fehler bei Einlesen der Parameter",
     "Settings read error"},
    {&Message5, " Schritte pro Sekunde in ",
     " Stepps per second to "},
    {&Message5a, "-Richtung ist zu viel. Zulässig sind ",
     "- Direction is too much. are allowed "},
    {&Message6, " Schritte pro Sekunde. Bitte ändern Sie die ",
     " Steeps per second. Please change "},
    {&Message6a, ", die Spindelsteigung, Schritte pro Umdrehung oder die Mikroschritte.",
     ", Distance per revolution, steps per revolution or microstep setting."},
    {&message7, " Schritte pro Sekunde in ",
     " Stepps per second to "},
    {&message7a, "-Richtung ist zu wenig. Der Mindestwert ist ",
     "- Direction is not enough. The minimum value is "},
    {&message8, " Schritte pro Sekunde. Bitte ändern Sie die ",
     " Steps per second. Please change "},
    {&message8a, ", die Spindelsteigung, Schritte pro Umdrehung oder die Mikroschritte.",
     ", Distance per revolution, steps per revolution or microstep setting."},
    {&message9, " Schritte für den Achsfahrweg in ",
     " Steps for the axis to "},
    {&message9a, "-Richtung ist zu viel. Der Maximalwert ist ",
     "-Direction is too much. The maximum value is "},
    {&message10, " Schritte. Bitte ändern Sie die ",
     " Steps. Please change the "},
    {&message10a, ", die Spindelsteigung, Schritte pro Umdrehung, die Mikroschritte oder den Achsfahrweg.",
     ", leadscrew, steps per revolution, the microsteps or axis lenght"},
    {&Message11, "Falsche Version beim Lesen der Maschinenstellung",
     "Wrong version of saved machine position"},
    {&Message12, "Fehler bei Einlesen der Parameter",
     "Settnig read error"},
    {&Message13, "Fehler bei Schreiben der Parameter",
     "Settings wirte error"},
    {&Message14, "Bitte Bohrer ",
     "Please clamp in "},
    {&Message14a, "einsetzten",
     "drill"},
    {&Message15, "Bitte überprüfen Sie, daß Bohrer ",
     "Please check the height of "},
    {&Message15a, " in richtiger Höhe in der Maschine eingespannt ist.",
     " clamped drill."},
    {&Message16, " Möchten Sie bei weiteren Änderungen ",
     " Do you want to further changes "},
    {&Message16a, "des Bohrdurchmessers einen Werkzeugwechsel durchführen?",
     "the hole diameter to perform a tool change?"},
    {&message17, "File does not exist.",
     "File does not exist."},
    {&Message18, "Aktuelle Maschinenositton als positon des Werkzeuglengensensor übernehmen ?",
     "Recent machine positton take the tool-lenght sensor positon?"},
    {&Message19, "ACHTUNG! Bisher gespeicherte Einstellungen werden überschrieben!",
     "ATTENION! The saved settings will be overwritten!"},
    {&Message21, "File already exists. Cannot overwrite.",
     "File already exists. Cannot overwrite."},
    {&Message22, "ACHTUNG! Die bestehende Datei wird überschrieben und in das Arbeitsrogramm neu geladen!",
     "ATTENION! The existing file is overwritten and copy to program!"},
    {&Message23, "ACHTUNG! Die bestehende Datei wird überschrieben!",
     "ATTENION!The existing file is overwritten!"},
    {&Message24, "Nicht initialisiert",
     "Not initialized"},
    {&Message25, "Nicht eingerichtet",
     "Not established"},
    {&Message26, "Nicht eingesteckt",
     "Not plugged"},
    {&Message27, " geschlossen",
     " closed"},
    {&Message28, "Bereit, Version ",
     "Ready for use, version "},
    {&Message30, "Zahl ist zu klein. Zulässig: ",
     "Value is too small. Permitted: "},
    {&Message31, "Unerwartete Rückgabe vom Modul: ",
     "Unexpected return: "},
    {&Message32, "Not Aus!. Bitte einschalten und ok drücken.",
     "Emergency Stop interrupted. Please replace and press ok."},
    {&Message33, "Pausetaste gedrückt. Bitte ok drücken.",
     "Key \"pause\" activated. Please press ok."},
    {&Message34, "Du brauchst QV USB-Box!",
     "You need QV USB-Box!"},
    // The import question when a file from another program is opened.
    {&Message35,
     "Die Datei enthält HPGL-Befehle, die das Programm so nicht liest (mehrere Befehle in einer Zeile, "
     "Koordinatenlisten, Skalierung). Soll sie in die Form mit einem Befehl je Zeile umgewandelt werden? "
     "Die Datei selbst bleibt unverändert.",
     "The file holds HPGL commands this program does not read as they stand (several commands on a line, "
     "coordinate lists, scaling). Convert it into one command per line? The file itself stays unchanged."},
    {&Message36,
     "Die Bohrdatei hat Kopf, Einheiten oder Koordinaten, die das Programm so nicht liest (METRIC oder INCH, "
     "Dezimalzahlen, einstellige Werkzeugnummern). Soll sie umgewandelt werden? Die Datei selbst bleibt "
     "unverändert.",
     "The drill file has a header, units or coordinates this program does not read as they stand (METRIC or "
     "INCH, decimals, one-digit tool numbers). Convert it? The file itself stays unchanged."},
    {&Message37, "Position verloren, bitte Referenzfahrt ausführen.",
     "Position lost, home the machine."},
    {&Message38,
     "Die Verbindung zur Box ist während einer Fahrt abgerissen. Position verloren, bitte Referenzfahrt "
     "ausführen.",
     "The connection to the box was lost during a move. Position lost, home the machine."},
    {&Message240,
     "Die Markierung der unbekannten Position konnte nicht geschrieben werden. Nach einem Neustart bitte zuerst "
     "eine Referenzfahrt ausführen. Datei: ",
     "The marker of the unknown position could not be written. After a restart, home the machine first. File: "},
    {&Message241,
     "Die Markierung der unbekannten Position konnte nicht gelöscht werden; beim nächsten Start wird wieder nach "
     "der Referenzfahrt gefragt. Datei: ",
     "The marker of the unknown position could not be removed; the next start will ask for homing again. File: "},
    {&Message135, "Keine Berechtigung für den Port, Gruppe ", "No permission for the port, group "},
    {&Message136, "Der Port ist da, darf aber nicht geöffnet werden. Abhilfe: Mitglied der Gruppe ",
     "The port is there but may not be opened. Fix: join the group "},
    {&Message137, " werden (sudo usermod -aG GRUPPE $USER), dann neu anmelden.",
     " (sudo usermod -aG GROUP $USER), then log in again."},
    {&Message170, "Die Port-Einstellung konnte nicht gespeichert werden: ", "The port setting could not be saved: "},
    {&Message40,
     "Die Box hat den Halt beim Schließen nicht gemeldet. Position verloren, bitte nach dem nächsten Start "
     "Referenzfahrt ausführen.",
     "The box did not report the stop when the program was closed. Position lost, home the machine after the "
     "next start."},
    {&Message41, "Die Arbeitsdatei wurde geändert. Änderungen vor dem Beenden speichern?",
     "The job file has been changed. Save the changes before closing?"},
    {&Message65, "Die Datei kann nicht gelesen werden: ",
     "The file cannot be read: "},
    {&Message66, "Die Datei kann nicht geschrieben werden: ",
     "The file cannot be written: "},
    {&Message68, "Aus der Einstellungsdatei {1} wurden {2} Zeile(n) nicht verwendet:",
     "{2} line(s) of the settings file {1} could not be used:"},
    {&Message69, "Zeile {1} ({2}): \"{3}\" ist keine Zahl, gesetzt auf {4}",
     "Line {1} ({2}): \"{3}\" is not a number, set to {4}"},
    {&Message70, "Zeile {1} ({2}): {3} ist nicht zulässig (mindestens {5}, kleiner als {6}), gesetzt auf {4}",
     "Line {1} ({2}): {3} is not allowed (at least {5}, less than {6}), set to {4}"},
    {&Message71,
     "Zeile {1} ({2}): \"{3}\" lässt sich so nicht eingeben (höchstens 8 Zeichen und 2 Nachkommastellen), "
     "gesetzt auf {4}",
     "Line {1} ({2}): \"{3}\" cannot be typed like this (at most 8 characters and 2 decimals), set to {4}"},
    {&Message72, "Zeile {1} ({2}) fehlt, gesetzt auf {4}",
     "Line {1} ({2}) is missing, set to {4}"},
    {&Message73, "Die Datei hat {1} Zeilen, eine Einstellungsdatei höchstens {2}; die Zeilen danach sind nicht verwendet.",
     "The file has {1} lines, a settings file at most {2}; the lines after those are not used."},
    {&Message74, "Die Datei ist schreibgeschützt und wird nicht ersetzt: ",
     "The file is write-protected and is not replaced: "},
    {&Message67, "Die Datei beginnt als UTF-16-Text, enthält aber keinen gültigen UTF-16-Text und wird nicht geöffnet: ",
     "The file starts as UTF-16 text but holds no valid UTF-16 text; it is not opened: "},
    {&Message45,
     "Die Position ist nicht bekannt (seit sie verloren ging, lief keine Referenzfahrt). Trotzdem fahren?",
     "The position is not known (the machine has not been homed since it was lost). Move anyway?"},
    // The step jog's first choice: the jog runs while the button is held.
    {&Message100, "kontinuierlich", "continuous"},
    // "Start here": the question, the line number and text follow it, then what will happen.
    {&Message101, "Den Auftrag ab dieser Zeile starten? Zeile ", "Run the job from this line? Line "},
    {&Message102,
     "Spindel und Kühlung werden geschaltet wie die Zeilen davor sie lassen; das Werkzeug fährt auf "
     "Sicherheitshöhe, im Eilgang zum Anfang der Zeile und taucht dort mit Bohrgeschwindigkeit ein.",
     "Spindle and coolant are switched as the lines before it leave them; the tool lifts to the safety height, "
     "rapids to the start of the line and plunges there at the drilling speed."},
    // The job's line and times on the program tab.
    {&Message103, "Zeile ", "Line "},
    {&Message104, "Rest ", "left "},
    {&Message105, " WZ-Wechsel", " tool changes"},
    // The import: a file refused, and what the conversion question tells will not be cut.
    {&Message75,
     "Die Datei wird nicht geladen: Zeile {1} enthält eine Zahl, die umgewandelt nicht in eine Programmzeile "
     "passt (zu groß).",
     "The file is not loaded: line {1} holds a number that does not fit a program line once converted (too "
     "large)."},
    {&Message76,
     "Die Datei wird nicht geladen: umgewandelt hätte sie mehr als {2} Zeilen (bei Zeile {1} der Datei).",
     "The file is not loaded: converted, it would have more than {2} lines (at line {1} of the file)."},
    {&Message77, "Nicht gefräst wird:", "Not cut:"},
    {&Message78, "{1} Beschriftungen (LB)", "{1} labels (LB)"},
    {&Message79, "{1} Füllungen (FP)", "{1} fills (FP)"},
    {&Message80, "{1} gefüllte Rechtecke oder Keile: nur ihr Umriss wird gefräst",
     "{1} filled rectangles or wedges: only their outline is cut"},
    {&Message81, "unbekannte Befehle: ", "unknown commands: "},
    {&Message82, "{1} Langlöcher werden als {2} Bohrungen gebohrt.", "{1} slots are drilled as {2} holes."},
    {&Message83, "{1} Langlöcher werden nicht gebohrt: ihr Werkzeug hat keinen Durchmesser.",
     "{1} slots are not drilled: their tool has no diameter."},
    {&Message46, "Referenzschalter nicht gefunden: Achse ", "Reference switch not found: axis "},
    {&Message46a,
     ". Die Achse wurde nach ihrem ganzen Verfahrweg angehalten. Position verloren, bitte Schalter prüfen und "
     "Referenzfahrt ausführen.",
     ". The axis was stopped after its whole travel. Position lost, check the switch and home the machine."},
    {&Message47, "Der Not-Aus-Kreis ist noch offen. Erst schließen, dann Start drücken.",
     "The emergency circuit is still open. Close it first, then press Start."},
    // G-code jobs: the line prefix of every refusal and note, the refusals,
    // the notes, the program-stop prompt and the main tab's "does not apply".
    {&Message85, "G-Code, Zeile ", "G-code, line "},
    {&Message86, "Die Zeile kann nicht gelesen werden. Nichts wurde gestartet.",
     "The line cannot be read. Nothing was started."},
    {&Message87, "Eine Zahl passt nicht (zu groß, kein Wert oder zu viele Schritte). Nichts wurde gestartet.",
     "A number does not fit (too large, no value or too many steps). Nothing was started."},
    {&Message88, "Nicht unterstütztes Wort: ", "Unsupported word: "},
    {&Message89, "Der Bogenradius passt nicht zum Endpunkt (mehr als 0,01 mm). Nichts wurde gestartet.",
     "The arc radius does not match its end point (more than 0.01 mm). Nothing was started."},
    {&Message91, "Nur die XY-Ebene (G17) wird unterstützt. Nichts wurde gestartet.",
     "Only the XY plane (G17) is supported. Nothing was started."},
    {&Message92,
     "Benannte Parameter, Unterprogramme und Schleifen werden nicht unterstützt. Nichts wurde gestartet.",
     "Named parameters, subroutines and loops are not supported. Nothing was started."},
    {&Message93, "G28 fährt zur Parkposition, aber es ist keine gespeichert. Nichts wurde gestartet.",
     "G28 goes to the park position, but none is stored. Nothing was started."},
    {&Message94,
     "Maschinenkoordinaten (G53) und weitere Nullpunkte (G55 bis G59) werden nicht unterstützt. Nichts wurde "
     "gestartet.",
     "Machine coordinates (G53) and further work offsets (G55 to G59) are not supported. Nothing was started."},
    {&Message95,
     "Die Position ist hier nicht bekannt (relative Bewegung, Bogen oder Bohrzyklus vor einer absoluten "
     "Position). Nichts wurde gestartet.",
     "The position is not known here (a relative move, arc or drilling cycle before an absolute position). "
     "Nothing was started."},
    {&Message96, "Der Vorschub F ist höher als die Fräsgeschwindigkeit; gefräst wird mit der Fräsgeschwindigkeit.",
     "The feed F is above the milling speed; the job cuts at the milling speed."},
    {&Message97, "Programmhalt (M0/M1). Weiter mit Ja, Abbruch mit Nein.",
     "Program stop (M0/M1). Yes continues, No ends the job."},
    {&Message98, "gilt nicht (G-Code)", "n/a (G-code)"},
    {&Message99, "G54 wird als der gespeicherte Nullpunkt genommen.",
     "G54 is taken as the stored zero point."},
    {&Message160, "Der Job verlangt die Spindeldrehzahl S ", "The job asks for the spindle speed S "},
    {&Message161, "; die Box kann keine Drehzahl einstellen: bitte an der Spindel einstellen.",
     "; the box cannot set a speed: set it at the spindle."},
    {&Message162, "Spindeldrehzahl laut Job: S ", "Spindle speed of the job: S "},
    // A G-code move beyond the travel: {1} the axis.
    {&Message250,
     "Die Bewegung in {1} geht vom gespeicherten Nullpunkt aus über den Verfahrweg der Maschine hinaus. Nichts wurde "
     "gestartet.",
     "The move in {1} goes beyond the machine's travel from the stored zero point. Nothing was started."},
    {&Message251,
     "Die Bewegung in {1} ist weiter als der Verfahrweg der Maschine. Nichts wurde gestartet. (Nicht referenziert: "
     "nur die Ausdehnung des Jobs wurde geprüft.)",
     "The move in {1} spans more than the machine's travel. Nothing was started. (Not homed: only the job's extent "
     "was checked.)"},
    {&Message55, "Die Box hat den Fahrbefehl auch nach Wiederholung nicht ausgeführt. Die Fahrt wurde abgebrochen.",
     "The box did not run the move, not even when it was sent again. The move was given up."},
    // A move the box cannot run: the job's line or the move, then the reason.
    {&Message150, "Zeile {1}: {2} Der Auftrag wurde angehalten.", "Line {1}: {2} The job was stopped."},
    {&Message151, "Die Fahrt wurde nicht ausgeführt: {1}", "The move was not made: {1}"},
    {&Message152, "Sie braucht mehr Schritte, als ein Fahrbefehl fassen kann (16777215 je Achse).",
     "It needs more steps than a move command can hold (16777215 per axis)."},
    {&Message153, "Sie ist zu langsam für die Box: ihr Teiler wäre größer als 255 (mehr als 5,68 s je Schritt).",
     "It is too slow for the box: its divider would be above 255 (more than 5.68 s per step)."},
    {&Message154, "Ihre Geschwindigkeit ist 0.", "Its speed is 0."},
    {&Message155, "Ihr Ziel ist keine Zahl.", "Its target is not a number."},
    {&Message156, "Der Sendepuffer zur Box ist voll.", "The send queue to the box is full."},
    {&Message220,
     "Werkzeuglängensensor nicht erreicht: das Werkzeug ist seinen ganzen Suchweg gefahren, ohne ihn zu "
     "berühren. Die Werkzeuglänge wurde nicht gemessen. Position verloren, bitte Sensor prüfen und "
     "Referenzfahrt ausführen.",
     "Tool-length sensor not reached: the tool went its whole search way without touching it. The tool length "
     "was not measured. Position lost, check the sensor and home the machine."},
};

}  // namespace

std::string Message2;
std::string Message3;
// Message5 to Message6a are pieces of one sentence: a step rate goes before Message5, the axis
// between Message5 and Message5a, the limit before Message6. With 9000, X and 8000 the German
// reads "9000 Schritte pro Sekunde in X-Richtung ist zu viel. Zulässig sind 8000 Schritte pro
// Sekunde. Bitte ändern Sie die ...". The hyphen and spaces that make this fit sit in the table
// texts.
std::string Message5;
std::string Message5a;
std::string Message6;
std::string Message6a;
// The counterpart of Message5 to Message6a for a rate that is too low, split at the same places.
// The lower-case m is part of the name: C++ tells message7 from Message7, so a use must keep the
// spelling.
std::string message7;
std::string message7a;
std::string message8;
std::string message8a;
// The same sentence pattern again, here for the number of steps along an axis's travel; message9a
// ends just before the maximum and message10 carries on after it.
std::string message9;
std::string message9a;
std::string message10;
std::string message10a;
std::string Message11;
std::string Message12;
std::string Message13;
std::string Message14;
std::string Message14a;
std::string Message15;
std::string Message15a;
std::string Message16;
std::string Message16a;
// Both columns hold the same English text, so switching the language does not change this entry;
// Message21 is the same.
std::string message17;
std::string Message18;
std::string Message19;
std::string Message21;
std::string Message22;
std::string Message23;
std::string Message24;
std::string Message25;
std::string Message26;
std::string Message27;
// The table's wording for this entry lasts only until the end of the loop in SetzeMeldungen, which
// then replaces it with the edition's text. To change what is shown, change the edition options;
// editing the row has no effect. Message32 works the same way.
std::string Message28;
std::string Message30;
// Ends in a colon and a space, so what came back is to be appended. TMachine gathers the
// unexpected bytes of one protocol step so that they appear in one box.
std::string Message31;
std::string Message32;
std::string Message33;
std::string Message34;
std::string Message35;
std::string Message36;
// The general warning for TMachine::PositionVerloren, which may be given a more precise text
// instead. Message38, Message40, Message46a and Message220 carry the words about the lost position
// and homing themselves, so they need no Message37 after them.
std::string Message37;
// This and Message241 end in "Datei: " and want the marker's path behind them. They cover opposite
// failures: here an unknown position may be forgotten by a restart, there a position known again
// is asked about once more.
std::string Message240;
std::string Message241;
std::string Message38;
std::string Message135;
// The group's name goes between this and Message137. The word GRUPPE or GROUP inside Message137 is
// plain text for the operator; it has no braces, so sMitWerten would not replace it.
std::string Message136;
std::string Message137;
std::string Message170;
std::string Message40;
std::string Message41;
// Open at the end for a file name, like Message66, Message67 and Message74. The joining is plain
// appending, so the space after the colon must stay in both columns.
std::string Message65;
std::string Message66;
std::string Message67;
// Asked while TMachine::boPositionUnbekannt is set. Agreeing to the move does not make the
// position known; a completed reference run does that.
std::string Message45;
// A pattern for sMitWerten. The languages use the places in a different order: {1} is the file and
// {2} the count, and with "a.txt" and "3" the English text becomes "3 line(s) of the settings file
// a.txt could not be used:". The numbers, not their order in the text, must agree between the
// columns.
std::string Message68;
// Message69 to Message72 share one numbering: {1} line, {2} setting, {3} the value read, {4} the
// value set instead, {5} the lowest allowed value, {6} the bound it must stay below. One list of
// six values can therefore serve them, as sMitWerten ignores values a pattern does not name.
// Renumbering one of them breaks that.
std::string Message69;
std::string Message70;
std::string Message71;
std::string Message72;
std::string Message73;
std::string Message74;

std::string sMitWerten(const std::string& sMuster, const std::vector<std::string>& a) {
  std::string r;
  for (size_t i = 0; i < sMuster.size(); ++i) {
    // Finds the nearest closing brace from here on. It is looked up before the test for an opening
    // brace, so its result means something only when that test holds too.
    const size_t iEnde = sMuster.find('}', i);
    // Exactly one character may stand between the braces. "{10}" has its closing brace at i + 3
    // and "{0}" fails the digit test, so both are copied as ordinary text. The comparison with i +
    // 2 comes before the read of sMuster[i + 1] and proves that this character exists.
    if (sMuster[i] == '{' && iEnde != std::string::npos && iEnde == i + 2 && sMuster[i + 1] >= '1' &&
        sMuster[i + 1] <= '9') {
      // Turns the digit into an index from 0: '1' gives 0 and '9' gives 8. The test above keeps
      // the subtraction from going below zero.
      const size_t k = static_cast<size_t>(sMuster[i + 1] - '1');
      // A place without a value vanishes from the text: "{2}" with a single value leaves nothing,
      // not even the braces. A caller that passes too few values thus gets a shorter sentence, not
      // an error.
      if (k < a.size()) r += a[k];
      // Moves to the closing brace; the loop's own ++i then steps past it. Without this the digit
      // and the brace would be copied behind the value.
      i = iEnde;
    } else {
      // Copies one byte at a time. In UTF-8 text this keeps umlauts whole, because the bytes of a
      // multi-byte character are never equal to a brace.
      r += sMuster[i];
    }
  }
  return r;
}
std::string Message100;
// The start of a question built from parts: the line's number and text come next, then Message102,
// which tells what the machine will do. Message102 describes the real sequence of moves, so a
// change to that sequence needs a change to both columns.
std::string Message101;
std::string Message102;
std::string Message103;
std::string Message104;
// Begins with a space because the count stands before it, while Message103 and Message104 end with
// one because their value follows.
std::string Message105;
// {1} is the line of the file, also in Message76, where {2} is the largest number of lines. The
// same two values can be passed to both; Message75 leaves the second unused.
std::string Message75;
std::string Message76;
std::string Message77;
std::string Message78;
std::string Message79;
std::string Message80;
std::string Message81;
// Takes two counts, {1} the slots and {2} the holes they turn into. Message83 uses {1} alone, for
// slots that are left out.
std::string Message82;
std::string Message83;
// The axis goes between this and Message46a, which begins with the full stop that closes the first
// sentence: "Reference switch not found: axis X. The axis was stopped ...".
std::string Message46;
std::string Message46a;
std::string Message47;
// Put before a G-code refusal or note, with the line number behind it. Most refusals are complete
// sentences ending with the statement that nothing was started; Message88 instead stays open for
// the word that was not understood.
std::string Message85;
std::string Message86;
std::string Message87;
std::string Message88;
std::string Message89;
std::string Message91;
std::string Message92;
std::string Message93;
std::string Message94;
std::string Message95;
std::string Message96;
// The wording fixes the meaning of the answers, so the box that shows it must offer Yes and No,
// with Yes going on and No ending the job.
std::string Message97;
std::string Message98;
std::string Message99;
// The speed goes between this and Message161, which starts with the semicolon. Message162 is a
// separate short form with the number at its end.
std::string Message160;
std::string Message161;
std::string Message162;
// {1} is the axis, here and in Message251. This text speaks of a travel whose place is known from
// the stored zero point; Message251 is worded for a machine that is not homed, where
// TMachine::boWegAnfang returns false and only the length of the move can be compared with the
// travel.
std::string Message250;
std::string Message251;
std::string Message55;
// {2} takes a whole sentence such as Message152 to Message156, which bring their own full stop;
// that is why the pattern has none between {2} and the next sentence. Message151 takes the same
// reasons as {1}.
std::string Message150;
std::string Message151;
// The limit 16777215, which is 2^24 - 1, is written into both columns as text. It does not follow
// the code that checks a move, so the two must be changed together; the same goes for the 255 and
// the seconds in Message153.
std::string Message152;
std::string Message153;
std::string Message154;
std::string Message155;
std::string Message156;
std::string Message220;

namespace {
// Remembers which column was asked for, since the strings themselves do not tell. SetzeMeldungen
// is the one place that writes it.
tLanguage iSpracheJetzt = cDeutsch;
}  // namespace

// Gives the language of the last SetzeMeldungen call, which is German from program start until
// another is chosen.
tLanguage iMeldungsSprache() { return iSpracheJetzt; }

// Rewrites the global strings in place. References to them stay valid and show the new language at
// the next read, but texts already copied or joined keep the old one, so whatever is on display
// has to be built again after a switch. Pointers got from c_str() before the call must not be used
// after it. Any value other than cEnglisch selects German.
void SetzeMeldungen(tLanguage iSprache) {
  iSpracheJetzt = iSprache;
  // Goes through the whole table whatever the current language is, so calling it again with the
  // same language restores the texts.
  for (const TMeldung& t : atMeldungen) {
    *t.psZiel = (iSprache == cEnglisch) ? t.sEnglisch : t.sDeutsch;
  }
  // The ready text and the wire warning have their own wording in each edition.
  const TEditionOptionen& o = EditionOptionen();
  // Must come after the loop, which has just written the table's texts into Message28 and
  // Message32; done before it, the edition's wording would be lost. Index 0 is German and 1
  // English, chosen by the same test as in the loop.
  Message28 = o.asMessage28[iSprache == cEnglisch ? 1 : 0];
  Message32 = o.asMessage32[iSprache == cEnglisch ? 1 : 0];
}

// The German column is in place from program start, before the machine object
// first reads the position file.
namespace {
// The comma expression calls SetzeMeldungen and then yields true, so that defining this constant
// runs the call before main. Objects in one source file are initialized in the order of their
// definitions, so a new message string must be defined above this line; below it, the text could
// be assigned before the string is constructed. EditionOptionen must also work this early. The
// order between source files is not fixed, so constructors of global objects elsewhere cannot
// count on the texts.
[[maybe_unused]] const bool boDeutschGesetzt = (SetzeMeldungen(cDeutsch), true);
}  // namespace
