// IPageHost: what a page asks of the main window it lives in; the main window implements it, the pages see only this.
#pragma once
#include "mfc/CString.h"
#include "win32/WinTypes.h"

enum EConnectionMode : BYTE { CONNECTION_SENDERCARD = 0, CONNECTION_NETCARD = 1, CONNECTION_PLAYBOX = 2 };

class IPageHost {
 public:
  // Re-detects the devices of the current mode and resets the pages.
  virtual void DetectAll() = 0;
  // Ports listed in the port combo ("all ports" not counted).
  virtual int GetPortCount() const = 0;
  // The chosen sending device's text in the top bar; empty in network-card mode.
  virtual CString GetCurrentSenderName() const = 0;
  // Index of the tab whose page is shown.
  virtual int GetCurrentTab() const = 0;
  // Empties the function-card and fiber pages (their devices hang on the sending device being re-detected).
  virtual void ResetFunCardAndFiberPages() = 0;

  // The idle flag the host reads: false while a page works.
  virtual bool IsIdle() const = 0;
  virtual void SetIdle(bool idle) = 0;
  // Detection button, device and port combos, and the network-device combo (that one only with two entries or
  // more).
  virtual void EnableDeviceControls(bool enable) = 0;
  // The network-device combo alone, by the same rule.
  virtual void EnableNetworkDeviceChoice(bool enable) = 0;

  // What the last detection found of the sending devices: their types differ (the sender and receiving-card
  // pages refuse to work); only the first reaches the receiving cards; an older device of type 3 is present (some
  // cards then need a video source); that device carries its own source.
  virtual bool SenderTypesDiffer() const = 0;
  virtual bool OnlyFirstSenderReachesReceivers() const = 0;
  virtual bool NeedsSignalSource() const = 0;
  virtual bool HasOwnSignalSource() const = 0;

 protected:
  ~IPageHost() = default;
};
