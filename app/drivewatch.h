// The drive watch: counts the timer ticks in a row on which the program file is missing.
#pragma once

class TDriveWatch {
public:
    // One tick; true when the program must end (the third miss in a row).
    bool Tick(bool programFileExists) {
        FMissCount = programFileExists ? 0 : FMissCount + 1;
        return FMissCount > 2;
    }
    int MissCount() const { return FMissCount; }
    void Reset() { FMissCount = 0; }

private:
    int FMissCount = 0;
};
