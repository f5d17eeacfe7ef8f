// The device lock guard.
#include "DeviceLock.h"

#include "vyxdevice/DeviceLibrary.h"

CDeviceLock::CDeviceLock() : CDeviceLock(GetHwDeviceManager()) {}

CDeviceLock::CDeviceLock(IDeviceManager* manager)
    : m_pManager(manager), m_bLocked(manager ? manager->Lock() : false) {}

CDeviceLock::~CDeviceLock() {
  if (m_bLocked && m_pManager) m_pManager->Unlock();
}
