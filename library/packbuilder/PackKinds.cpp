// The table of product kinds and their models.
#include "packbuilder/PackKinds.h"

#include "core/PackFormat.h"

#include <iterator>

namespace {

constexpr SPackModelChoice kSenderModels[] = {
    {L"Ulvex", 44},         {L"Wembra", 10},           {L"BrellKav", 6},          {L"BrellMot", 7},
    {L"BrellMotZel", 11},   {L"OlvanTebTov", 23},      {L"BrellPoz", 22},         {L"BrellPozZel", 21},
    {L"BrellTam", 45},      {L"BrellVog", 50},         {L"TorbelLis", 30},        {L"TorbelBekTix", 42},
    {L"TorbelBek", 19},     {L"TorbelMun", 34},        {L"TorbelDilTix", 43},     {L"TorbelDil", 20},
    {L"TorbelDilnox", 24},  {L"TorbelKes", 39},        {L"TorbelRov", 40},        {L"TorbelPav", 41},
    {L"TorbelGub", 26},     {L"TorbelHin", 49},        {L"TorbelNol", 27},        {L"TorbelNolOra", 28},
    {L"TorbelNolIlk", 29},  {L"TorbelNol Ace", 46},    {L"TorbelWem", 51},        {L"TorbelFalRho", 5},
    {L"OlvanTeb", 16},      {L"OlvanTebZel", 31},      {L"OlvanRik", 17},         {L"OlvanRikKel", 25},
    {L"OlvanRik Ace", 35},  {L"Dovra", 38},            {L"Kavro Ace", 36},        {L"Kavro Slim", 37},
    {L"Ostek_BrellMot", 47}, {L"FendraMav", 52},       {L"BrellTam Ace", 53},     {L"BrellPozDex", 54},
    {L"Pallox", 55},        {L"BrellPoz(Neo)", 60},    {L"BrellRuv", 61},         {L"BrellTam Ace-Yol", 62},
    {L"TorbelWemAce", 56},  {L"BrellVogZel", 59},      {L"OlvanTeb(Bis)", 63},    {L"BrellDag Ace", 64},
    {L"DaskoWim", 65},      {L"TorbelNolNox", 66},     {L"OlvanRik Ace_Duo", 68}, {L"TorbelGubNox", 69},
    {L"Halbo", 72},
};
static_assert(std::size(kSenderModels) == 53);

constexpr SPackModelChoice kFunctionCards[] = {{L"Pesko", 64}};
constexpr SPackModelChoice kFiberModels[] = {
    {L"DrumoMoxVay", 1},    {L"DrumoLatZel", 2},       {L"DrumoFen", 3},    {L"DrumoFenSel", 6},
    {L"DrumoMoxKorZam", 4}, {L"DrumoMoxKorZamTor", 7}, {L"DrumoMoxKor", 5}, {L"Quesa", 8},
};
constexpr SPackModelChoice kProcessors[] = {
    {L"TorbelJut", 3}, {L"TorbelJut(Hulm)", 4}, {L"OlvanMub", 2}, {L"VossaRin", 6}, {L"VossaSot", 7}, {L"Bramis_Pem", 8},
};
constexpr SPackModelChoice kPlayBoxes[] = {{L"RendoWub", 1}};
constexpr SPackModelChoice kControllers[] = {
    {L"PirelKem", 1},  {L"PirelJal", 2},  {L"PirelHob", 3},  {L"PirelGim", 4},
    {L"YaldeVad", 39}, {L"YaldeTav", 38}, {L"YaldeSib", 37}, {L"YaldePol", 33},
    {L"YaldeNav", 34}, {L"YaldeMip", 35}, {L"YaldeLut", 36},
};
constexpr SPackModelChoice kBluetooth[] = {{L"WyvenOla", 150}};

constexpr SFixedComponent kReceiverComponents[] = {{L"Main-FPGA", 1}};
constexpr SFixedComponent kArmFpgaComponents[] = {{L"ARM", 2}, {L"FPGA", 1}};
constexpr SFixedComponent kControllerComponents[] = {{L"ARM", 2}};

constexpr SPackKind kKinds[kPackKindCount] = {
    {kProductKindKeys[0], kSenderModels, L"Sender-", {}, true},
    {kProductKindKeys[1], {}, nullptr, kReceiverComponents, false},
    {kProductKindKeys[2], kFunctionCards, L"FuntionCard-", kArmFpgaComponents, true},
    {kProductKindKeys[3], kFiberModels, L"Fiber-", {}, true},
    {kProductKindKeys[4], kProcessors, L"Splice-", {}, true},
    {kProductKindKeys[5], kPlayBoxes, L"PlayBox-", kArmFpgaComponents, true},
    {kProductKindKeys[6], kControllers, L"Controller-", kControllerComponents, true},
    {kProductKindKeys[7], kBluetooth, L"BluetoothController-", {}, true},
};
static_assert(std::size(kProductKindKeys) == kPackKindCount);

}  // namespace

const SPackKind* PackKind(int kind) { return kind >= 0 && kind < kPackKindCount ? &kKinds[kind] : nullptr; }
