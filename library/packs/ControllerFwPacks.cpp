// Tables of the multi-board controller packs.
#include "packs/ControllerFwPacks.h"

namespace {

constexpr const wchar_t* kFront = L"IDS_IDD1200_MissingFront";
constexpr const wchar_t* kBack = L"IDS_IDD1200_MissingBack";
constexpr const wchar_t* kNetwork = L"IDS_IDD1200_MissingNetwork";

// Front-ARM at 3, Back-FPGA at 4 and the output board with four network ports where the class keeps it.
constexpr SMissingBoardTest kBoardsNetworkAt7[] = {{5, 5, 3, kFront}, {6, 6, 4, kBack}, {21, 24, 7, kNetwork}};
constexpr SMissingBoardTest kBoardsNetworkAt8[] = {{5, 5, 3, kFront}, {6, 6, 4, kBack}, {21, 24, 8, kNetwork}};
constexpr SMissingBoardTest kBoardsNetworkAt9[] = {{5, 5, 3, kFront}, {6, 6, 4, kBack}, {21, 24, 9, kNetwork}};
constexpr SMissingBoardTest kBoardsNetworkAt13[] = {{5, 5, 3, kFront}, {6, 6, 4, kBack}, {21, 24, 13, kNetwork}};
constexpr SMissingBoardTest kBoardsNetworkAt17[] = {{5, 5, 3, kFront}, {6, 6, 4, kBack}, {21, 24, 17, kNetwork}};

constexpr SSectionSlot kNolOraSections[] = {{4, 2},  {3, 1},   {5, 3},   {6, 4},   {7, 5},   {10, 8}, {17, 15},
                                            {11, 9}, {18, 16}, {19, 17}, {34, 32}, {35, 33}, {43, 41}};
constexpr SProgramName kNolOraNames[] = {
    {2, L"Main-ARM"},    {1, L"Main-FPGA1"},  {3, L"Main-FPGA2"},   {4, L"Front-ARM"},   {5, L"Back-FPGA"},
    {8, L"DVI1-FPGA"},   {15, L"DVI2-FPGA"},  {9, L"Output Board"}, {16, L"SDI1-FPGA1"}, {17, L"SDI1-FPGA2"},
    {32, L"SDI2-FPGA1"}, {33, L"SDI2-FPGA2"}, {41, L"DVIx2-FPGA"}};
constexpr BYTE kNolOraCodes[] = {2, 1, 3, 4, 5, 8, 15, 9, 16, 17, 32, 33, 41};
constexpr SBuilderRows kNolOraRows[] = {{kAnyModel, kNolOraCodes}};
constexpr SModelText kNolOraModel[] = {{kAnyModel, L"TorbelNolOra"}};
constexpr SPackLayout kNolOra{.sections = kNolOraSections,
                              .programNames = kNolOraNames,
                              .modelNames = kNolOraModel,
                              .builderRows = kNolOraRows,
                              .missingBoards = kBoardsNetworkAt7};

// Code 41 fills position 14 but has no name; 43 is named but fills nothing.
constexpr SSectionSlot kNolIlkSections[] = {{4, 2},   {3, 1},   {5, 3},   {6, 4},   {7, 5},   {8, 6},
                                            {9, 7},   {15, 13}, {16, 14}, {11, 9},  {13, 11}, {14, 12},
                                            {28, 24}, {29, 25}, {43, 41}, {44, 42}, {45, 42}};
constexpr SProgramName kNolIlkNames[] = {
    {2, L"Main-ARM"},       {1, L"Main-FPGA1"},      {3, L"Main-FPGA2"},     {4, L"Front-ARM"},
    {5, L"Back-FPGA"},      {6, L"HDMI1-FPGA"},      {7, L"HDMI1-ARM"},      {13, L"HDMI2-FPGA"},
    {14, L"HDMI2-ARM"},     {9, L"Output Board"},    {11, L"HDMI&&DP1-ARM"}, {12, L"HDMI&&DP1-FPGA"},
    {24, L"HDMI&&DP2-ARM"}, {25, L"HDMI&&DP2-FPGA"}, {42, L"2IN1-FPGA"},     {43, L"2IN1-FPGA"}};
constexpr BYTE kNolIlkCodes[] = {2, 1, 3, 4, 5, 6, 7, 13, 14, 9, 11, 12, 24, 25, 42};
constexpr SBuilderRows kNolIlkRows[] = {{kAnyModel, kNolIlkCodes}};
constexpr SModelText kNolIlkModel[] = {{kAnyModel, L"TorbelNolIlk"}};
constexpr SPackLayout kNolIlk{.sections = kNolIlkSections,
                              .programNames = kNolIlkNames,
                              .modelNames = kNolIlkModel,
                              .builderRows = kNolIlkRows,
                              .missingBoards = kBoardsNetworkAt9};

constexpr SSectionSlot kGubSections[] = {{4, 2},  {3, 1},  {5, 3},   {6, 4},   {7, 5},
                                         {10, 8}, {11, 9}, {18, 16}, {19, 17}, {43, 41}};
constexpr SProgramName kGubNames[] = {{2, L"Main-ARM"},   {1, L"Main-FPGA1"}, {3, L"Main-FPGA2"},   {4, L"Front-ARM"},
                                      {5, L"Back-FPGA"},  {8, L"DVI-FPGA"},   {9, L"Output Board"}, {16, L"SDI-FPGA1"},
                                      {17, L"SDI-FPGA2"}, {41, L"DVIx2-FPGA"}};
constexpr BYTE kGubCodes[] = {2, 1, 3, 4, 5, 8, 9, 16, 17, 41};
constexpr SBuilderRows kGubRows[] = {{kAnyModel, kGubCodes}};
constexpr SModelText kGubModel[] = {{kAnyModel, L"TorbelGub"}};
// Two network ports only; the DVI and both SDI FPGAs are tested too.
constexpr SMissingBoardTest kGubMissing[] = {{5, 5, 3, kFront},
                                             {6, 6, 4, kBack},
                                             {21, 22, 6, kNetwork},
                                             {17, 17, 5, L"IDS_IDD1200_MissingDVI"},
                                             {34, 34, 7, L"IDS_IDD1200_MissingSDI1"},
                                             {35, 35, 8, L"IDS_IDD1200_MissingSDI2"}};
constexpr SPackLayout kGub{.sections = kGubSections,
                           .programNames = kGubNames,
                           .modelNames = kGubModel,
                           .builderRows = kGubRows,
                           .missingBoards = kGubMissing};

constexpr SSectionSlot kNolSections[] = {{4, 2},   {3, 1},   {5, 3},   {6, 4},   {7, 5},   {8, 6},
                                         {9, 7},   {10, 8},  {11, 9},  {13, 11}, {14, 12}, {18, 16},
                                         {19, 17}, {43, 41}, {44, 42}, {45, 42}, {48, 46}, {49, 46}};
constexpr int kNolWriteOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 13, 11, 12, 8, 9, 10, 14, 15, 16, 17};
constexpr int kNolMatchOrder[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 7, 13, 11, 12, 14, 15, 16, 17};
constexpr SProgramName kNolNames[] = {
    {1, L"Main-FPGA1"},      {2, L"Main-ARM"},   {3, L"Main-FPGA2"}, {4, L"Front-ARM"},    {5, L"Back-FPGA"},
    {6, L"HDMI1-FPGA"},      {7, L"HDMI1-ARM"},  {8, L"DVIx4-FPGA"}, {9, L"Output Board"}, {11, L"HDMI&&DP1-ARM"},
    {12, L"HDMI&&DP1-FPGA"}, {16, L"SDI-FPGA1"}, {17, L"SDI-FPGA2"}, {41, L"DVIx2-FPGA"},  {42, L"2IN1-FPGA"},
    {43, L"2IN1-FPGA"},      {46, L"3IN1-FPGA"}, {47, L"3IN1-FPGA"}};
constexpr BYTE kNolCodes[] = {2, 1, 3, 4, 5, 6, 7, 8, 41, 9, 11, 12, 16, 17, 42, 46};
constexpr SBuilderRows kNolRows[] = {{kAnyModel, kNolCodes}};
constexpr SModelText kNolModel[] = {{27, L"TorbelNol"}, {kAnyModel, L"Kavro Slim"}};
constexpr SPackLayout kNol{.sections = kNolSections,
                           .writeOrder = kNolWriteOrder,
                           .matchOrder = kNolMatchOrder,
                           .programNames = kNolNames,
                           .modelNames = kNolModel,
                           .builderRows = kNolRows,
                           .missingBoards = kBoardsNetworkAt8};

constexpr SSectionSlot kNolAceSections[] = {{4, 2},   {3, 1},   {5, 3},   {6, 4},   {7, 5},   {8, 6},   {9, 7},
                                            {15, 6},  {16, 7},  {40, 38}, {41, 38}, {10, 8},  {17, 8},  {11, 9},
                                            {13, 11}, {14, 12}, {28, 11}, {29, 12}, {18, 16}, {19, 17}, {34, 16},
                                            {35, 17}, {43, 41}, {44, 42}, {45, 42}, {48, 46}, {49, 46}};
constexpr int kNolAceWriteOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 18,
                                     19, 20, 21, 13, 14, 15, 16, 17, 22, 23, 24, 25, 26};
constexpr int kNolAceMatchOrder[] = {0, 1,  2,  3,  4,  5,  6,  7,  8,  13, 14, 15, 16, 17,
                                     9, 10, 11, 12, 18, 19, 20, 21, 22, 23, 24, 25, 26};
// The second card of a kind is named under a second code that no row carries.
constexpr SProgramName kNolAceNames[] = {
    {1, L"Main-FPGA1"},     {2, L"Main-ARM"},        {3, L"Main-FPGA2"},      {4, L"Front-ARM"},
    {5, L"Back-FPGA"},      {6, L"HDMI-FPGA"},       {13, L"HDMI-FPGA"},      {7, L"HDMI-ARM"},
    {14, L"HDMI-ARM"},      {38, L"HDMI&&DVI-FPGA"}, {39, L"HDMI&&DVI-FPGA"}, {8, L"DVIx4-FPGA"},
    {15, L"DVIx4-FPGA"},    {9, L"Output Board"},    {11, L"HDMI&&DP-ARM"},   {24, L"HDMI&&DP-ARM"},
    {12, L"HDMI&&DP-FPGA"}, {25, L"HDMI&&DP-FPGA"},  {16, L"SDI-FPGA1"},      {32, L"SDI-FPGA1"},
    {17, L"SDI-FPGA2"},     {33, L"SDI-FPGA2"},      {41, L"DVIx2-FPGA"},     {42, L"2IN1-FPGA"},
    {43, L"2IN1-FPGA"},     {46, L"3IN1-FPGA"},      {47, L"3IN1-FPGA"}};
constexpr BYTE kNolAceCodes[] = {2, 1, 3, 4, 5, 9, 38, 8, 11, 12, 16, 17, 7, 6, 41, 42, 46};
constexpr SBuilderRows kNolAceRows[] = {{kAnyModel, kNolAceCodes}};
constexpr SModelText kNolAceModel[] = {{kAnyModel, L"TorbelNol Ace"}};
constexpr SPackLayout kNolAce{.sections = kNolAceSections,
                              .writeOrder = kNolAceWriteOrder,
                              .matchOrder = kNolAceMatchOrder,
                              .programNames = kNolAceNames,
                              .modelNames = kNolAceModel,
                              .builderRows = kNolAceRows,
                              .missingBoards = kBoardsNetworkAt13};

constexpr SSectionSlot kOlvanRikSections[] = {{4, 2},   {3, 1},   {5, 3},   {6, 4},   {7, 5},   {8, 6},   {9, 7},
                                              {10, 8},  {11, 9},  {13, 11}, {14, 12}, {18, 16}, {19, 17}, {20, 18},
                                              {21, 19}, {44, 42}, {45, 42}, {48, 46}, {49, 46}};
constexpr int kOlvanRikWriteOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 8, 9, 10, 13, 14, 15, 16, 17, 18};
constexpr int kOlvanRikMatchOrder[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 7, 11, 12, 13, 14, 15, 16, 17, 18};
constexpr SProgramName kOlvanRikNames[] = {
    {1, L"Main-FPGA1"},     {2, L"Main-ARM"},   {3, L"Main-FPGA2"}, {4, L"Front-ARM"},    {5, L"Back-FPGA"},
    {6, L"HDMI-FPGA"},      {7, L"HDMI-ARM"},   {8, L"DVI-FPGA"},   {9, L"Output Board"}, {11, L"HDMI&&DP-ARM"},
    {12, L"HDMI&&DP-FPGA"}, {16, L"SDI1-FPGA"}, {17, L"SDI2-FPGA"}, {18, L"Fiber1-FPGA"}, {19, L"Fiber2-FPGA"},
    {42, L"2IN1-FPGA"},     {43, L"2IN1-FPGA"}, {46, L"3IN1-FPGA"}, {47, L"3IN1-FPGA"}};
constexpr BYTE kOlvanRikCodes[] = {2, 1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 16, 17, 18, 19, 42, 46};
constexpr SBuilderRows kOlvanRikRows[] = {{kAnyModel, kOlvanRikCodes}};
constexpr SModelText kOlvanRikModel[] = {{17, L"OlvanRik"}, {kAnyModel, L"Kavro Ace"}};
constexpr SPackLayout kOlvanRik{.sections = kOlvanRikSections,
                                .writeOrder = kOlvanRikWriteOrder,
                                .matchOrder = kOlvanRikMatchOrder,
                                .programNames = kOlvanRikNames,
                                .modelNames = kOlvanRikModel,
                                .builderRows = kOlvanRikRows,
                                .missingBoards = kBoardsNetworkAt8};

// Positions 5 to 12 (the HDMI input cards of the four slots) have no row code.
constexpr SSectionSlot kGrandSections[] = {
    {4, 2},        {3, 1},        {5, 3},        {6, 4},        {7, 5},                                   // 0-4
    {8, kNoCode},  {9, kNoCode},  {15, kNoCode}, {16, kNoCode},                                           // 5-8
    {22, kNoCode}, {23, kNoCode}, {24, kNoCode}, {25, kNoCode},                                           // 9-12
    {10, 8},       {17, 8},       {26, 8},       {27, 8},       {11, 9},                                  // 13-17
    {13, 11},      {14, 12},      {28, 11},      {29, 12},      {30, 11}, {31, 12}, {32, 11}, {33, 12},   // 18-25
    {18, 16},      {19, 17},      {34, 16},      {35, 17},      {36, 16}, {37, 17}, {38, 16}, {39, 17},   // 26-33
    {20, 18},      {21, 18},      {44, 42},      {45, 42},      {46, 42}, {47, 42}, {43, 41},             // 34-40
    {48, 46},      {49, 46},      {50, 46},      {51, 46},                                                // 41-44
    {52, 50},      {53, 51},      {54, 50},      {55, 51},      {56, 50}, {57, 51}, {58, 50}, {59, 51}};  // 45-52
constexpr int kGrandWriteOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 26,
                                    27, 28, 29, 30, 31, 32, 33, 17, 18, 19, 20, 21, 22, 23, 24, 25, 34, 35,
                                    36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52};
constexpr int kGrandMatchOrder[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 17, 18, 19, 20, 21,
                                    22, 23, 24, 25, 13, 14, 15, 16, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                    36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52};
// Code 9 fills the output board but has no name; the slot codes 15, 24, 30 ... are named but fill nothing.
constexpr SProgramName kGrandNames[] = {
    {1, L"Main-FPGA1"},     {2, L"Main-ARM"},       {3, L"Main-FPGA2"},     {4, L"Front-ARM"},
    {5, L"Back-FPGA"},      {8, L"DVI-FPGA"},       {15, L"DVI-FPGA"},      {30, L"DVI-FPGA"},
    {31, L"DVI-FPGA"},      {11, L"HDMI&&DP-ARM"},  {24, L"HDMI&&DP-ARM"},  {26, L"HDMI&&DP-ARM"},
    {28, L"HDMI&&DP-ARM"},  {12, L"HDMI&&DP-FPGA"}, {25, L"HDMI&&DP-FPGA"}, {27, L"HDMI&&DP-FPGA"},
    {29, L"HDMI&&DP-FPGA"}, {16, L"SDI-FPGA1"},     {32, L"SDI-FPGA1"},     {34, L"SDI-FPGA1"},
    {36, L"SDI-FPGA1"},     {17, L"SDI-FPGA2"},     {33, L"SDI-FPGA2"},     {35, L"SDI-FPGA2"},
    {37, L"SDI-FPGA2"},     {18, L"Fiber-FPGA"},    {19, L"Fiber-FPGA"},    {41, L"DVIx2-FPGA"},
    {42, L"2IN1-FPGA"},     {43, L"2IN1-FPGA"},     {44, L"2IN1-FPGA"},     {45, L"2IN1-FPGA"},
    {46, L"3IN1-FPGA"},     {47, L"3IN1-FPGA"},     {48, L"3IN1-FPGA"},     {49, L"3IN1-FPGA"},
    {50, L"SDIx4-FPGA1"},   {52, L"SDIx4-FPGA1"},   {54, L"SDIx4-FPGA1"},   {56, L"SDIx4-FPGA1"},
    {51, L"SDIx4-FPGA2"},   {53, L"SDIx4-FPGA2"},   {55, L"SDIx4-FPGA2"},   {57, L"SDIx4-FPGA2"}};
constexpr BYTE kGrandDuoCodes[] = {2, 1, 4, 46};
constexpr BYTE kGrandCodes[] = {2, 1, 3, 4, 5, 8, 11, 12, 16, 17, 18, 42, 41, 46, 50, 51};
constexpr SBuilderRows kGrandRows[] = {{68, kGrandDuoCodes}, {kAnyModel, kGrandCodes}};
constexpr SModelText kGrandModel[] = {{44, L"Ulvex"}, {68, L"OlvanRik Ace_Duo"}, {kAnyModel, L"OlvanRik Ace"}};
constexpr SPackLayout kGrand{.sections = kGrandSections,
                             .writeOrder = kGrandWriteOrder,
                             .matchOrder = kGrandMatchOrder,
                             .programNames = kGrandNames,
                             .modelNames = kGrandModel,
                             .builderRows = kGrandRows,
                             .missingBoards = kBoardsNetworkAt17};

}  // namespace

CTorbelNolOraFileFwPack::CTorbelNolOraFileFwPack() : CModelFileFwPack(kNolOra) {}
CTorbelNolIlkFileFwPack::CTorbelNolIlkFileFwPack() : CModelFileFwPack(kNolIlk) {}
CTorbelGubFileFwPack::CTorbelGubFileFwPack() : CModelFileFwPack(kGub) {}
CTorbelNolFileFwPack::CTorbelNolFileFwPack(BYTE model) : CModelFileFwPack(kNol, model) {}
CTorbelNolAceFileFwPack::CTorbelNolAceFileFwPack(BYTE) : CModelFileFwPack(kNolAce) {}
COlvanRikFileFwPack::COlvanRikFileFwPack(BYTE model) : CModelFileFwPack(kOlvanRik, model) {}
COlvanRikGrandFileFwPack::COlvanRikGrandFileFwPack(BYTE model) : CModelFileFwPack(kGrand, model) {}
