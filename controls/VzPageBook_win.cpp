/*
 * Registers the page book for form streaming and hides border and tabs after the inherited
 * loading.
 */
#include "controls/VzPageBook.h"

#include "platform/forms/streaming.h"

namespace {

const bool Registered = [] {
    RegisterComponentClass<TVzPageBook>("TVzPageBook");
    return true;
}();

} // namespace

void TVzPageBook::Loaded() {
    TVzPageControl::Loaded();
    SetOptions({TPageOption::pgHideBorder});
    SetShowTabs(false);
}
