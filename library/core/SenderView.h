// SSenderView: the current sender and what hangs below it, walked once with every link null-checked.
#pragma once
#include "core/DeviceLock.h"
#include "vyxdevice/DeviceLibrary.h"

struct SSenderView {
  IDeviceManager* manager = nullptr;
  ISenderDevice* sender = nullptr;
  IDeviceTopology* topology = nullptr;
  IDeviceList* devices = nullptr;  // null whenever any link above it is missing

  explicit SSenderView(IDeviceManager* m) : manager(m) {
    sender = manager ? manager->GetSender() : nullptr;
    topology = sender ? sender->GetTopology() : nullptr;
    devices = topology ? topology->GetDeviceList() : nullptr;
  }
  explicit SSenderView(const CDeviceLock& lock) : SSenderView(lock.GetManager()) {}

  // 0 without a sender.
  int Category() const { return sender ? sender->GetCategory() : 0; }
  int ModelId() const { return sender ? sender->GetModelId() : 0; }
  int DeviceCount() const { return devices ? devices->GetCount() : 0; }
  IDeviceInfoTable* InfoTable() const { return devices ? devices->GetInfoTable() : nullptr; }
  ILegacyInfoTable* LegacyInfoTable() const { return devices ? devices->GetLegacyInfoTable() : nullptr; }
};
