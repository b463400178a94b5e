// The demo configuration on the simulated box works as shipped: homing finds
// every switch, the tool is measured on the sensor, and a demo job runs to its
// end in emulation.
#include <QPushButton>
#include <array>

#include "machine/messages.h"
#include "window_fixture.h"

namespace {

class WindowDemo : public WindowBench {};

TEST_F(WindowDemo, HomingThenToolMeasuringOnTheSensor) {
  OpenConnected();
  std::array<int64_t, 3> aloMax{};
  auto fnMerke = [&] {
    for (int i : {0, 1, 2}) aloMax[i] = std::max(aloMax[i], box->loPosition(i));
  };
  QTest::mouseClick(Widget(form->ButtonReferenz), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return !form->ButtonR.Enabled(); }, 2000));
  ASSERT_TRUE(RunUntil([&] {
    fnMerke();
    return form->ButtonR.Enabled() && !box->boFaehrt();
  }, 30000));
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
  // Each axis ran onto its switch.
  for (int i : {0, 1, 2}) EXPECT_GE(aloMax[i], box->Werte().aloSchalterPos[i]) << i;

  QTest::mouseClick(Widget(form->ButtonWerkzeug), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return !form->ButtonR.Enabled(); }, 2000));
  ASSERT_TRUE(RunUntil([&] { return form->ButtonR.Enabled() && !box->boFaehrt(); }, 40000));
  EXPECT_TRUE(dialogs.aMessages.empty()) << dialogs.LastText();
  EXPECT_NE(form->ButtonWerkzeug.Caption(), "Werkzeug vermessen");  // calibrated or measured
}

TEST_F(WindowDemo, EveryDemoJobEmulatesToItsEnd) {
  OpenConnected();
  for (const char* const* p = asDemoJobs(); *p; ++p) {
    LoadJob(*p);
    ASSERT_NE(form->Label45.Caption(), "Daieiname") << *p;
    QTest::mouseClick(Widget(form->ButtonEmul), Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return form->MyMachine->iEmul != cNoEmul; }, 2000)) << *p;
    EXPECT_TRUE(RunUntil([&] { return form->MyMachine->iEmul == cNoEmul; }, 30000)) << *p;
  }
  // The one message: the milling demo asks for a spindle speed the box cannot set.
  for (const auto& m : dialogs.aMessages)
    EXPECT_NE(m.sText.find(Message160), std::string::npos) << m.sText;
}

}  // namespace
