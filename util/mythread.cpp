/*
 * Hands out a single shared critical section, constructed on the first call.
 */
#include "util/mythread.h"

TMyCriticalSection& MyThreadLock() {
    static TMyCriticalSection lock;
    return lock;
}
