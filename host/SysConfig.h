// The host's settings record mirrored by Panflash.cfg, the host translator and the language choice.
#pragma once
#include "mfc/CString.h"
#include "trovik/Translate.h"

struct SSysConfig {
  CString CfgPath;
  CString Language;
  CString NicName;
  CString NicDesp;
  int PlayBoxMode = 0;
  int SenderCardMode = 1;
  int IsUserNetCard = 0;
  int NicNum = 0;
};

extern SSysConfig g_SysConfig;
// The host's own translator; the library keeps another.
extern CTranslate g_HostTranslate;
// The language name the last LoadLanguage used.
extern CString g_CurrentLanguage;

// The program's folder with its trailing backslash; empty when the program path cannot be had.
CString GetExeFolder();

HRESULT LoadConfig();
// Rewrites the whole file from the record.
HRESULT SaveConfig();
// Chooses the language file, points the host translator at it and returns the language name used.
CString LoadLanguage();
// The language type handed to the library: 2 for "English", else 0.
int GetLanguageType();

// The connection mode, read in the order the library reads it: play box first, then sender card, else network card.
inline bool IsPlayBoxMode(const SSysConfig& c) { return c.PlayBoxMode != 0; }
inline bool IsSenderCardMode(const SSysConfig& c) { return c.PlayBoxMode == 0 && c.SenderCardMode != 0; }
inline bool IsNetCardMode(const SSysConfig& c) { return c.PlayBoxMode == 0 && c.SenderCardMode == 0; }
// 0 sender card, 1 network card, 2 play box (the library's numbering).
inline int ConnectionModeOf(const SSysConfig& c) { return IsPlayBoxMode(c) ? 2 : IsSenderCardMode(c) ? 0 : 1; }
