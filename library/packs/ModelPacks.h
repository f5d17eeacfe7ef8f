// Every model pack class of the sending devices and controllers built so far.
#pragma once
#include "packs/FiveSectionFwPacks.h"
#include "packs/FourSectionFwPacks.h"
#include "packs/OlvanRikKelFileFwPack.h"
#include "packs/ThreeSectionFwPacks.h"
#include "packs/TwoSectionFwPacks.h"
