// CDeviceLock: holds the device library's lock for a routine's whole body; nested guards release nothing.
#pragma once

struct IDeviceManager;

class CDeviceLock {
 public:
  CDeviceLock();  // on the manager from GetHwDeviceManager
  explicit CDeviceLock(IDeviceManager* manager);
  ~CDeviceLock();
  CDeviceLock(const CDeviceLock&) = delete;
  CDeviceLock& operator=(const CDeviceLock&) = delete;

  // True when this guard took the lock (false inside a lock already held, or when refused: no error).
  bool IsLocked() const { return m_bLocked; }
  IDeviceManager* GetManager() const { return m_pManager; }

 private:
  IDeviceManager* m_pManager;
  bool m_bLocked;
};
