// TMachine: the one machine object. Link, protocol, moves, signals, positions,
// position file and emulation; the operations live in the files named beside them.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "machine/host.h"
#include "machine/types.h"
#include "platform/serial.h"
#include "platform/services.h"

class TMachine {
 public:
  // Fields, in the documented order.
  bool boKontaktfrei = true;
  bool boIsConnect = false;
  bool boConnectChange = false;
  uint8_t byPicVersion = 0;
  TEmul iEmul = cNoEmul;
  bool hMyKey = false;  // the device list is open
  std::string acCommName;  // port name, at most 7 characters
  THandle hComm = 0;
  Tstatus iAltStatus = NoInit;
  Tstatus iStatus = NoInit;
  int32_t iSerNr = 0;
  std::array<uint8_t, 9> abyFilter{};
  uint8_t byInverter = 0;
  std::array<char, 11> acBefehle{};
  std::array<std::array<double, 18>, 4> areMotorParameter{};
  std::array<bool, 4> aboReferenzGrosseZahl{};
  uint8_t byInput = 0;
  // The input byte as two successive whole poll replies read it alike: what
  // starts something or sets a position reads this one (see iInputPegel).
  uint8_t byInputBestaetigt = 0;
  bool boInputAnders = false;
  uint8_t byFahrtEndeMask = 0;
  std::array<bool, 11> aboLastAusgabe{};
  TFahrzustand iFahre = cKeineFahrt;
  TPunkt areSensorPosOffs{};
  TPunkt areEmulPos{};
  TPunkt areParkPos{};
  std::array<int32_t, 4> aloFahrtJetzt{};
  std::array<int32_t, 4> aloMotorPos{};
  std::array<bool, 4> boMotorAnAnschlagGross{};
  uint8_t byTempoZuPosition = 0;
  uint8_t byFahrtTempo = 0;
  int32_t loNextInterrupts = 1;
  int32_t loGesamtInterrupts = 1;
  int32_t loRestInterrupts = 0;
  bool boPosAnders = false;
  TPunkt areSpielFahrt{};
  uint8_t bySpielGeschwindigkeit = 0;
  double reSpielVorschub = 0;  // the feed of the move waiting behind its backlash move
  TErgebnis prSpielErgebnis = LeerProc;
  bool boSpielFahrt = false;
  std::string sSollEmpf;    // at most 13 tags
  std::string sWerdeSenden; // at most 60 bytes
  TErgebnis prErgebnis = LeerProc;
  std::array<char, EmpfBufferLen> acEmpf{};
  uint32_t lwEmpfangen = 0;
  bool boSollWarten = false;
  uint32_t lwWarteBisTick = 0;
  // The program does not know where the axes are (a move cut by a lost link, a
  // search that found no switch). Set with one warning by PositionVerloren,
  // cleared only by a completed reference run; a job or a go-to asks first.
  bool boPositionUnbekannt = false;
  // Today's coordinates minus those the last complete reference run set, per
  // axis: every SetzeKoord ("Nullpunkt speichern", the tool measuring) moves
  // it. Only after such a run in this session (boWegBekannt) is it known where
  // each axis's travel lies; a lost position forgets it.
  TPunkt areReferenzVersatz{};
  bool boWegBekannt = false;
  // The last open of the port was refused for lack of permission; the group
  // that owns the device, told once per run.
  bool boKeinZugriff = false;
  std::string sZugriffsGruppe;
  bool boZugriffGemeldet = false;
  // The move last handed to the queues, kept so that a move the box reports
  // never started can be sent again: its output letters and command, their
  // tags, and its predicted running time (interrupts x ticks / 12 MHz).
  std::string sFahrtBytes;
  std::string sFahrtTags;
  uint32_t lwFahrtDauerMs = 0;
  // Why the last boMacheFahrt refused its move (cAblehnungKeine: it did not).
  TAblehnung iAblehnung = cAblehnungKeine;

  static constexpr size_t cSollEmpfMax = 13;
  static constexpr size_t cWerdeSendenMax = 60;
  // A stop ("sp", tags "xu") always finds room: it may go beyond both lengths by its own size.
  static constexpr size_t cStopUeber = 2;

  // create: reads the position file sPositionFile when it exists.
  TMachine(TServices& services, ISerialLink& link, IMachineHost& host, std::string sPositionFile);

  // link.cpp / protocol.cpp / emulation.cpp
  void Kontakt();
  // Timer events that arrive while a modal box opened inside Kontakt is open
  // (a tool-change prompt, a warning) run one protocol step here, so that the
  // inputs stay current and a stop still goes out; at most one deep, and only
  // with the port open.
  void KontaktImDialog();
  std::string sStatus();
  bool boStatusNeu() const { return iStatus != iAltStatus; }
  bool boConnect();
  bool boConnectNeu() const { return boConnectChange; }
  // signals.cpp
  TLeitung iInputPegel(int iSignal) const;
  bool boInputNeu() const { return boInputAnders; }
  // machine.cpp
  TPunkt rPosition();
  bool boPosNeu() const { return boPosAnders; }
  // signals.cpp
  void SetzeInput(uint16_t wSignal, uint16_t wPin, bool boInvertiert);
  void SetzeOutput(uint16_t wSignal, uint16_t wPin, bool boInvertiert);
  void MotorstromWieCheck();
  void GebeSignalAus(uint16_t wSignal, bool boHigh);
  // machine.cpp
  double reReferenzPos(int iKoord) const;
  void SetzeKoord(int iKoord, double reNeu);
  // A reference run has set every axis from its switch.
  void Referenziert();
  // Where the travel of axis iKoord (X, Y, Z) begins in today's coordinates;
  // false when that is not known (not homed, the position lost, no travel set).
  bool boWegAnfang(int iKoord, double& reAb) const;
  // paramtest.cpp
  bool boTesteParameter(TTemposet seTempo, TRichtungSet seRichtung);
  // moves.cpp
  // reVorschub (mm/s, 0: none) caps the working speeds of a G-code cut.
  bool boMacheFahrt(const TPunkt& areZiel, uint8_t byGeschwindigkeit, TErgebnis prMyErgebnis, double reVorschub = 0);
  void SpielEnde();
  bool boRaumKommt() const;
  bool boWarteAufRaum(const TPunkt& areZiel, uint8_t byGeschwindigkeit, TErgebnis prMyErgebnis, double reVorschub);
  // protocol.cpp
  bool boBrecheFahrtAb(TErgebnis prMyErgebnis);
  TLeitung iEchoAusgabe(uint16_t wSignal) const;
  TFahrzustand iFahrzustand() const { return boSollWarten ? cWarten : iFahre; }
  // A search move has ended and its end procedure waits for a poll reply
  // read after the end, which confirms or refutes the switch that stopped it.
  bool boEndeWartetAufAbfrage() const { return boSollWarten && boEndeBestaetigen_; }
  // machine.cpp / position_file.cpp
  void VarInit();
  void SavePos();
  void InitKontaktVar();
  // Marks the position unknown and shows sWarnung (Message37 or a more precise
  // text) once; later calls while it is still unknown say nothing more. The
  // marker beside the position file keeps the flag across a restart.
  void PositionVerloren(const std::string& sWarnung);
  // position_file.cpp: the marker's path (the position file's + ".unbekannt").
  std::string UnbekanntMarkeName() const;
  void MeldeZugriff();

  // The interpreter the emulation pulls steps from (set by the main window).
  void SetEmulationProgramm(IEmulationProgramm* p) { emulProgramm_ = p; }
  TServices& Services() { return services_; }
  IMachineHost& Host() { return host_; }
  ISerialLink& Link() { return link_; }
  const std::string& PositionFileName() const { return sPositionFile_; }

  // A command with its reply tags, queued whole or not at all, so that the tag
  // queue never loses the tag of a command that is sent (false: no room).
  bool boPasstBefehl(size_t iBytes, size_t iTags) const;
  bool boQueueBefehl(const std::string& sBefehl, const std::string& sTags);

 private:
  TServices& services_;
  ISerialLink& link_;
  IMachineHost& host_;
  IEmulationProgramm* emulProgramm_ = nullptr;
  std::string sPositionFile_;
  void SchreibeUnbekanntMarke();
  void LoescheUnbekanntMarke();
  // protocol.cpp: keeping commands and replies in step. Ticks exclude the time
  // spent in a modal box or an end procedure called from the protocol step.
  uint32_t lwLetzterVerkehr_ = 0;   // last byte read or written
  uint32_t lwLetzterEmpfang_ = 0;   // last byte read
  size_t iTagsUngeschrieben_ = 0;   // trailing tags whose commands are not written yet
  bool boAbgleich_ = false;         // out of step: bytes are discarded until the probe's reply
  bool boSondeFaellig_ = false;     // the probe is to be written
  bool boSondeOffen_ = false;       // the probe is written, its reply awaited
  uint32_t lwSondeGeschrieben_ = 0;
  std::string sSuchFenster_;        // the last bytes read while out of step
  std::string sUnerwartet_;         // unexpected bytes of this step, shown in one box
  bool boBuchstabeAufgegeben_ = false;  // an output letter's "+" was given up: its level is not sure
  bool boMeldungOffen_ = false;     // that box is open
  uint32_t lwLatenzMs_ = 0;         // recent time from a poll to its whole reply
  bool boPollOffen_ = false;
  uint32_t lwPollGeschrieben_ = 0;
  // protocol.cpp: what is known of the move under way.
  // The move's command has been handed to the port: from then on the box
  // may be stepping, so a lost link leaves the position unknown.
  bool boFahrtRaus_ = false;
  bool boImDialog_ = false;  // KontaktImDialog runs
  uint32_t lwFahrtGeschrieben_ = 0;
  uint32_t lwFahrtAngenommen_ = 0;    // its "s", or a status showing it run, was read
  int iFahrtWiederholt_ = 0;
  bool boStopGefragt_ = false;        // a stop for it is queued
  bool boStopGesendet_ = false;       // a stop for it has been written
  uint32_t lwStopGeschrieben_ = 0;
  uint32_t lwErsterStop_ = 0;         // the first stop for it was written
  bool boStopGemeldet_ = false;       // its stop report "u" came
  uint32_t lwStopGemeldet_ = 0;
  bool boStopOhneFahrt_ = false;      // the stop was answered "U"
  bool boStopAntwortVerloren_ = false;
  bool boEndeImAbgleich_ = false;     // its "p" was among the bytes discarded out of step
  bool boStopPaar_ = false;           // the status written with the stop has come
  int64_t loStopPaarRest_ = 0;        // its interrupts left
  bool boStopMitSonde_ = false;       // the stop went right behind the probe, whose status pairs with it
  bool boStopZweifel_ = false;        // the stop report fits no plausible count: its steps are not known
  // protocol.cpp: confirming the input byte.
  uint8_t byInputLetzte_ = 0;         // the input byte of the last poll reply
  bool boInputLetzteGueltig_ = false; // false: no poll reply read since the link got in step
  uint32_t lwAbfragen_ = 0;           // poll replies read
  uint32_t lwAbfragenBeiEnde_ = 0;    // ... when the search move ended
  bool boEndeBestaetigen_ = false;    // a search's end procedure waits for a fresh poll reply

  void LinkStep();          // link.cpp: the cNoEmul branch while no port is open
  void ProtocolStep();      // protocol.cpp: one step with the port open
  void EmulationStep();     // emulation.cpp
  void EmulationEnde();     // emulation.cpp
  // link.cpp: read or write failed. A move or wait under way is dropped (its
  // end procedure is never called; the host hears of it), and a move whose
  // command went out leaves the position unknown.
  void LinkVerloren();
  void ReadPositionFile();  // position_file.cpp
  // link.cpp: the states of the link step; true asks for the next state in the same call.
  bool boOeffneGeraeteliste();
  bool boPruefeEintrag();
  bool boOeffnePort();
  void SchliessePortZuAlt();
  // protocol.cpp: the steps of one protocol step.
  bool boLeseEmpfang();
  void ParseEmpfang();
  bool boParseEinmal();  // false: wait for more bytes
  void Verwerfe(uint32_t k);
  void FahrtEnde();  // the running move has ended: steps counted, end procedure called
  void PruefeWarteEnde();
  void QueueLeerlaufAbfrage();
  bool boSchreibeWarteschlange();
  // protocol.cpp: loss of step, the probe, the time-outs and settling a move.
  bool boParseAbfrage();
  void VerliereTritt();
  void SucheSonde();
  void Synchron();
  void GebeAusgaengeNeu();
  bool boSchreibeSonde();
  bool boPruefeFristen();  // false: the link is lost
  uint32_t lwAntwortFrist() const;
  void Ausgeklammert(const TErgebnis& pr);
  void ZeigeUnerwartet();
  void Pop();
  size_t iTagsGeschrieben() const;
  void StatusAbgleich(int64_t N);
  bool boFahrtKonnteEnden(uint32_t lwBis) const;
  bool boFahrtSicherZuEnde(uint32_t lwBis) const;
  bool boQuittungErwartet() const;
  bool boEndeGlaubhaft() const;
  void NieGestartet();
  void FahrtUnbekannt();
  void BestaetigeEingang(uint8_t by);
  void StopZuruecksetzen();
  void MerkeStopPaar(int64_t N);
  bool boStopZahlGlaubhaft(int64_t N) const;
  bool boNimmFahrtZurueck(const TErgebnis& prMyErgebnis);
};
