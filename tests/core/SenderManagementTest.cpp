// The upgrade facade's model factory: which class serves each device, the current-model byte, forwarding.
#include "DeviceFixture.h"
#include "core/SenderManagement.h"
#include "core/SenderModel.h"
#include "procedures/sendercards/BrellMotTovManagement.h"
#include "procedures/sendercards/DovraManagement.h"

#include <cstring>
#include <set>
#include <string>

namespace {

using vyx::FleetBuilder;

// Checks which procedure class the facade creates for a device identity and what this does to the
// global CurrentSenderModel. kCases holds the expected mapping and kBuilt the classes that can be
// created; the factory test installs a device for each id and compares the table row, the result,
// the inner object and the global with them. Two further tests enumerate twice through one facade
// to show that a failure drops the earlier inner object. A Rule tells whether creation leaves the
// global alone, sets it to the model id or sets it to 0.
enum Rule { Unchanged, ModelId, Zero };

// The ids of one entry share class and rule. A class whose ids need different rules would need an
// entry for each rule.
struct FactoryCase {
  int category;
  std::vector<int> ids;
  std::string className;
  Rule rule;
};

// The factory table as the design gives it.
const FactoryCase kCases[] = {
    {2, {6}, "CBrellKavManagement", Unchanged},
    {2, {7, 47}, "CBrellMotManagement", Unchanged},
    {2, {10}, "CWembraManagement", Unchanged},
    {2, {11}, "CBrellMotZelManagement", Unchanged},
    {2, {16, 63}, "COlvanTebManagement", Unchanged},
    {2, {17, 36}, "COlvanRikManagement", Unchanged},
    {2, {19}, "CTorbelBekManagement", Unchanged},
    {2, {20, 72}, "CTorbelDilManagement", Unchanged},
    {2, {21, 54, 60, 61, 64, 65}, "CNewBrellPozZelManagement", Unchanged},
    {2, {22, 45, 53, 62}, "CNewBrellPozManagement", Unchanged},
    {2, {23}, "CBrellMotTovManagement", Unchanged},
    {2, {24}, "CTorbelDilNoxManagement", Unchanged},
    {2, {25}, "COlvanRikKelManagement", Unchanged},
    {2, {26}, "CTorbelGubManagement", Unchanged},
    {2, {27, 37}, "CTorbelNolManagement", ModelId},
    {2, {28}, "CTorbelNolOraManagement", Unchanged},
    {2, {29}, "CTorbelNolIlkManagement", Unchanged},
    {2, {30, 42}, "CTorbelLisManagement", ModelId},
    {2, {31}, "COlvanTebZelManagement", Unchanged},
    {2, {34, 43}, "CTorbelMunManagement", ModelId},
    {2, {35, 44, 68}, "COlvanRikGrandManagement", Unchanged},
    {2, {38}, "CDovraManagement", Unchanged},
    {2, {39, 40, 41, 49}, "CTorbelKesRovPavManagement", ModelId},
    {2, {46}, "CTorbelNolAceManagement", Unchanged},
    {2, {50}, "CBrellVogManagement", Zero},
    {2, {51, 56, 66, 69}, "CTorbelWemManagement", Zero},
    {2, {52}, "CRCV_HDMIManagement", Unchanged},
    {2, {55}, "CPalloxManagement", Unchanged},
    {2, {59}, "CBrellVogZelManagement", Unchanged},
    {2, {150}, "CWyvenManagemant", Zero},
    {4, {0x20002}, "COlvanMubManagemant", Unchanged},
    {4, {0x20003, 0x20004}, "CTorbelJutManagement", Unchanged},
    {4, {0x20005, 0x20006, 0x20007}, "CTorbelFalManagement", Unchanged},
    {4, {0x20008}, "COmbrelManagement", Unchanged},
};

// The classes the library builds; the others stay refused.
const std::set<std::string> kBuilt = {
    "COlvanTebManagement",       "CTorbelBekManagement",    "CTorbelDilManagement",   "CNewBrellPozZelManagement",
    "CNewBrellPozManagement",    "CBrellMotTovManagement",  "CTorbelDilNoxManagement", "CTorbelLisManagement",
    "COlvanTebZelManagement",    "CTorbelMunManagement",    "CDovraManagement",       "CTorbelKesRovPavManagement",
    "CBrellVogManagement",       "CTorbelWemManagement",    "CPalloxManagement",      "CBrellVogZelManagement",
    "CWyvenManagemant",          "CTorbelNolOraManagement", "CTorbelNolIlkManagement", "CTorbelNolManagement",
    "CTorbelGubManagement",      "COlvanRikKelManagement",  "COlvanRikManagement",    "COlvanMubManagemant",
    "CTorbelJutManagement",      "CTorbelFalManagement",    "COmbrelManagement",      "CBrellKavManagement",
    "CBrellMotManagement",       "CWembraManagement",       "CBrellMotZelManagement", "CRCV_HDMIManagement",
    "CTorbelNolAceManagement",   "COlvanRikGrandManagement"};

class SenderFactoryTest : public DeviceFixture {
 protected:
  // Brings up one device of the given identity. For the categories other than 4 the sender's link
  // is set from the category; category 4 is a modular device, which must also be found on the
  // network and selected.
  void InstallDevice(int category, int id) {
    FleetBuilder b;
    if (category == 4) {
      b.Modular(static_cast<uint32_t>(id)).Board(1, 240, 0).Program(0, 0, 64, 0x100000);
    } else {
      b.SenderLink(category).Sender(id).Arm(0, 0, 256);
    }
    Install(b.Build());
    if (category == 4) {
      IDeviceManager* m = GetHwDeviceManager();
      SNetDeviceEntry entries[64]{};
      ASSERT_EQ(m->EnumNetDevices(entries), 1);
      // Selection goes by the address that the enumeration reports, so EnumNetDevices has to come
      // first. It also has to come after Install, which replaces the fleet.
      ASSERT_EQ(m->SelectDevice(entries[0].u32(SNetDeviceEntry::kAddress)), S_OK);
    }
  }
  void TearDown() override {
    // Adds a check to each test of this fixture: whatever path the facade took, including the
    // failing ones, the device lock must be free at the end.
    EXPECT_FALSE(vyx::sim::IsLocked());
    DeviceFixture::TearDown();
  }
  STargetRecord records[255];
  int count = 0;
};

TEST_F(SenderFactoryTest, EveryIdMapsToItsClassAndOnlyBuiltClassesEnumerate) {
  for (const FactoryCase& c : kCases) {
    for (int id : c.ids) {
      SCOPED_TRACE(c.className + " " + std::to_string(id));
      const SSenderModelRow* row = FindSenderModel(c.category, id);
      ASSERT_NE(row, nullptr);
      ASSERT_NE(row->procedure, nullptr);
      EXPECT_EQ(row->procedure->className, c.className);
      InstallDevice(c.category, id);
      // Neither 0 nor any id in the table, so an unchanged value can be told from both other
      // rules. It is set again for each id because the previous round may have changed it.
      CurrentSenderModel = 12345;
      // A new facade for each id, so an inner object seen below cannot be left over from the round
      // before.
      CSenderManagement facade;
      HRESULT hr = facade.EnumTargets(0, records, &count);
      const bool built = kBuilt.count(c.className) > 0;
      EXPECT_EQ(hr, built ? S_OK : E_FAIL);
      EXPECT_EQ(facade.GetInner() != nullptr, built);
      // The value changes only once the class is made.
      const Rule rule = built ? c.rule : Unchanged;
      // Id 27 with rule ModelId expects 27, id 50 with rule Zero expects 0, and id 38 with rule
      // Unchanged expects 12345.
      EXPECT_EQ(CurrentSenderModel, rule == ModelId ? id : rule == Zero ? 0 : 12345);
    }
  }
  ASSERT_NE(FindSenderModel(1, 7), nullptr);
  ASSERT_NE(FindSenderModel(2, 47), nullptr);
  EXPECT_EQ(FindSenderModel(1, 7)->procedure, FindSenderModel(2, 47)->procedure)
      << "category 1 is chosen by model id like 2; 47 as 7";
}

TEST(SenderModelRows, EachIdHasOneRowInItsFamilysTable) {
  // Shared by all three walks, so an id that appears in two different tables is caught as well as
  // one repeated within a table.
  std::set<int> seen;
  auto walk = [&](std::span<const SSenderModelRow> rows, EDeviceCategory category) {
    for (const SSenderModelRow& row : rows) {
      SCOPED_TRACE(row.modelId);
      EXPECT_TRUE(seen.insert(row.modelId).second) << "a second row would never be found";
      EXPECT_EQ(row.category, category);
      // Compares addresses, not contents: the lookup by id alone must end at this very row.
      EXPECT_EQ(FindSenderModel(row.modelId), &row);
    }
  };
  walk(SenderCardModelRows(), DC_SENDER);
  walk(ControllerModelRows(), DC_SENDER);
  walk(ModularModelRows(), DC_MODULAR);
}

TEST_F(SenderFactoryTest, BuiltClassesAreTheirOwnTypes) {
  InstallDevice(2, 38);
  CSenderManagement facade;
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  EXPECT_NE(dynamic_cast<CDovraManagement*>(facade.GetInner()), nullptr);
  // The same facade is used for a second device, so EnumTargets has to replace the inner object
  // rather than keep the Dovra one.
  InstallDevice(2, 23);
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  EXPECT_NE(dynamic_cast<CBrellMotTovManagement*>(facade.GetInner()), nullptr);
  EXPECT_EQ(facade.GetSelection().flags, SUpgradeSelection{}.flags);
  EXPECT_NE(&facade.GetSelection(), &facade.GetInner()->GetSelection()) << "each object owns its selection";
}

TEST_F(SenderFactoryTest, UnknownIdentityLeavesNoInnerObject) {
  InstallDevice(2, 38);
  CSenderManagement facade;
  // Has to succeed first, so that there is an inner object for the next enumeration to drop.
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  // One above the highest modular id in the table, 0x20008, so the device is found and selected
  // but has no class.
  InstallDevice(4, 0x20009);
  EXPECT_EQ(facade.EnumTargets(255, records, &count), E_FAIL);
  EXPECT_EQ(facade.GetInner(), nullptr);
  BYTE model = 7, hw = 7;
  // With no inner object the forwarding calls must report failure themselves, FALSE here and
  // E_FAIL for the rest, without following the null pointer.
  EXPECT_FALSE(facade.CheckProgramVersion(255, 1, TRUE, 0, 0, &model, &hw));
  EXPECT_EQ(facade.UpgradeAll(nullptr, L"x.fw", 255, records, count), E_FAIL);
  EXPECT_EQ(facade.CheckPack(L"x.fw", 255), E_FAIL);
  EXPECT_EQ(facade.UploadLogo(nullptr, 255, L"x.png", records, count), E_FAIL);
  EXPECT_EQ(facade.UploadData(nullptr, 255, nullptr, 0, records, count, 0), E_FAIL);
  EXPECT_EQ(facade.FinishUpgrade(2, 0, 0, 0, records, count, nullptr, 0, 0), E_FAIL);
  EXPECT_EQ(facade.UploadRcvFont(0, 0, nullptr, 0, 0, records, nullptr), E_FAIL);
}

TEST_F(SenderFactoryTest, NoSenderFailsAndDropsTheOldProcedure) {
  InstallDevice(2, 38);
  CSenderManagement facade;
  ASSERT_EQ(facade.EnumTargets(255, records, &count), S_OK);
  // Here no device is left at all, unlike an unknown identity, and the outcome must be the same:
  // E_FAIL and no inner object.
  Install(vyx::SimFleet{});
  EXPECT_EQ(facade.EnumTargets(255, records, &count), E_FAIL);
  EXPECT_EQ(facade.GetInner(), nullptr);
}

TEST(UpgradeSelection, EntriesFollowTheProgramCodes) {
  // Entries are not code minus a constant: 34 is entry 0, yet 40 is entry 4, because codes such as
  // 35 have no entry and give -1.
  EXPECT_EQ(SUpgradeSelection::EntryOfProgram(34), 0);
  EXPECT_EQ(SUpgradeSelection::EntryOfProgram(40), 4);
  EXPECT_EQ(SUpgradeSelection::EntryOfProgram(64), 25);
  EXPECT_EQ(SUpgradeSelection::EntryOfProgram(108), 43);
  EXPECT_EQ(SUpgradeSelection::EntryOfProgram(127), 62);
  EXPECT_EQ(SUpgradeSelection::EntryOfProgram(35), -1);
  SUpgradeSelection s;
  // Entry 8 belongs to program 44, so setting this flag chooses 44 and leaves 48 unchosen.
  s.flags[8] = 1;
  EXPECT_TRUE(s.IsChosen(44));
  EXPECT_FALSE(s.IsChosen(48));
}

}  // namespace
