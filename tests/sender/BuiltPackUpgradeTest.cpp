// A pack made in the pack builder dialog is taken by the sending-device page and upgrades the card it was made for.
#include "../packbuilder/PackBuilderDriver.h"
#include "SenderPageFixture.h"

namespace {

using namespace sender_test;

// Follows one pack from the builder dialog to a simulated card. The program images are written to
// disk, loaded into the dialog's tabs and packed to a file, which the sender page then validates
// and installs. The dialog must finish first, since the page reads the file it leaves.
class BuiltPackUpgrade : public SenderPageTest {};

TEST_F(BuiltPackUpgrade, ADovraPackFromTheBuilderUpgradesADovraCard) {
  // The order matters: the tab number picks the entry, so tab 0 loads the ARM image.
  const std::vector<std::pair<std::string, std::vector<BYTE>>> programs = {
      {"arm.bin", Tagged(5000, kArmV)}, {"fpga1.bin", Tagged(kFpgaSize, kFpga1V)}, {"fpga2.bin", Tagged(kFpgaSize, kFpga2V)}};
  for (const auto& [name, bytes] : programs) Write(name, std::string(bytes.begin(), bytes.end()));
  builder_test::AnswerTypeChoice(0, 33);
  CPackFirmware builder;
  drv::AnswerDialog(IDD_PACK_FIRMWARE, [&](CDialog& dialog) {
    auto& b = static_cast<CPackFirmware&>(dialog);
    ASSERT_EQ(builder_test::TabCount(b), 3);
    for (int tab = 0; tab < 3; ++tab) builder_test::LoadComponent(b, tab, Path(programs[tab].first));
    builder_test::TypePackVersion(b, L"1", L"05");
    builder_test::PackTo(b, Path("dovra.fw"));
    dialog.EndDialog(IDCANCEL);
  });
  builder.DoModal();
  // Leftover builder messages would otherwise fail the check that validation shows none.
  drv::ClearMessageBoxes();
  CPanflashSenderTab& page = Open(Dovras({"Dovra V1.00"}));
  CFileFwPack pack;
  EXPECT_TRUE(page.ValidateUpgradeFile(&pack, Path("dovra.fw").c_str(), 38, 1));
  EXPECT_TRUE(Messages().empty());
  drv::AnswerAllMessageBoxes(IDOK);
  UpgradeRow(0, Path("dovra.fw"));
  EXPECT_TRUE(Upgraded(0)) << "the main ARM program reached the card";
  EXPECT_EQ(Device(0).fpga[0].ver, kFpga1V);
}

}  // namespace
