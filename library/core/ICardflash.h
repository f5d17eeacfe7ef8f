// The library's entry interface, the host's callback interface and the one export that hands out the entry object.
#pragma once
#include "win32/WinTypes.h"

class CWnd;

// Implemented by the host; the library asks it for the connection mode. The library never owns or frees it.
class ICardflashCallbacker {
 public:
  virtual int IsPlayBoxMode() = 0;
  virtual void NotifyPlayBoxMode(int playBox) = 0;
  virtual int IsSenderCardMode() = 0;
  virtual void NotifySenderCardMode(int senderCard) = 0;

 protected:
  ~ICardflashCallbacker() = default;
};

// The library's entry object. Results are 0 for success unless said otherwise.
class ICardflash {
 public:
  // Replaces the main window with a new one, a child of parent; null when it cannot be created.
  virtual CWnd* Create(CWnd* parent, int languageType, int reserved) = 0;
  // Destroys the main window and the entry object itself; the interface is not used afterwards.
  virtual int Release(int reserved1, int reserved2) = 0;
  // 0 Chinese, 1 traditional Chinese, 2 English, 3..11 further languages; others give English.
  virtual int SetLanguage(int languageType) = 0;
  // Tells the main window that the host's connection mode changed.
  virtual int OnModeChanged(CWnd* parent) = 0;
  // 1 idle, 0 busy (also 0 when there is no main window).
  virtual int IsIdle() = 0;
  virtual int ViewPack(int mode) = 0;
  virtual int MakePack() = 0;
  virtual int Reserved() = 0;
  // The host's placeholder rectangle in the host's client coordinates.
  virtual int Relayout(int left, int top, int right, int bottom) = 0;
  // ERR_INVALIDARG for null.
  virtual int SetCallbacker(ICardflashCallbacker* callbacker) = 0;
  virtual int ClearCallbacker() = 0;

 protected:
  ~ICardflash() = default;
};

// Makes the one entry object (replacing an earlier one and its window): 0 and *out set, or a negative code and
// *out untouched (ERR_INVALIDARG for a null argument).
extern "C" int CreatePanflash(ICardflashCallbacker* callbacker, ICardflash** out);
