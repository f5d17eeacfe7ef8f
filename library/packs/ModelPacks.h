// Every model pack class of the sending devices, controllers and processors.
#pragma once
#include "packs/ControllerFwPacks.h"
#include "packs/FiveSectionFwPacks.h"
#include "packs/FourSectionFwPacks.h"
#include "packs/MapKeyedFwPacks.h"
#include "packs/ModularFwPacks.h"
#include "packs/OlvanRikKelFileFwPack.h"
#include "packs/ThreeSectionFwPacks.h"
#include "packs/TwoSectionFwPacks.h"
