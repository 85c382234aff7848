// DPI scaling: every pixel constant of the interface passes through ScaleDpi. 96 pixels per
// inch is the unscaled design size.
#pragma once

// The screen's pixels per inch; 96 without a screen object.
int ScreenPixelsPerInch();

// x * ppi / 96 (x * 96 / ppi), the product in 64 bits, truncated toward zero.
int ScaleDpiAt(int x, int ppi);
int UnscaleDpiAt(int x, int ppi);
// The icon size for a design size of 12, 16, 24 or 32 at a PPI; other sizes stay as they are.
int IconSizeAt(int designSize, int ppi);

int ScaleDpi(int x);
int UnscaleDpi(int x);
int IconSizeForDpi(int designSize);
