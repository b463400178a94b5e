/*
 * Checks that SetzeMeldungen swaps the shared message texts between German and English and back.
 * The chosen language outlasts a test, so TearDown puts German back for the next one.
 */
#include "machine/messages.h"

#include <gtest/gtest.h>

namespace {

// Restores the German column whatever a test did.
class MessagesTest : public ::testing::Test {
 protected:
  void TearDown() override { SetzeMeldungen(cDeutsch); }
};

TEST_F(MessagesTest, GermanFromStartAndBackAfterSwitch) {
  // No SetzeMeldungen call comes before this in the test, so German must already be in place.
  EXPECT_EQ(Message24, "Nicht initialisiert");
  EXPECT_EQ(Message31, "Unerwartete Rückgabe vom Modul: ");
  SetzeMeldungen(cEnglisch);
  EXPECT_EQ(Message24, "Not initialized");
  EXPECT_EQ(Message12, "Settnig read error");
  EXPECT_EQ(Message33, "Key \"pause\" activated. Please press ok.");
  EXPECT_EQ(message8a, Message6a);
  SetzeMeldungen(cDeutsch);
  EXPECT_EQ(Message24, "Nicht initialisiert");
  EXPECT_EQ(Message34, "Du brauchst QV USB-Box!");
  EXPECT_EQ(message10a, ", die Spindelsteigung, Schritte pro Umdrehung, die Mikroschritte oder den Achsfahrweg.");
}

}  // namespace
