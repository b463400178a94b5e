// The link state machine against fake device lists and ports.
#include <gtest/gtest.h>

#include "link_fakes.h"
#include "machine/machine.h"
#include "machine/messages.h"

namespace {

// Steps the machine through finding, opening, using and losing its serial link, one Kontakt call
// at a time. A test sets up devices and faults in the fake link, calls Kontakt, and compares the
// status and the fake's record of probes, opens, closes and writes. The order of calls matters:
// one call opens the port, the next writes the queued "pv", and replies are put in after that.
// Tests that run several cases build their own link and machine per case, so that counters and
// status start fresh.
class LinkTest : public ::testing::Test {
 protected:
  TTestDienste d;
  FakeSerialLink link;
  FakeHost host;
  // Declared last, since its constructor takes the three members above. The directory does not
  // exist, so no stored position is loaded.
  TMachine m{d.services, link, host, "/nonexistent-dir-link-test/position.cfg"};

  void Kontakte(int n) {
    for (int i = 0; i < n; ++i) m.Kontakt();
  }
  // Connects to a box at entry 0 of one and lets it answer "U" and version 04.
  void Verbinde() {
    link.EinGeraet();
    m.Kontakt();
    ASSERT_EQ(m.iStatus, CommIsOpen);
    m.Kontakt();  // writes "pv"; replies come only to what was written
    // One chunk answers the whole "pv": "U", then the version as two hex digits.
    link.aEingang.push_back("U04");
    m.Kontakt();
  }
};

TEST_F(LinkTest, NoDeviceListNeverOpensAPort) {
  link.boTreiber = false;
  Kontakte(5);
  EXPECT_EQ(m.iStatus, NeverUsbComm);
  EXPECT_EQ(m.sStatus(), "Nicht eingerichtet");
  EXPECT_TRUE(link.aGeoeffnet.empty());
  EXPECT_TRUE(m.boKontaktfrei);
}

TEST_F(LinkTest, CountZeroProbesEntryZeroEveryCall) {
  // A count of 0 does not end the search: index 0 is still tried, and the fake refuses it as its
  // list is empty.
  link.loZahl = 0;
  Kontakte(3);
  EXPECT_EQ(link.aGeprueft, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(m.sStatus(), "Nicht eingesteckt");
  EXPECT_TRUE(link.aGeoeffnet.empty());
}

TEST_F(LinkTest, UnreadableCountStaysNotPlugged) {
  // A good device is present, so the unreadable count alone keeps the machine from probing.
  link.EinGeraet();
  link.boZahlOk = false;
  Kontakte(2);
  EXPECT_EQ(m.iStatus, NotPlug);
  EXPECT_TRUE(link.aGeprueft.empty());
}

TEST_F(LinkTest, TwoDevicesBoxAtEntryZeroConnectsOnSecondCall) {
  link.EinGeraet(2, 0);
  m.Kontakt();
  // The search starts at the highest index. Entry 1 is COM11 at 9600, so it is opened, found to
  // have the wrong rate and closed; the next call moves down to entry 0.
  EXPECT_EQ(link.aGeprueft, (std::vector<int32_t>{1}));
  EXPECT_EQ(link.aGeoeffnet, (std::vector<std::string>{"COM11"}));
  EXPECT_EQ(link.iGeschlossen, 1);
  EXPECT_EQ(m.iStatus, NotPlug);
  EXPECT_FALSE(m.boConnectNeu());
  m.Kontakt();
  EXPECT_EQ(link.aGeprueft, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(m.iStatus, CommIsOpen);
  EXPECT_TRUE(m.boConnectNeu());
  EXPECT_TRUE(m.boConnect());
  // Reported once: after boConnect has been asked, the change is no longer new.
  EXPECT_FALSE(m.boConnectNeu());
}

TEST_F(LinkTest, OtherRateIsClosedAtOnceWithNothingWritten) {
  link.EinGeraet();
  link.ports["COM3"].lwRate = 115200;
  Kontakte(3);
  EXPECT_EQ(link.aGeoeffnet.size(), 3u);
  EXPECT_EQ(link.iGeschlossen, 3);
  // The rate is checked before any setup, so a foreign device keeps its line settings.
  EXPECT_EQ(link.iSetState, 0);
  EXPECT_TRUE(link.sGeschrieben.empty());
  EXPECT_EQ(m.iStatus, NotPlug);
  EXPECT_FALSE(m.boIsConnect);
}

TEST_F(LinkTest, FailedSetupClosesAndProbesAgain) {
  for (int iFall = 0; iFall < 3; ++iFall) {
    FakeSerialLink l;
    l.EinGeraet();
    if (iFall == 0) l.ports["COM3"].boGetStateOk = false;
    if (iFall == 1) l.ports["COM3"].boSetStateOk = false;
    if (iFall == 2) l.ports["COM3"].boTimeoutsOk = false;
    TMachine mm{d.services, l, host, "/nonexistent-dir-link-test/position.cfg"};
    mm.Kontakt();
    EXPECT_EQ(mm.iStatus, NotPlug) << iFall;
    EXPECT_EQ(l.iGeschlossen, 1) << iFall;
    EXPECT_FALSE(mm.boIsConnect) << iFall;
  }
}

TEST_F(LinkTest, PortThatDoesNotOpenStaysClosedAndIsRetried) {
  link.EinGeraet(1, 0, "COM7");
  link.ports["COM7"].boOeffnet = false;
  Kontakte(3);
  // Unlike a wrong rate, a failed open keeps the port found, and later calls try just that name.
  EXPECT_EQ(m.iStatus, CommClosed);
  EXPECT_EQ(m.sStatus(), "Port COM7 geschlossen");
  EXPECT_EQ(link.aGeoeffnet, (std::vector<std::string>{"COM7", "COM7", "COM7"}));
  EXPECT_EQ(link.aGeprueft.size(), 1u);  // no new probing while the port is held
  link.ports["COM7"].boOeffnet = true;
  m.Kontakt();
  EXPECT_EQ(m.iStatus, CommIsOpen);
}

TEST_F(LinkTest, PortWithoutPermissionNamesTheGroupInTheStatusAndOnceInAMessage) {
  link.EinGeraet(1, 0, "ttyACM0");
  link.ports["ttyACM0"].boOeffnet = false;
  link.sVerweigertGruppe = "dialout";
  Kontakte(3);
  EXPECT_EQ(m.iStatus, CommClosed);
  EXPECT_EQ(m.sStatus(), "Keine Berechtigung für den Port, Gruppe dialout");
  ASSERT_EQ(d.dialogs.aMeldungen.size(), 1u) << "told once, not on every retry";
  EXPECT_EQ(d.dialogs.aMeldungen[0].sText,
            "Der Port ist da, darf aber nicht geöffnet werden. Abhilfe: Mitglied der Gruppe dialout werden "
            "(sudo usermod -aG dialout $USER), dann neu anmelden.");
  // Fixed (the operator joined the group): the status is the box's again.
  link.sVerweigertGruppe.clear();
  link.ports["ttyACM0"].boOeffnet = true;
  m.Kontakt();
  EXPECT_EQ(m.iStatus, CommIsOpen);
  EXPECT_EQ(m.sStatus().rfind("Bereit", 0), 0u) << m.sStatus();
}

TEST_F(LinkTest, PortNameLimits) {
  struct TFall {
    std::string sPort;
    bool boFindet;
  };
  // The limit is seven characters: "ttyACM0" has 7, "ttyACM10" has 8 and is refused by
  // ReadPortName, as is an empty name.
  const TFall aFaelle[] = {{"ttyACM0", true}, {"ttyACM10", false}, {"", false}};
  for (const TFall& f : aFaelle) {
    FakeSerialLink l;
    l.EinGeraet(1, 0, f.sPort.empty() ? "X" : f.sPort);
    l.aEintraege[0].sPort = f.sPort;
    l.ports[f.sPort] = TFakePort{};
    TMachine mm{d.services, l, host, "/nonexistent-dir-link-test/position.cfg"};
    mm.Kontakt();
    EXPECT_EQ(mm.iStatus == CommIsOpen, f.boFindet) << f.sPort;
    if (!f.boFindet) {
      EXPECT_TRUE(l.aGeoeffnet.empty()) << f.sPort;
    }
  }
}

TEST_F(LinkTest, DevicePathOverFortyCharactersFailsTheProbe) {
  link.EinGeraet();
  link.aEintraege[0].sPfad = std::string(41, 'p');
  Kontakte(2);
  EXPECT_EQ(m.iStatus, NotPlug);
  link.aEintraege[0].sPfad = std::string(40, 'p');
  m.Kontakt();
  EXPECT_EQ(m.iStatus, CommIsOpen);
}

TEST_F(LinkTest, ControlBlockAndTimeoutsAsWritten) {
  link.EinGeraet();
  m.Kontakt();
  const TDcb& dcb = link.letzterDcb;
  EXPECT_EQ(dcb.BaudRate, cBoxBaudRate);
  EXPECT_EQ(dcb.Flags, 0x83u);
  EXPECT_EQ(dcb.wReserved, 0);
  EXPECT_EQ(dcb.XonLim, 16);
  EXPECT_EQ(dcb.XoffLim, 16);
  // Eight data bits, and by the Windows values 0 and 0 no parity and one stop bit.
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, 0);
  EXPECT_EQ(dcb.StopBits, 0);
  EXPECT_EQ(dcb.XonChar, 0x0E);
  EXPECT_EQ(dcb.XoffChar, 0x0F);
  EXPECT_EQ(dcb.ErrorChar, 0x10);
  EXPECT_EQ(dcb.EofChar, 0x11);
  EXPECT_EQ(dcb.EvtChar, 0x12);
  EXPECT_EQ(dcb.wReserved1, 0);
  const TCommTimeouts& t = link.letzteTimeouts;
  // Times are milliseconds. A read ends after 10 in total whatever its length; a write gets 1 per
  // byte plus 1, so 4 for "pvI".
  EXPECT_EQ(t.ReadIntervalTimeout, 10u);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 10u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 1u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 1u);
}

TEST_F(LinkTest, FirstBytesArePvThenReadyLetter) {
  // Pin 8 is the letter I, upper case for high. With permanent current on, it joins the first
  // write and adds a "+" to the expected replies.
  m.SetzeOutput(cOutBereit, 8, false);
  host.boStrom = true;
  link.EinGeraet();
  Kontakte(2);
  EXPECT_EQ(link.aSchreibvorgaenge.at(0), "pvI");
  EXPECT_EQ(m.sSollEmpf, "uv+");
}

TEST_F(LinkTest, FirstBytesWithoutReadyOutputArePvOnly) {
  link.EinGeraet();
  Kontakte(2);
  EXPECT_EQ(link.aSchreibvorgaenge.at(0), "pv");
}

TEST_F(LinkTest, VersionInDecimalAndStatusAcknowledged) {
  link.EinGeraet();
  m.Kontakt();
  EXPECT_TRUE(m.boStatusNeu());
  // Called for its side effect: reading the text acknowledges the change.
  m.sStatus();
  EXPECT_FALSE(m.boStatusNeu());
  m.Kontakt();
  link.aEingang.push_back("U1a");
  m.Kontakt();
  // The digits 1a are hexadecimal: 1 * 16 + 10 = 26.
  EXPECT_EQ(m.byPicVersion, 26);
  EXPECT_TRUE(m.boStatusNeu());  // refreshed with the number
  EXPECT_EQ(m.sStatus(), "Bereit, Version 26");
  SetzeMeldungen(cEnglisch);
  EXPECT_EQ(m.sStatus(), "Ready for use, version 26");
  // The language is shared by all tests in the process, and others expect German texts.
  SetzeMeldungen(cDeutsch);
}

TEST_F(LinkTest, OldFirmwareClosesThePortOnce) {
  link.EinGeraet();
  m.Kontakt();
  m.Kontakt();
  link.aEingang.push_back("U03");
  m.Kontakt();
  EXPECT_EQ(m.iStatus, CommTooOld);
  const size_t iGeschriebenVorher = link.aSchreibvorgaenge.size();
  ASSERT_EQ(iGeschriebenVorher, 2u);  // the step's queue still went out once
  EXPECT_EQ(link.aSchreibvorgaenge[0], "pv");
  EXPECT_EQ(link.aSchreibvorgaenge[1], "@s");
  // Asks once so that the opening is no longer new; the true from boConnectNeu below then stands
  // for the closing.
  m.boConnect();
  Kontakte(3);
  EXPECT_EQ(link.iGeschlossen, 1);
  EXPECT_FALSE(m.boIsConnect);
  EXPECT_TRUE(m.boConnectNeu());
  EXPECT_EQ(m.sStatus(), "Du brauchst QV USB-Box!");
  EXPECT_EQ(link.aSchreibvorgaenge.size(), iGeschriebenVorher);
  EXPECT_EQ(link.aGeoeffnet.size(), 1u);
}

TEST_F(LinkTest, UnplugAndReplugKeepsThePosition) {
  Verbinde();
  m.aloMotorPos = {1500, -20, 7, 0};
  const auto aEintraege = link.aEintraege;
  link.boLeseFehler = true;
  link.loZahl = 0;
  link.aEintraege.clear();
  // The failed read loses the link in this call; the search for a device starts with the next one.
  m.Kontakt();
  EXPECT_EQ(m.sStatus(), "Nicht initialisiert");
  EXPECT_FALSE(m.boConnect());
  EXPECT_EQ(link.hOffen, INVALID_HANDLE_VALUE);
  m.Kontakt();
  EXPECT_EQ(m.sStatus(), "Nicht eingesteckt");
  link.boLeseFehler = false;
  link.loZahl = 1;
  link.aEintraege = aEintraege;
  m.Kontakt();
  EXPECT_EQ(m.iStatus, CommIsOpen);
  EXPECT_TRUE(m.boConnect());
  EXPECT_EQ(m.aloMotorPos, (std::array<int32_t, 4>{1500, -20, 7, 0}));
  // The handshake is queued afresh for the new connection, while the step counts are untouched.
  EXPECT_EQ(m.sWerdeSenden, "pv");
}

TEST_F(LinkTest, WriteFailureAndShortWriteLoseTheLink) {
  for (bool boKurz : {false, true}) {
    FakeSerialLink l;
    l.EinGeraet();
    TMachine mm{d.services, l, host, "/nonexistent-dir-link-test/position.cfg"};
    mm.Kontakt();
    l.boSchreibFehler = !boKurz;
    l.boKurzSchreiben = boKurz;
    // This call writes "pv": it fails outright or reports 1 of 2 bytes, and both count as a lost
    // link.
    mm.Kontakt();
    EXPECT_EQ(mm.iStatus, NoInit) << boKurz;
    EXPECT_FALSE(mm.boIsConnect) << boKurz;
    EXPECT_TRUE(mm.boKontaktfrei) << boKurz;
    EXPECT_EQ(l.iGeschlossen, 1) << boKurz;
  }
}

TEST_F(LinkTest, NestedKontaktFromAMessageBoxReturnsAtOnce) {
  Verbinde();
  size_t iLesenVorher = 0;
  d.dialogs.onMeldung = [&] {
    iLesenVorher = link.aEingang.size();
    m.Kontakt();  // a timer event inside the modal box
    EXPECT_EQ(link.aEingang.size(), iLesenVorher);
    EXPECT_FALSE(m.boKontaktfrei);
  };
  // The "?" is no expected reply and brings up the box; the "+" behind it would be gone if the
  // nested call read.
  link.aEingang.push_back("?");
  link.aEingang.push_back("+");
  m.Kontakt();
  ASSERT_EQ(d.dialogs.aMeldungen.size(), 1u);
  EXPECT_EQ(d.dialogs.aMeldungen[0].sText, "Unerwartete Rückgabe vom Modul: ?");
  EXPECT_TRUE(m.boKontaktfrei);
  EXPECT_EQ(link.aEingang.size(), 1u);  // the nested call read nothing
}

}  // namespace
