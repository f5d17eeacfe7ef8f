// The network card of network-card mode: automatic choice, the remembered choice and the raw-frame sender.
#pragma once
#include "mfc/CString.h"

// One listed adapter of the network-card dialog.
struct SNIC {
  CString Name;         // "\Device\NPF_" + adapter name
  CString Description;
  int Speed = 0;
};

// Speed codes of the network-card library besides Mbit/s.
constexpr bool IsGigabitSpeed(int speed) { return speed >= 901 && speed <= 1099; }
// Disconnected, unreachable, disabled or unknown: a card that cannot carry frames now.
constexpr bool IsDownSpeed(int speed) { return speed >= 0xFFFC && speed <= 0xFFFF; }

// Starts the frame sender on the remembered card; the library's result (negative on failure).
int StartNicSender();
// Chooses a card among the first ten adapters, gigabit first, remembers it and starts the sender on it.
HRESULT AutoSelectNic();
// Remembers a card chosen by hand; each value is saved only when it changed.
void SaveNicChoice(int index, const CString& name, const CString& description);
