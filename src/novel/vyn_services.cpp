/*
 * Holds the module's single set of services, replaced as a whole.
 */
#include "novel/vyn_services.h"

namespace {

VynServices& Installed() {
    static VynServices services;
    return services;
}

}  // namespace

VynServices VynSetServices(const VynServices& services) {
    // Copied before the overwrite, so a caller can restore it later.
    const VynServices previous = Installed();
    Installed() = services;
    return previous;
}

const VynServices& VynGetServices() {
    return Installed();
}
