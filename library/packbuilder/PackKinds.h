// The product kinds of a pack: their texts, the models the type choice offers and what the builder makes of each.
#pragma once
#include "win32/WinTypes.h"

#include <span>

struct SPackModelChoice {
  const wchar_t* name;
  BYTE model;
};

// A component the builder always offers for a kind, whatever the model.
struct SFixedComponent {
  const wchar_t* tab;
  int id;
};

struct SPackKind {
  const wchar_t* productKey;
  std::span<const SPackModelChoice> models;  // empty: the receiver types of the pack-info table
  const wchar_t* namePrefix;                 // null: the pack is named after its program file
  std::span<const SFixedComponent> components;  // empty: one per program of the model pack
  bool hardwareSet;                             // the component page shows the hardware-set number
};

constexpr int kPackKindCount = 8;
constexpr int kReceiverKind = 1;

// The row of a kind, null outside 0 to 7.
const SPackKind* PackKind(int kind);
