// Natively the application list starts and shows nothing (tests put their own system in).
#include "app/applist.h"

TAppListSystem& DefaultAppListSystem() {
    static TQuietAppListSystem system;
    return system;
}
