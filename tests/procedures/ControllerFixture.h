// The multi-board controllers' test ground: the controller fleet's device of one model, packs of a controller's
// class, and the steps and jobs a run made.
#pragma once
#include "ProcedureFixture.h"
#include "vyxdevice/SimFleet.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class ControllerFixture : public ProcedureFixture {
 protected:
  static constexpr uint32_t kFpgaLength = 524288;  // every FPGA entry of the controller fleet
  static inline const vyx::SimVersion kNew{2, 3, 17};

  // The controller fleet's device of the model, alone on the link.
  static vyx::SimFleet DeviceOf(int model, const std::function<void(vyx::SimSenderCard&)>& change = nullptr) {
    vyx::SimFleet fleet = vyx::ControllerFleet();
    std::erase_if(fleet.links, [&](const vyx::SimLink& l) { return l.devices.at(0).modelId != model; });
    EXPECT_EQ(fleet.links.size(), 1u) << model;
    if (change) change(fleet.links.at(0).devices.at(0));
    return fleet;
  }
  static bool IsArmType(BYTE type) {
    constexpr BYTE kArmTypes[] = {4, 6, 9, 13, 16, 23, 25, 28, 30, 32};
    return std::find(std::begin(kArmTypes), std::end(kArmTypes), type) != std::end(kArmTypes);
  }
  // Saves `pack` with the given sections: tagged images, FPGA-sized but for the ARM programs.
  std::wstring SaveControllerPack(std::unique_ptr<CModelFileFwPack> pack, int model, const std::vector<BYTE>& types,
                                  BYTE armHardware = 1, uint32_t armLength = 4096) {
    BYTE salt = 1;
    for (BYTE type : types) {
      const bool arm = IsArmType(type);
      std::vector<BYTE> image = Tagged(arm ? armLength : kFpgaLength, kNew, salt++);
      SSectionHeader h;
      h.length = static_cast<uint32_t>(image.size());
      h.hardware = arm ? armHardware : 2;
      EXPECT_TRUE(pack->SetSectionAt(pack->PositionOfType(type), h, image.data(), static_cast<int>(image.size())));
    }
    std::wstring path = pf::FromFsPath(m_dir + "/c" + std::to_string(model) + "_" + std::to_string(++m_packs) + ".fw");
    EXPECT_TRUE(pack->Save(path.c_str()));
    return path;
  }
  // The step codes the watcher (the fixture's own by default) saw start, in order.
  std::vector<int> StepCodes() const { return StepCodes(watcher); }
  static std::vector<int> StepCodes(const PairingWatcher& seen) {
    std::vector<int> codes;
    for (const std::string& call : seen.calls)
      if (call.rfind("start ", 0) == 0) codes.push_back(std::stoi(call.substr(6)));
    return codes;
  }
  // Kind and request of every job: the kind, negative for the 32-byte FPGA write.
  static std::vector<int> JobKinds() {
    std::vector<int> kinds;
    for (const auto& j : vyx::sim::Jobs()) kinds.push_back(j.op == vyx::SimJobOp::FpgaWrite ? -j.kind : j.kind);
    return kinds;
  }

  CSenderManagement facade;
  int m_packs = 0;
};
