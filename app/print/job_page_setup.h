#pragma once
// The page set-up every preview, print and PDF of the program lays its jobs out on; the print
// setup command changes it (and keeps it in the profile).
#include "qtprint/page_setup.h"

namespace nilgo {

const PageSetup& JobPageSetup();
void SetJobPageSetup(const PageSetup& setup);

}  // namespace nilgo
