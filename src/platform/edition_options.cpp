/*
 * Maps an edition to a constant row of values, so callers branch on a field and not on the edition
 * itself. The overload without argument asks Edition() and passes the result to the one with the
 * switch. The rows are compile-time constants with static storage, so the returned references stay
 * valid for the whole run. The designators must keep the order of the struct's declaration, and a
 * field left out of a row silently becomes false, 0 or nullptr.
 */
#include "platform/edition_options.h"

namespace {

// The trailing space in asMessage28 belongs there, because boVersionImStatus puts the version
// number directly behind the text.
constexpr TEditionOptionen cVierAchsen{
    .boAchseA = true,
    .boVersionFragen = true,
    .byMinFirmware = 4,
    .boVersionImStatus = true,
    .iEingaenge = 9,
    .boTasten = true,
    .boDreiWarnZustaende = true,
    .boPlotterErweitert = true,
    .boWA = true,
    .boMmZahlen = true,
    .boWarten = true,
    .boInitRelais = true,
    .boTastaturJog = true,
    .boFahreAchseNull = true,
    .boVollePfade = true,
    .boDreiSettingsKnoepfe = true,
    .iStartSeite = 0,
    .sZoom4 = "100%",
    .asMessage28 = {"Bereit, Version ", "Ready for use, version "},
    .asMessage32 = {"Not Aus!. Bitte einschalten und ok drücken.",
                    "Emergency Stop interrupted. Please replace and press ok."},
    .sPegel4Englisch = "Tool-length sensor",
    .sPegel5Englisch = "Emergency Stop",
    .sPegel5Deutsch = nullptr,
    .boEnglischeDialoge = true,
    .boEndschalterBild = true,
    .boHardwareBilder = true,
    .boJobBedienung = true,
    .asSplash = {"v 1.4 - 09.04.2015", "1.430", "X Y Z A"},
    .iEingangsTexte = 0,
};

// Differs from cVierAchsen only in the A axis, the minimum firmware, the extended plotter
// commands, the texts for message 32 and level 5, the splash and the input texts; a change meant
// for both has to be made in both rows.
constexpr TEditionOptionen cStandard{
    .boAchseA = false,
    .boVersionFragen = true,
    .byMinFirmware = 0,
    .boVersionImStatus = true,
    .iEingaenge = 9,
    .boTasten = true,
    .boDreiWarnZustaende = true,
    .boPlotterErweitert = false,
    .boWA = true,
    .boMmZahlen = true,
    .boWarten = true,
    .boInitRelais = true,
    .boTastaturJog = true,
    .boFahreAchseNull = true,
    .boVollePfade = true,
    .boDreiSettingsKnoepfe = true,
    .iStartSeite = 0,
    .sZoom4 = "100%",
    .asMessage28 = {"Bereit, Version ", "Ready for use, version "},
    .asMessage32 = {"Schneiddraht unterbrochen. Bitte ersetzen und ok drücken.",
                    "Hot wire interrupted. Please replace and press ok."},
    .sPegel4Englisch = "Tool-length sensor",
    .sPegel5Englisch = "Hot wire ok",
    .sPegel5Deutsch = nullptr,
    .boEnglischeDialoge = true,
    .boEndschalterBild = true,
    .boHardwareBilder = true,
    .boJobBedienung = true,
    .asSplash = {"v 1.4 ", "1.542", "X Y Z"},
    .iEingangsTexte = 1,
};

// Every switch is off here, and asMessage28 has no trailing space since no version follows it.
// Only this row sets sPegel5Deutsch.
constexpr TEditionOptionen cFrueher{
    .boAchseA = false,
    .boVersionFragen = false,
    .byMinFirmware = 0,
    .boVersionImStatus = false,
    .iEingaenge = 6,
    .boTasten = false,
    .boDreiWarnZustaende = false,
    .boPlotterErweitert = false,
    .boWA = false,
    .boMmZahlen = false,
    .boWarten = false,
    .boInitRelais = false,
    .boTastaturJog = false,
    .boFahreAchseNull = false,
    .boVollePfade = false,
    .boDreiSettingsKnoepfe = false,
    .iStartSeite = 1,
    .sZoom4 = "Real (100%)",
    .asMessage28 = {"Bereit", "Ready for use"},
    .asMessage32 = {"NotAus unterbrochen. Bitte Einshalten und ok drücken.",
                    "Hot wire interrupted. Please replace and press ok."},
    .sPegel4Englisch = "Tool-lenght sensor",
    .sPegel5Englisch = "Hot wire ok",
    .sPegel5Deutsch = "NotAus",
    .boEnglischeDialoge = false,
    .boEndschalterBild = false,
    .boHardwareBilder = false,
    .boJobBedienung = false,
    .asSplash = {"v 1.2 - 01.07.2014", "1.211", "X Y Z"},
    .iEingangsTexte = 2,
};

}  // namespace

const TEditionOptionen& EditionOptionen(TEdition e) {
  switch (e) {
    case TEdition::Standard: return cStandard;
    case TEdition::Frueher: return cFrueher;
    // Leaves the switch for the return below, which also catches a value outside the enum. Without
    // a default label, compilers can warn when a new edition has no case.
    case TEdition::VierAchsen: break;
  }
  return cVierAchsen;
}

// Looks the edition up on each call, so a reference fetched before SetEdition keeps pointing at
// the earlier row.
const TEditionOptionen& EditionOptionen() { return EditionOptionen(Edition()); }
