// Every model pack class: sending devices, controllers, processors, receiving cards and the other devices.
#pragma once
#include "packs/ControllerFwPacks.h"
#include "packs/DeviceFwPacks.h"
#include "packs/FiveSectionFwPacks.h"
#include "packs/FourSectionFwPacks.h"
#include "packs/MapKeyedFwPacks.h"
#include "packs/ModularFwPacks.h"
#include "packs/OlvanRikKelFileFwPack.h"
#include "packs/RcvFileFwPack.h"
#include "packs/ThreeSectionFwPacks.h"
#include "packs/TwoSectionFwPacks.h"
