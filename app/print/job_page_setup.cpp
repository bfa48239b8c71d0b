/*
 * Keeps one page set-up for the whole process, built on first use; setting it copies only its
 * layout.
 */
#include "app/print/job_page_setup.h"

namespace nilgo {
namespace {

PageSetup& MutableJobPageSetup() {
  static PageSetup setup;
  return setup;
}

}  // namespace

const PageSetup& JobPageSetup() { return MutableJobPageSetup(); }

void SetJobPageSetup(const PageSetup& setup) {
  MutableJobPageSetup() = PageSetup::FromLayout(setup.Layout());
}

}  // namespace nilgo
